#!/usr/bin/env bash
# The window loses the focus while the car is still rolling: the game stands still for three
# seconds (nothing moves, no game time passes, the sound is paused) and, once the focus is back,
# goes on so exactly that its state a second later is the state of the same run without the
# pause, to the last digit (only the count of frames drawn differs).
source "$(dirname "$0")/common.bash"
cat > "$WORK/paused.txt" <<SCRIPT
stick 1 0
wait 1.2
release             # rolling to a stop when the focus goes
focus lost
wait 1
dump $WORK/pause1.json
wait 2
dump $WORK/pause2.json
focus gained
wait 1
dump $WORK/paused.json
quit
SCRIPT
cat > "$WORK/straight.txt" <<SCRIPT
stick 1 0
wait 1.2
release
wait 1
dump $WORK/straight.json
quit
SCRIPT
"$WILDCAT" --headless --seconds 60 --save-dir "$WORK/a" --script "$WORK/paused.txt" || fail "the paused run failed"
"$WILDCAT" --headless --seconds 60 --save-dir "$WORK/b" --script "$WORK/straight.txt" || fail "the straight run failed"

contains "$WORK/pause1.json" '"focused":false,"paused":true'
contains "$WORK/pause1.json" '"paused":true,"master":1'  # the audio module's part: the mix is paused
hero() { grep -o '"time":[^,]*\|"hero":{"position":\[[^]]*\],"velocity":\[[^]]*\]' "$1" | head -2; }
[ "$(hero "$WORK/pause1.json")" = "$(hero "$WORK/pause2.json")" ] || fail "something moved while paused: $(hero "$WORK/pause1.json") then $(hero "$WORK/pause2.json")"
grep -q '"velocity":\[0,0,0\]' "$WORK/pause1.json" && fail "the car had already stopped: the pause tested nothing"
contains "$WORK/paused.json" '"focused":true,"paused":false'

# Frame numbers count frames drawn, paused or not; everything else must match.
strip() { sed 's/"frame":[0-9]*//g' "$1"; }
if [ "$(strip "$WORK/paused.json")" != "$(strip "$WORK/straight.json")" ]; then
  diff <(strip "$WORK/paused.json" | tr ',' '\n') <(strip "$WORK/straight.json" | tr ',' '\n') | head -20 >&2
  fail "the run with a pause ends elsewhere than the run without one"
fi
echo ok
