#!/usr/bin/env bash
# Mining mode end to end on Level1: a new game drives into Mine1's entrance and holds still; the
# screen fades into the mine. The drill switch lowers the arm, a drag down drills for a few
# seconds (parts break, fuel burns), the switch raises the arm and the exit button fades back to
# the level. The progress saved on leaving lists the broken parts, and a second run from that save
# builds the interior without them.
source "$(dirname "$0")/common.bash"

# number KEY FILE: the first number after "KEY": in the file.
number() { { grep -o "\"$1\":[-0-9.e]*" "$2" || true; } | head -1 | cut -d: -f2; }
# interior FIELD FILE: Mine1's interior field ("parts" or "broken") in a state dump.
interior() { { grep -o '"Mine1":{"parts":[0-9]*,"broken":[0-9]*' "$2" || true; } | { grep -o "\"$1\":[0-9]*" || true; } | cut -d: -f2; }

cat > "$WORK/first.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 2.6                     # the entrance fills (1.2 s), then the screen fades into the mine
dump $WORK/entered.json
wait 0.6                     # the drill grows out
tap Toggle
wait 1.2                     # the arm comes down onto the ground
drag DragArea 0 -300 4       # and drills down for 4 s
dump $WORK/drilled.json
tap Toggle
wait 5                       # the arm rises back to its rest
dump $WORK/raised.json
tap Exit
wait 1.5
dump $WORK/left.json
quit
SCRIPT
new_game_without_tutorials  # the tutorial would set the tank to 70% and lead the visit
"$WILDCAT" --headless --seed 3 --seconds 120 --save-dir "$SAVE" --script "$WORK/first.txt" 2> "$WORK/err.txt" \
  || fail "the first run failed: $(cat "$WORK/err.txt")"

contains "$WORK/entered.json" '"mode":"mining"'
contains "$WORK/entered.json" '"arm":{"state":"raised","tool":"drill"'
contains "$WORK/entered.json" '"mine_fuel":100'
contains "$WORK/drilled.json" '"mode":"mining"'
contains "$WORK/drilled.json" '"arm":{"state":"lowered","tool":"drill"'
broken=$(interior broken "$WORK/drilled.json")
[ "${broken:-0}" -gt 0 ] || fail "drilling broke no part"
fuel=$(number mine_fuel "$WORK/drilled.json")
awk -v f="$fuel" 'BEGIN { exit !(f < 100) }' || fail "drilling burnt no fuel (mine_fuel $fuel)"
contains "$WORK/raised.json" '"arm":{"state":"raised"'
contains "$WORK/left.json" '"mode":"driving"'
contains "$WORK/left.json" '"mine_fuel":null'
parts=$(interior parts "$WORK/left.json")

"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json" || fail "nothing was saved"
stored=$(grep -o '"DestroyedGroundBlocksIds":\[[0-9,]*\]' "$WORK/progress.json" | head -1 | grep -o '[0-9]\+' | wc -l)
[ "$stored" -ge "$broken" ] || fail "the save lists $stored broken parts, the visit broke $broken"
fuelSaved=$(grep -o '"MineType":0,"CurrentFuelCount":[-0-9.e]*' "$WORK/progress.json" | cut -d: -f3)
awk -v f="$fuelSaved" 'BEGIN { exit !(f < 100) }' || fail "the save still holds a full tank ($fuelSaved)"

cat > "$WORK/second.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 2.6
dump $WORK/again.json
quit
SCRIPT
"$WILDCAT" --headless --seed 3 --seconds 60 --save-dir "$SAVE" --script "$WORK/second.txt" 2> "$WORK/err2.txt" \
  || fail "the second run failed: $(cat "$WORK/err2.txt")"
contains "$WORK/again.json" '"mode":"mining"'
[ "$(interior parts "$WORK/again.json")" = "$parts" ] \
  || fail "the interior was built with $(interior parts "$WORK/again.json") parts, $parts were left"
[ "$(interior broken "$WORK/again.json")" = "0" ] || fail "a new visit starts with nothing broken"
echo ok
