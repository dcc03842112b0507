#!/usr/bin/env bash
# The main tutorial on the real Level1, played only by following the tutorial's pointer from a new
# game until no pointer shows: the save then holds the main tutorial as done, the analytics file
# lists the level's start and every step in order, and a new run on that save shows no pointer.
source "$(dirname "$0")/common.bash"

play_by_pointers

contains "$WORK/state.json" '"tutorial":{"state":"EmptyState","step":null,"pointer":"none","pointer_target":null}'
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json"
contains "$WORK/progress.json" '"IsMainTutorialCompleted":true'
grep -q '"event":"progression_started".*"level_id":1' "$SAVE/analytics.jsonl" || fail "the level's start was not told"
steps=$(sed -nE 's/.*"event":"tutorial_step_started".*"step":([0-9]+).*/\1/p' "$SAVE/analytics.jsonl" | tr '\n' ' ')
expected="0 1 2 3 4 5 6 7 "
[ "$steps" = "$expected" ] || fail "the main tutorial's steps in the analytics file: '$steps', expected '$expected'"
started=$(echo "$steps" | wc -w)
completed=$(grep -c '"event":"tutorial_step_completed"' "$SAVE/analytics.jsonl")
[ "$completed" -eq "$started" ] || fail "$completed steps completed of $started started"

# The tutorial is over for good: a new run on that save shows no pointer.
printf 'wait 3\nfollow-pointer 5\ndump %s\nquit\n' "$WORK/again.json" > "$WORK/again.txt"
"$WILDCAT" --headless --seconds 30 --save-dir "$SAVE" --script "$WORK/again.txt" || fail "the second run failed"
contains "$WORK/again.json" '"tutorial":{"state":null,"step":null,"pointer":"none","pointer_target":null}'
echo ok
