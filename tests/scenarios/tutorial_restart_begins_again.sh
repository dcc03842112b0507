#!/usr/bin/env bash
# The game closed in the middle of the main tutorial (past the refinery) and started again: the
# tutorial begins at its first step, tells the level's start and step 0 again, and Mine1's tank is
# set to 70% again; what the first run saved (the cash) is still there.
source "$(dirname "$0")/common.bash"

{
  echo "follow-pointer 60"
  echo "spawn Mine1 Oil=40"   # a test aid until mining mode is part of the game
  echo "wait 3"
  for _ in $(seq 1 3); do echo "follow-pointer 120"; done
  echo "dump $WORK/first.json"
  echo "save"
  echo "quit"
} > "$WORK/first.txt"
"$WILDCAT" --headless --seconds 600 --save-dir "$SAVE" --script "$WORK/first.txt" 2> "$WORK/err.txt" ||
  fail "the first run failed: $(cat "$WORK/err.txt")"
grep -qE '"tutorial":\{"state":"First(GetFuelBarrel|GiveFuelBarrel)State"' "$WORK/first.json" ||
  fail "the first run did not get past the cash: $(grep -o '"tutorial":{[^}]*}' "$WORK/first.json")"
grep -qF '"IsMainTutorialCompleted":false' "$WORK/first.json" || fail "the tutorial is already marked done"
cash=$(grep -o '"CashCount":[0-9]*' "$WORK/first.json" | head -1 | cut -d: -f2)
[ "${cash:-0}" -gt 0 ] || fail "no cash was collected in the first run"

printf 'wait 3\ndump %s\nquit\n' "$WORK/second.json" > "$WORK/second.txt"
"$WILDCAT" --headless --seconds 30 --save-dir "$SAVE" --script "$WORK/second.txt" || fail "the second run failed"
contains "$WORK/second.json" '"tutorial":{"state":"FirstMoveToMineEnterState","step":0,"pointer":"arrow","pointer_target":"Mine1/Entrance/Trigger"}'
contains "$WORK/second.json" '"Mine1":{"fuel":70,'
contains "$WORK/second.json" "\"CashCount\":$cash"
starts=$(grep -c '"event":"progression_started".*"level_id":1' "$SAVE/analytics.jsonl")
zeros=$(grep -c '"event":"tutorial_step_started".*"step":0}' "$SAVE/analytics.jsonl")
[ "$starts" -eq 2 ] && [ "$zeros" -eq 2 ] || fail "level started $starts times and step 0 $zeros times, 2 each expected"
echo ok
