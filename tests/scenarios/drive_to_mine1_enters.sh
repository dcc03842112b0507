#!/usr/bin/env bash
# A new game on the real Level1: drive the car to Mine1's entrance through the joystick and wait
# there until the entrance's progress fills; the dump then shows that zone entered.
source "$(dirname "$0")/common.bash"
cat > "$WORK/script.txt" <<'SCRIPT'
wait 2.2             # the level is built behind the curtain
drive-to Mine1/Entrance
wait 1.5             # the sign pops up (0.2 s) and fills (1 s)
dump $DUMP
quit
SCRIPT
sed -i "s|\$DUMP|$WORK/state.json|" "$WORK/script.txt"
"$WILDCAT" --headless --seconds 40 --save-dir "$SAVE" --script "$WORK/script.txt" || fail "the run failed"
contains "$WORK/state.json" '"Mine1/Entrance":"entered"'
contains "$WORK/state.json" '"Mine2/Entrance":"outside"'
contains "$WORK/state.json" '"scene":"Level1"'
echo ok
