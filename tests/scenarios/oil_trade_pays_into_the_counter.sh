#!/usr/bin/env bash
# Level1's oil trade on a new game: Mine1 throws out a full car of oil (20), the car drives it
# into Factory1's intake until it is empty, the refinery fills its tank, clients drain it and pay
# their notes onto the cash pad, and the car drives through the pad: the cash rises by exactly
# what the clients paid, with one resource-flow line per note. A second run leaves a visit's notes
# lying on the pad at a save: after a restart they are gone and the cash is what was collected.
source "$(dirname "$0")/common.bash"

run() {
  "$WILDCAT" --headless --seed 3 --seconds 200 --save-dir "$SAVE" --script "$1" || fail "$1: the run failed"
}
factory() { grep -o '"Factory1":{[^}]*}' "$1"; }

cat > "$WORK/trade.txt" <<SCRIPT
spawn Mine1 Oil=20
wait 2
$(mine1_pickup)
wait 0.5
dump $WORK/loaded.json
drive-to Factory1/Intake 1 40
dump $WORK/at-intake.json
wait 3
dump $WORK/emptied.json
wait 16
dump $WORK/paid.json
drive-to Factory1/CashPile 1 40
dump $WORK/at-pile.json
wait 4
dump $WORK/collected.json
save
quit
SCRIPT
run "$WORK/trade.txt"

contains "$WORK/loaded.json" '"load":{"items":{"Oil":20},'
[ "$(factory "$WORK/at-intake.json" | grep -o '"car_at_intake":[a-z]*')" = '"car_at_intake":true' ] \
  || fail "drive-to Factory1/Intake did not end inside the intake zone: $(factory "$WORK/at-intake.json")"
contains "$WORK/emptied.json" '"load":{"items":{"Oil":0},'
factory "$WORK/emptied.json" | grep -qF '"product":4,' || fail "20 oil in takes of 5 are not 4 units: $(factory "$WORK/emptied.json")"

# Every client has paid and gone; all the notes lie on the pad.
factory "$WORK/paid.json" | grep -q '"tank":0,' || fail "the tank was not drained: $(factory "$WORK/paid.json")"
contains "$WORK/paid.json" '"clients":{"oil":[],'
pile=$(factory "$WORK/paid.json" | grep -o '"pile":[0-9]*' | cut -d: -f2)
notes=$(factory "$WORK/paid.json" | grep -o '"pile_notes":[0-9]*' | cut -d: -f2)
[ "$pile" -eq 50 ] && [ "$notes" -eq 10 ] || fail "a full level-0 car should pay 10 notes of 5, the pad holds $notes worth $pile"
[ "$(number "$WORK/paid.json" CashCount)" = 0 ] || fail "cash rose before the car reached the pad"

[ "$(factory "$WORK/at-pile.json" | grep -o '"car_at_pile":[a-z]*')" = '"car_at_pile":true' ] \
  || fail "drive-to Factory1/CashPile did not end inside the pickup zone: $(factory "$WORK/at-pile.json")"
[ "$(number "$WORK/collected.json" CashCount)" = "$pile" ] \
  || fail "the cash rose by $(number "$WORK/collected.json" CashCount), the clients paid $pile"
factory "$WORK/collected.json" | grep -q '"pile":0,"pile_notes":0,"flying":0,' || fail "notes were left on the pad"
flows=$(cash_flow_lines 5.0)
[ "$flows" -eq "$notes" ] || fail "$flows resource-flow lines for $notes notes: $(grep resource_flow "$SAVE/analytics.jsonl")"

# A second visit's notes are left on the pad when the game saves; a restart starts with an empty pad.
cat > "$WORK/leave.txt" <<SCRIPT
spawn Mine1 Oil=10
wait 2
$(mine1_pickup)
drive-to Factory1/Intake 1 40
wait 14
dump $WORK/left.json
save
quit
SCRIPT
run "$WORK/leave.txt"
left=$(factory "$WORK/left.json" | grep -o '"pile":[0-9]*' | cut -d: -f2)
[ "$left" -gt 0 ] || fail "no notes were left lying: $(factory "$WORK/left.json")"
printf 'wait 3\ndump %s\nquit\n' "$WORK/restart.json" > "$WORK/restart.txt"
run "$WORK/restart.txt"
factory "$WORK/restart.json" | grep -q '"tank":0,.*"pile":0,' || fail "the pad or tank outlived the restart: $(factory "$WORK/restart.json")"
[ "$(number "$WORK/restart.json" CashCount)" = "$pile" ] || fail "cash after the restart: $(number "$WORK/restart.json" CashCount), collected $pile"
echo ok
