#!/usr/bin/env bash
# Level1's oil loop driven 60 times in one run (the mine's landing spot, where its goods are picked
# up, -> refinery -> fuel station; the entrance itself would start mining mode): drive-to brings
# the car to every stop on every lap. The car comes to the fuel station from the refinery along a
# line that drifts lap by lap until one of the station's posts is dead ahead (within a few dozen
# laps): drive-to must back out and go around, not push against it until its timeout. Two frame
# times drift differently and meet the post at other laps.
source "$(dirname "$0")/common.bash"
laps=60
{
  for i in $(seq 1 $laps); do
    echo "drive-to Mine1/DropPoints/Bottom 1.5"
    echo "drive-to Factory1/LoadingBay 1.5"
    echo "drive-to FuelStation 2.5"
  done
  echo "dump $WORK/end.json"
  echo "quit"
} > "$WORK/script.txt"
for dt in 0.0333333 0.05; do
  "$WILDCAT" --headless --seed 7 --fixed-dt $dt --seconds 2000 --save-dir "$WORK/save-$dt" \
    --script "$WORK/script.txt" 2> "$WORK/err.txt" || fail "frame time $dt: $laps laps could not be driven: $(cat "$WORK/err.txt")"
  contains "$WORK/end.json" '"scene":"Level1"'
done
echo ok
