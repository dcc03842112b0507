#!/usr/bin/env bash
# The car's speed upgrade bought at the Hero pad: with cash given, stopping on the pad opens the
# upgrade window on the car's page; the speed row's buy button (its path from the dump) takes the
# price; after the window is closed and the pad left, the car is measurably faster on the same
# stretch of road, the next save holds the new level, and the analytics log has the menu opened,
# the item upgraded and the menu closed.
source "$(dirname "$0")/common.bash"

speed_in() {  # the car's speed on the ground in a dump
  grep -o '"hero":{"position":\[[^]]*\],"velocity":\[[^]]*\]' "$1" | sed 's/.*"velocity":\[//; s/\]//' \
    | awk -F, '{ printf "%.3f", sqrt($1 * $1 + $3 * $3) }'
}

cat > "$WORK/buy.txt" <<SCRIPT
wait 2.2
give cash 300
stick 0 1
wait 1
dump $WORK/before.json
release
drive-to HeroUpgrade 0.6 30
wait 2
dump $WORK/window.json
tap HUD/UpgradeWindow/Window/Pages/Hero/Speed/Buy
wait 0.2
dump $WORK/bought.json
tap HUD/UpgradeWindow/Window/Tabs/Close
wait 0.2
dump $WORK/closed.json
drive-to HeroPoint 0.6 30
wait 0.5
stick 0 1
wait 1
dump $WORK/after.json
release
save
quit
SCRIPT
"$WILDCAT" --headless --seed 3 --seconds 90 --save-dir "$SAVE" --script "$WORK/buy.txt" || fail "the run failed"

contains "$WORK/window.json" '"window":{"page":"Hero","rows":[{"stat":"player_car_movement_speed","level":0,"price":50,"can_buy":true,"buy_path":"HUD/UpgradeWindow/Window/Pages/Hero/Speed/Buy"}'
contains "$WORK/bought.json" '{"stat":"player_car_movement_speed","level":1,"price":110,'
[ "$(number "$WORK/bought.json" CashCount)" = 250 ] || fail "the purchase did not take 50 of 300: $(number "$WORK/bought.json" CashCount)"
contains "$WORK/closed.json" '"window":null'
before=$(speed_in "$WORK/before.json")
after=$(speed_in "$WORK/after.json")
awk -v b="$before" -v a="$after" 'BEGIN { exit !(b > 5.5 && a > b * 1.1) }' \
  || fail "the car is not faster after the upgrade (before $before, after $after)"

"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json" || fail "nothing was saved"
contains "$WORK/progress.json" '"MovementSpeedData":{"CurrentLevel":1,'
contains "$WORK/progress.json" '"CashData":{"CashCount":250}'

log="$SAVE/analytics.jsonl"
opened=$(grep -n '"event":"menu_opened".*"menu":"upgrade_window"' "$log" | head -1 | cut -d: -f1)
upgraded=$(grep -n '"event":"item_upgraded".*"item_id":"player_car_movement_speed","level":1' "$log" | head -1 | cut -d: -f1)
closed=$(grep -n '"event":"menu_closed".*"menu":"upgrade_window"' "$log" | head -1 | cut -d: -f1)
[ -n "$opened" ] && [ -n "$upgraded" ] && [ -n "$closed" ] || fail "analytics lines missing: $(grep -E 'menu_|item_upgraded' "$log")"
[ "$opened" -lt "$upgraded" ] && [ "$upgraded" -lt "$closed" ] || fail "analytics out of order: open $opened, upgrade $upgraded, close $closed"
echo ok
