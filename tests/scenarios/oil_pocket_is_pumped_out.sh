#!/usr/bin/env bash
# An oil pocket pumped out end to end on Level1, with scripted input only: the car enters Mine1,
# the drill goes down beside the entrance shaft to the first pocket (deposit 0, Oil 30), touches
# it and the pump takes over, docks and sucks the oil out; the pocket goes, the drill comes back,
# the arm rises and the exit leaves the mine. The progress saved on leaving lists the deposit as
# emptied, the mine throws its 30 of oil out of its mouth, and the car drives through the drops
# and carries them. A second run builds the interior without that deposit.
source "$(dirname "$0")/common.bash"

# deposit ID FILE: Mine1's deposit ID in the dump's interiors, e.g. {"particles":574,"state":"resting"}.
deposit() { { grep -o "\"Mine1\":{\"parts\":[^]]*" "$2" || true; } | { grep -o "\"$1\":{[^}]*}" || true; } | head -1; }

cat > "$WORK/pump.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 2.6                     # the entrance fills, the screen fades into the mine
wait 0.6                     # the drill grows out
dump $WORK/entered.json
tap Toggle
wait 1.2                     # the arm comes down onto the ground
drag DragArea -300 0 0.9     # over the first pocket, then down into it a second at a time: the
                             # drill touches it, the pump takes over, docks and sucks
$(for i in $(seq 1 12); do printf 'drag DragArea 0 -300 1\ndump %s\n' "$WORK/down$i.json"; done)
wait 3
dump $WORK/emptied.json
tap Toggle
wait 5                       # the arm rises back to its rest
tap Exit
wait 1.5
dump $WORK/left.json
$(mine1_pickup)
wait 1
dump $WORK/collected.json
quit
SCRIPT
new_game_without_tutorials
"$WILDCAT" --headless --seed 3 --seconds 150 --save-dir "$SAVE" --script "$WORK/pump.txt" 2> "$WORK/err.txt" \
  || fail "the run failed: $(cat "$WORK/err.txt")"

full=$(deposit 0 "$WORK/entered.json")
[[ "$full" =~ \"particles\":([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -gt 300 ] || fail "the first pocket is not full of oil: $full"
# Somewhere on the way down (a dump a second) the pump is out and the pocket is draining.
sucking=""
for i in $(seq 1 12); do
  d=$(deposit 0 "$WORK/down$i.json")
  if [[ "$d" == *'"state":"sucking"'* ]] && grep -qF '"tool":"pump"' "$WORK/down$i.json"; then sucking=$d; break; fi
done
[ -n "$sucking" ] || fail "the pump never sucked the first pocket: $(deposit 0 "$WORK/down12.json")"
[ -z "$(deposit 0 "$WORK/emptied.json")" ] || fail "the pocket is still there: $(deposit 0 "$WORK/emptied.json")"
[ -n "$(deposit 1 "$WORK/emptied.json")" ] || fail "the other pockets went with it"
contains "$WORK/emptied.json" '"tool":"drill"'
contains "$WORK/left.json" '"mode":"driving"'

"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json" || fail "nothing was saved"
grep -q '"MineType":0,[^}]*"DestroyedOilDepositsIds":\[0\]' "$WORK/progress.json" \
  || fail "the save does not list deposit 0 of Mine1 as emptied: $(grep -o '"MinesData":.\{0,300\}' "$WORK/progress.json")"

# The 30 of oil lay at the mouth; the car (capacity 20 at level 0) is full of it.
spawned=$(grep -o '"Mine1":{[^}]*}' "$WORK/left.json" | grep -o '"spawned":[0-9]*' | cut -d: -f2)
[ "${spawned:-0}" -gt 0 ] || fail "the mine threw nothing out: $(grep -o '"Mine1":{[^}]*}' "$WORK/left.json")"
contains "$WORK/collected.json" '"load":{"items":{"Oil":20},"weight":20,"capacity":20,'

# A second run builds the interior without the emptied deposit.
cat > "$WORK/again.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 3.2
dump $WORK/again.json
quit
SCRIPT
"$WILDCAT" --headless --seed 3 --seconds 60 --save-dir "$SAVE" --script "$WORK/again.txt" 2> "$WORK/err2.txt" \
  || fail "the second run failed: $(cat "$WORK/err2.txt")"
contains "$WORK/again.json" '"mode":"mining"'
[ -z "$(deposit 0 "$WORK/again.json")" ] || fail "the emptied deposit was built again: $(deposit 0 "$WORK/again.json")"
[ -n "$(deposit 2 "$WORK/again.json")" ] || fail "the interior lost its other deposits"
echo ok
