#!/usr/bin/env bash
# Level2's gold trade: Mine1 throws out a car's worth of raw gold (four nuggets of 5), the car hands
# them to the gold works, four bars ride the line onto the pile, the car sucks them up and stands
# in the zone of the client on Platform3 (whose order is of 2 to 4 pieces): the client takes its
# order, pays a note of 20 per piece onto the market's pad and walks away, and the car collects
# exactly that into the counter, one resource-flow line per note. The car also reaches every
# buyer's ring and the refinery's intake and pad in this level.
source "$(dirname "$0")/common.bash"

run() {
  "$WILDCAT" --headless --seed 4 --seconds 200 --save-dir "$SAVE" --script "$1" || fail "$1: the run failed"
}
gold_works() { grep -o '"GoldFactory":{[^}]*}' "$1"; }
client_on() { grep -o "{\"stage\":\"[a-z_]*\",\"platform\":\"$2\",[^}]*}" "$1" | head -1; }
market() { grep -o '"gold_cash":{[^}]*}' "$1"; }

# A new game, moved to Level2.
printf 'wait 4\nsave\nquit\n' > "$WORK/new.txt"
run "$WORK/new.txt"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" | sed 's/"CurrentLevel":"Level1"/"CurrentLevel":"Level2"/' > "$WORK/progress.json"
grep -qF '"CurrentLevel":"Level2"' "$WORK/progress.json" || fail "no level record in the new game: $(cat "$WORK/progress.json")"
"$WILDCAT" prefs set Progress "$(cat "$WORK/progress.json")" --save-dir "$SAVE"

cat > "$WORK/gold.txt" <<SCRIPT
spawn Mine1 RawGold=20
wait 2
$(mine1_pickup)
wait 0.5
dump $WORK/loaded.json
drive-to GoldClient@Platform1/Zone 1 40
dump $WORK/at-p1.json
drive-to GoldClient@Platform2/Zone 1 40
dump $WORK/at-p2.json
drive-to GoldFactory/Intake 1 40
dump $WORK/at-intake.json
wait 7
dump $WORK/made.json
drive-to GoldFactory/Pile/Start 1 40
wait 1
dump $WORK/bars.json
drive-to GoldClient@Platform3/Zone 1 40
dump $WORK/at-client.json
wait 2
dump $WORK/served.json
drive-to GoldClientsController/CashPile 1 40
dump $WORK/at-pad.json
wait 3
dump $WORK/collected.json
drive-to Factory1/Intake 1 40
dump $WORK/refinery.json
drive-to Factory1/CashPile 1 40
dump $WORK/refinery-pad.json
quit
SCRIPT
run "$WORK/gold.txt"

contains "$WORK/loaded.json" '"scene":"Level2"'
contains "$WORK/loaded.json" '"load":{"items":{"RawGold":20},'
# Every buyer's ring is in reach (with no bars in the car nothing is handed over yet).
for p in 1 2; do
  client_on "$WORK/at-p$p.json" Platform$p | grep -qF '"taken":0,"paid":0,"car_in_zone":true' \
    || fail "drive-to the Platform$p client ended outside its zone: $(client_on "$WORK/at-p$p.json" Platform$p)"
done
gold_works "$WORK/at-intake.json" | grep -qF '"car_at_intake":true' || fail "drive-to GoldFactory/Intake ended outside the intake: $(gold_works "$WORK/at-intake.json")"
gold_works "$WORK/made.json" | grep -qF '"product":4,"queue":0,"pile":4,' || fail "four takes are not four bars on the pile: $(gold_works "$WORK/made.json")"
contains "$WORK/bars.json" '"ProcessedGold":4}'
gold_works "$WORK/bars.json" | grep -qF '"pile":0,' || fail "bars were left on the pile: $(gold_works "$WORK/bars.json")"

client=$(client_on "$WORK/at-client.json" Platform3)
echo "$client" | grep -qF '"car_in_zone":true' || fail "drive-to the Platform3 client ended outside its zone: $client"
order=$(echo "$client" | grep -o '"order":[0-9]*' | cut -d: -f2)
[ "$order" -ge 2 ] && [ "$order" -le 4 ] || fail "an order of $order pieces"
served=$(client_on "$WORK/served.json" Platform3)
echo "$served" | grep -qF "\"taken\":$order,\"paid\":$((order * 20))," || fail "the order of $order was not taken and paid per piece: $served"
contains "$WORK/served.json" "\"ProcessedGold\":$((4 - order))}"

market "$WORK/at-pad.json" | grep -qF '"car_at_pile":true' || fail "drive-to the market's pad ended outside its zone: $(market "$WORK/at-pad.json")"
[ "$(number "$WORK/collected.json" CashCount)" = "$((order * 20))" ] \
  || fail "the cash rose by $(number "$WORK/collected.json" CashCount) for $order pieces of 20"
market "$WORK/collected.json" | grep -qF '"pile":0,"pile_notes":0,"flying":0,' || fail "notes were left on the pad: $(market "$WORK/collected.json")"
flows=$(cash_flow_lines 20.0)
[ "$flows" -eq "$order" ] || fail "$flows resource-flow lines for $order notes"

grep -o '"Factory1":{[^}]*}' "$WORK/refinery.json" | grep -qF '"car_at_intake":true' || fail "Level2's refinery intake is out of reach"
grep -o '"Factory1":{[^}]*}' "$WORK/refinery-pad.json" | grep -qF '"car_at_pile":true' || fail "Level2's refinery pad is out of reach"
echo ok
