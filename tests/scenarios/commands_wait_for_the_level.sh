#!/usr/bin/env bash
# The commands that drive the game wait for the running level: issued at the first frame, while
# the loading curtain is still coming or still covers the screen, they act once it is gone. A level
# that never comes fails the run after the wait with a message naming the command and what the
# game is still doing.
source "$(dirname "$0")/common.bash"

# No wait first: stick, release and drive-to at once.
cat > "$WORK/early.txt" <<SCRIPT
stick 0 1
dump $WORK/held.json
release
drive-to Mine1/Entrance
dump $WORK/there.json
quit
SCRIPT
"$WILDCAT" --headless --seconds 60 --save-dir "$SAVE" --script "$WORK/early.txt" 2> "$WORK/err.txt" \
  || fail "commands at the first frame: $(cat "$WORK/err.txt")"
contains "$WORK/held.json" '"pointers":[90]'
contains "$WORK/held.json" '"scene":"Level1"'
awk -v t="$(grep -o '"time":[0-9.]*' "$WORK/held.json" | head -1 | cut -d: -f2)" 'BEGIN { exit !(t >= 1.5) }' \
  || fail "stick pressed before the level ran"
grep -q 'press_elsewhere' "$WORK/err.txt" && fail "a command pressed the curtain: $(cat "$WORK/err.txt")"

# A curtain that takes all day: the level never comes.
DEFAULT_ASSETS="$(cd "$(dirname "$0")/../../assets" && pwd)"
mkdir -p "$WORK/slow/Resources"
ln -s "$DEFAULT_ASSETS/Scenes" "$WORK/slow/Scenes"
for d in "$DEFAULT_ASSETS"/Resources/*; do
  [ "$(basename "$d")" = Curtain ] || ln -s "$d" "$WORK/slow/Resources/$(basename "$d")"
done
mkdir -p "$WORK/slow/Resources/Curtain"
for f in "$DEFAULT_ASSETS"/Resources/Curtain/*; do
  sed 's/"_timeToToggle": *[0-9.]*/"_timeToToggle": 100000/' "$f" > "$WORK/slow/Resources/Curtain/$(basename "$f")"
done
grep -q '"_timeToToggle": 100000' "$WORK/slow/Resources/Curtain/"*.json || fail "the slow curtain was not made"
for command in "stick 0 1" "drive-to Mine1/Entrance" "tap Joystick" "drag Joystick 0 10 0.2"; do
  printf '%s\n' "$command" > "$WORK/never.txt"
  set +e
  "$WILDCAT" --headless --seconds 60 --save-dir "$WORK/save-never" --assets "$WORK/slow" --script "$WORK/never.txt" \
    --dump-state "$WORK/never.json" 2> "$WORK/err.txt"
  rc=$?
  set -e
  [ $rc -eq 1 ] || fail "$command with a level that never comes: exit code $rc, expected 1"
  name=${command%% *}
  grep -qF "never.txt:1: $name: the level did not come within 10 s of game time: the game is still loading the level" \
    "$WORK/err.txt" || fail "$command: $(cat "$WORK/err.txt")"
  awk -v t="$(grep -o '"time":[0-9.]*' "$WORK/never.json" | head -1 | cut -d: -f2)" 'BEGIN { exit !(t > 10 && t < 11) }' \
    || fail "$command: the wait did not end at 10 s"
done
echo ok
