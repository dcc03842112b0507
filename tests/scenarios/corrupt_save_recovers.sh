#!/usr/bin/env bash
# A stored progress that is not valid JSON: the game starts anyway, says so, and keeps the text
# under a key of its own (once, however often the game starts before the next save).
source "$(dirname "$0")/common.bash"
"$WILDCAT" prefs set Progress '{"LevelData":{"CurrentLev' --save-dir "$SAVE"
for run in 1 2; do
  "$WILDCAT" --headless --seconds 3 --save-dir "$SAVE" --dump-state "$WORK/state.json" 2> "$WORK/err.txt" \
    || fail "run $run failed: $(cat "$WORK/err.txt")"
  contains "$WORK/state.json" '"scene":"Level1"'
  key=$(sed -n 's/.*kept under the key "\(Progress\.unreadable\.[^"]*\)".*/\1/p' "$WORK/err.txt")
  [ -n "$key" ] || fail "run $run: no note naming the key on stderr: $(cat "$WORK/err.txt")"
  [ "$("$WILDCAT" prefs get "$key" --save-dir "$SAVE")" = '{"LevelData":{"CurrentLev' ] || fail "text lost"
  if [ "$run" = 1 ]; then first=$key; else [ "$key" = "$first" ] || fail "kept twice: $first and $key"; fi
done
echo ok
