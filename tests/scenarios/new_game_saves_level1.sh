#!/usr/bin/env bash
# A fresh save folder: wait 2 s, save, quit. The store then holds a new progress in Level1.
source "$(dirname "$0")/common.bash"
printf 'wait 2\nsave\nquit\n' > "$WORK/script.txt"
"$WILDCAT" --headless --seconds 3 --save-dir "$SAVE" --script "$WORK/script.txt" --dump-state "$WORK/state.json" \
  || fail "the run failed"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json" || fail "no progress was saved"
contains "$WORK/progress.json" '{"LevelData":{"CurrentLevel":"Level1"},"CashData":{"CashCount":0}'
contains "$WORK/state.json" '"scene":"Level1"'
contains "$WORK/state.json" '"frame":60'
contains "$WORK/state.json" '"progress":{"LevelData":{"CurrentLevel":"Level1"}'
echo ok
