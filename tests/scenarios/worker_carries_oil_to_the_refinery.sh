#!/usr/bin/env bash
# The worker hired in Level1: with cash given, stopping in the hire zone opens the hire card; its
# buy button (its path from the dump) takes the price, the zone goes and the worker sets off. With
# oil lying at Mine1's mouth (and the car parked away from it) he picks drops up there, walks them
# to the refinery, whose intake takes them from him (its product grows), and comes back for more.
# A restart finds him hired: the purchase was saved.
source "$(dirname "$0")/common.bash"

number() {  # number TEXT KEY: the first number after "KEY": in the text, or 0
  local n
  n=$( (grep -o "\"$2\":[-0-9.e]*" <<< "$1" || true) | head -1 | cut -d: -f2)
  echo "${n:-0}"
}
worker() { grep -o '"worker":{[^}]*}[^}]*}[^}]*}' "$1" || true; }
factory() { grep -o '"Factory1":{[^}]*}' "$1" || true; }

{
  echo "wait 2.2"
  echo "give cash 300"
  echo "spawn Mine1 Oil=30"
  echo "drive-to WorkersSystem/HireZone 0.6 30"
  echo "wait 2"
  echo "dump $WORK/offered.json"
  echo "tap HUD/HireWorkerPanel/Panel/Buy"
  echo "wait 0.3"
  echo "dump $WORK/hired.json"
  for i in $(seq -w 1 40); do echo "wait 1"; echo "dump $WORK/t$i.json"; done
  echo "quit"
} > "$WORK/hire.txt"
"$WILDCAT" --headless --seed 11 --seconds 120 --save-dir "$SAVE" --script "$WORK/hire.txt" || fail "the run failed"

contains "$WORK/offered.json" '"window":{"hire_path":"HUD/HireWorkerPanel/Panel/Buy","hire_can_buy":true}'
contains "$WORK/hired.json" '"window":null'
contains "$WORK/hired.json" '"worker":{"bought":true,'
contains "$WORK/hired.json" '"WorkersSystem/HireZone":"outside"'
[ "$(number "$(cat "$WORK/hired.json")" CashCount)" = 200 ] || fail "hiring did not take the price of 100 of 300"

# He loads up at Mine1's mouth, then the refinery's product grows while he is its only supplier.
loaded="" delivered=""
for f in "$WORK"/t*.json; do
  oil=$(number "$(worker "$f")" Oil)
  if [ -z "$loaded" ] && [ "$oil" -gt 0 ]; then loaded=$f; fi
  product=$(number "$(factory "$f")" product)
  if [ -n "$loaded" ] && [ -z "$delivered" ] && awk -v p="$product" 'BEGIN { exit !(p > 0) }'; then delivered=$f; fi
done
[ -n "$loaded" ] || fail "the worker never picked oil up: $(worker "$WORK/t40.json")"
[ -n "$delivered" ] || fail "the refinery never got his oil: $(factory "$WORK/t40.json")"
grep -qF '"Factory1":{' "$loaded" || fail "no refinery in the dump"
[ "$(number "$(factory "$loaded")" product)" = 0 ] || fail "the refinery had product before he brought any"
contains "$WORK/t40.json" '"hero":{"position":'
hero_oil=$(grep -o '"hero":{[^}]*"load":{"items":{[^}]*}' "$WORK/t40.json" || true)
if grep -q '"Oil":[1-9]' <<< "$hero_oil"; then fail "the car picked oil up; the worker was to carry it alone: $hero_oil"; fi
grep -qE '"state":"(collecting|giving|returning)"' <<< "$(worker "$WORK/t40.json")" || fail "the worker stopped: $(worker "$WORK/t40.json")"

# The purchase was saved: a new run starts with him at work and the zone gone.
printf 'wait 3\ndump %s\nquit\n' "$WORK/again.json" > "$WORK/again.txt"
"$WILDCAT" --headless --seconds 10 --save-dir "$SAVE" --script "$WORK/again.txt" || fail "the second run failed"
contains "$WORK/again.json" '"worker":{"bought":true,'
contains "$WORK/again.json" '"IsWorkerBought":true'
echo ok
