#!/usr/bin/env bash
# A stored progress that is not valid JSON: the game starts anyway, says so, and keeps the text.
source "$(dirname "$0")/common.bash"
"$WILDCAT" prefs set Progress '{"LevelData":{"CurrentLev' --save-dir "$SAVE"
"$WILDCAT" --headless --seconds 3 --save-dir "$SAVE" --dump-state "$WORK/state.json" 2> "$WORK/err.txt" \
  || fail "the run failed: $(cat "$WORK/err.txt")"
grep -qF "Progress.unreadable" "$WORK/err.txt" || fail "no note on stderr: $(cat "$WORK/err.txt")"
contains "$WORK/state.json" '"scene":"Level1"'
[ "$("$WILDCAT" prefs get Progress.unreadable --save-dir "$SAVE")" = '{"LevelData":{"CurrentLev' ] || fail "text lost"
echo ok
