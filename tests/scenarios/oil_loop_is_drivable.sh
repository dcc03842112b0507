#!/usr/bin/env bash
# Level1's first loop, mine -> refinery -> fuel station -> mine, can be driven straight through
# with the joystick in a comfortable 10 to 20 seconds at speed level 0, and two runs with the same
# seed are identical.
source "$(dirname "$0")/common.bash"
tour() {
  cat <<SCRIPT
wait 2.2
drive-to Mine1/Entrance
dump $1/at-mine.json
drive-to Factory1/LoadingBay 1.5
drive-to FuelStation 2.5
drive-to Mine1/Entrance
dump $1/back.json
quit
SCRIPT
}
for run in a b; do
  mkdir -p "$WORK/$run"
  tour "$WORK/$run" > "$WORK/$run/script.txt"
  "$WILDCAT" --headless --seed 7 --seconds 90 --save-dir "$WORK/$run/save" --script "$WORK/$run/script.txt" \
    || fail "run $run: the loop could not be driven"
done
time_of() { grep -o '"time":[0-9.]*' "$1" | head -1 | cut -d: -f2; }
start=$(time_of "$WORK/a/at-mine.json")
end=$(time_of "$WORK/a/back.json")
awk -v s="$start" -v e="$end" 'BEGIN { d = e - s; if (d < 10 || d > 20) { print "the loop took " d " s"; exit 1 } }' \
  || fail "the round trip is not 10-20 s"
cmp -s "$WORK/a/back.json" "$WORK/b/back.json" || fail "two runs with the same seed differ"
echo ok
