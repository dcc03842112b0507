#!/usr/bin/env bash
# The car's side of Level1's goods loop, on a new game: Mine1 throws out more oil than the car
# holds; driving through the drops fills the car exactly to its capacity (level 0: 20), leaves the
# rest on the ground and shows the FULL label; the fuel station hands the car its ready barrel
# (level 0: 25 L) and starts its 20 s countdown; the barrel goes into Mine1's fuel intake, whose
# tank rises to at most its cap. A second run on that save, with Mine1's tank at 40, sees it rise
# to 65. Bad spawn and give lines are script errors with their line numbers.
source "$(dirname "$0")/common.bash"

run() {
  "$WILDCAT" --headless --seed 5 --seconds 150 --save-dir "$SAVE" --script "$1" || fail "$1: the run failed"
}

cat > "$WORK/loop.txt" <<SCRIPT
spawn Mine1 Oil=40
give cash 50
wait 2
drive-to Mine1/DropPoints/Left 1 20
dump $WORK/left.json
drive-to Mine1/DropPoints/Bottom 1 20
dump $WORK/bottom.json
drive-to Mine1/DropPoints/Right 1 20
dump $WORK/right.json
wait 0.5
dump $WORK/full.json
drive-to FuelStation/Giver 1 40
wait 0.5
dump $WORK/barrel.json
drive-to Mine1/FuelIntake 1 40
wait 0.5
dump $WORK/intake.json
wait 2
dump $WORK/later.json
save
quit
SCRIPT
new_game_without_tutorials
run "$WORK/loop.txt"

contains "$WORK/full.json" '"load":{"items":{"Oil":20},"weight":20,"capacity":20,'
# grep reads the three files itself: piped from cat, it would stop at the first match and cat,
# still writing the next file on a busy machine, would die of the closed pipe and fail the check.
grep -qF '"weight":20,"capacity":20,"full_label":true}' "$WORK/left.json" "$WORK/bottom.json" "$WORK/right.json" \
  || fail "the FULL label never showed while the car drove through drops it had no room for"
spawned=$(grep -o '"Mine1":{[^}]*}' "$WORK/full.json" | grep -o '"spawned":[0-9]*' | cut -d: -f2)
[ "$spawned" -gt 0 ] || fail "no drops were left on the ground ($spawned)"
contains "$WORK/barrel.json" '"barrel":25}'
contains "$WORK/barrel.json" '"FuelStation":{"has_barrel":false'
before=$(number "$WORK/barrel.json" seconds_left)
after=$(number "$WORK/later.json" seconds_left)
awk -v b="$before" -v a="$after" 'BEGIN { exit !(b > 15 && b <= 20 && a < b - 2) }' \
  || fail "the station does not count down its 20 s (left $before, then $after)"
contains "$WORK/intake.json" '"barrel":null}'
contains "$WORK/intake.json" '"Mine1":{"fuel":100,"max_fuel":100,'
contains "$WORK/later.json" '"CashCount":50'
grep -q '"event":"resource_flow".*"amount":50.0.*"reason":"test_aid"' "$SAVE/analytics.jsonl" \
  || fail "give cash is not recorded as a test aid: $(grep resource_flow "$SAVE/analytics.jsonl")"

# Mine1 with a tank at 40 of 100: the next barrel brings it to 65.
"$WILDCAT" prefs get Progress --save-dir "$SAVE" \
  | sed 's/"MineType":0,"CurrentFuelCount":[0-9.]*/"MineType":0,"CurrentFuelCount":40/' > "$WORK/progress.json"
grep -qF '"CurrentFuelCount":40' "$WORK/progress.json" || fail "the save has no Mine1 fuel record: $(cat "$WORK/progress.json")"
"$WILDCAT" prefs set Progress "$(cat "$WORK/progress.json")" --save-dir "$SAVE"
cat > "$WORK/refuel.txt" <<SCRIPT
spawn Mine1 Oil=0
wait 2
drive-to FuelStation/Giver 1 40
drive-to Mine1/FuelIntake 1 40
wait 0.5
dump $WORK/refuel.json
quit
SCRIPT
run "$WORK/refuel.txt"
contains "$WORK/refuel.json" '"Mine1":{"fuel":65,"max_fuel":100,'

# Bad lines stop the run before it starts.
expect_script_error() {
  local line=$1 needle=$2
  printf 'wait 1\n%s\n' "$line" > "$WORK/bad.txt"
  set +e
  "$WILDCAT" --headless --seconds 1 --save-dir "$WORK/bad-save" --script "$WORK/bad.txt" 2> "$WORK/err.txt"
  local rc=$?
  set -e
  [ $rc -eq 2 ] || fail "'$line': exit code $rc, expected 2"
  grep -qF -- "bad.txt:2:" "$WORK/err.txt" || fail "'$line': no line number: $(cat "$WORK/err.txt")"
  grep -qF -- "$needle" "$WORK/err.txt" || fail "'$line': message does not name '$needle': $(cat "$WORK/err.txt")"
}
expect_script_error "spawn Mine9 Oil=5" '"Mine9" is not a mine'
expect_script_error "spawn Mine1 Sand=5" '"Sand" is not a kind of good'
expect_script_error "spawn Mine1 Oil=-5" '"-5" is not an amount'
expect_script_error "spawn Mine1 Oil=2.5" '"2.5" is not an amount'
expect_script_error "spawn Mine1" "needs a mine and at least one TYPE=AMOUNT"
expect_script_error "give cash lots" '"lots" is not an amount'
expect_script_error "give gold 5" 'needs "cash"'
echo ok
