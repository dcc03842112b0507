#!/usr/bin/env bash
# The gold tutorial on the real Level2, played only by following the tutorial's pointer: a save
# that has just arrived in Level2 (the main tutorial done), then nothing but follow-pointer until
# no pointer shows: into a mine for raw gold, to the gold works, its bars and a gold client. The
# save then holds the gold tutorial as done and the analytics file lists its steps in order.
source "$(dirname "$0")/common.bash"

printf 'wait 1.2\nsave\nquit\n' > "$WORK/blank.txt"
"$WILDCAT" --headless --seconds 3 --save-dir "$SAVE" --script "$WORK/blank.txt" || fail "could not make a new game"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" |
  sed 's/"CurrentLevel":"Level1"/"CurrentLevel":"Level2"/; s/"IsMainTutorialCompleted":false/"IsMainTutorialCompleted":true/' \
  > "$WORK/level2.json"
"$WILDCAT" prefs set Progress "$(cat "$WORK/level2.json")" --save-dir "$SAVE"
rm -f "$SAVE/analytics.jsonl"

play_by_pointers

contains "$WORK/state.json" '"scene":"Level2"'
contains "$WORK/state.json" '"tutorial":{"state":"EmptyState","step":null,"pointer":"none","pointer_target":null}'
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json"
contains "$WORK/progress.json" '"IsGoldCollectingTutorialCompleted":true'
steps=$(sed -nE 's/.*"event":"tutorial_step_started".*"step":([0-9]+).*/\1/p' "$SAVE/analytics.jsonl" | tr '\n' ' ')
[ "$steps" = "8 9 10 11 " ] || fail "the gold tutorial's steps in the analytics file: $steps"
completed=$(grep -c '"event":"tutorial_step_completed"' "$SAVE/analytics.jsonl")
[ "$completed" -eq 4 ] || fail "$completed steps completed, 4 expected"
echo ok
