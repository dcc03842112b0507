#!/usr/bin/env bash
# The game closed in the middle of the main tutorial (at the fuel barrel, past the refinery and the
# cash) and started again: the tutorial begins at its first step, tells the level's start and
# step 0 again and sets Mine1's tank to 70% again, with the world as the saved progress left it.
source "$(dirname "$0")/common.bash"

pointer_lines > "$WORK/first.txt"
# The run ends after 50 s of game time, in the middle of the tutorial (about 54 s long: pumping
# the first pocket takes a few seconds).
"$WILDCAT" --headless --seconds 50 --save-dir "$SAVE" --script "$WORK/first.txt" --dump-state "$WORK/first.json" \
  2> "$WORK/err.txt" || fail "the first run failed: $(cat "$WORK/err.txt")"
grep -qE '"tutorial":\{"state":"First(GetFuelBarrel|GiveFuelBarrel)State"' "$WORK/first.json" ||
  fail "the first run did not get as far as the fuel: $(grep -o '"tutorial":{[^}]*}' "$WORK/first.json")"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/stored.json" || fail "nothing was saved"
contains "$WORK/stored.json" '"IsMainTutorialCompleted":false'
cash=$(grep -o '"CashCount":[0-9]*' "$WORK/stored.json" | head -1 | cut -d: -f2)

printf 'wait 3\ndump %s\nquit\n' "$WORK/second.json" > "$WORK/second.txt"
"$WILDCAT" --headless --seconds 30 --save-dir "$SAVE" --script "$WORK/second.txt" || fail "the second run failed"
contains "$WORK/second.json" '"tutorial":{"state":"FirstMoveToMineEnterState","step":0,"pointer":"arrow","pointer_target":"Mine1/Entrance/Trigger"}'
contains "$WORK/second.json" '"Mine1":{"fuel":70,'
contains "$WORK/second.json" "\"CashCount\":$cash"
starts=$(grep -c '"event":"progression_started".*"level_id":1' "$SAVE/analytics.jsonl")
zeros=$(grep -c '"event":"tutorial_step_started".*"step":0}' "$SAVE/analytics.jsonl")
[ "$starts" -eq 2 ] && [ "$zeros" -eq 2 ] || fail "level started $starts times and step 0 $zeros times, 2 each expected"
echo ok
