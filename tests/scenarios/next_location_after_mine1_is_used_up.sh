#!/usr/bin/env bash
# The move to Level2: once Mine1's oil deposits are used up and the car has left the mine, the HUD
# offers the next location (the button's path comes from the dump's window.offer_path); taking it
# pays the reward at once, Level2 loads behind the curtain with the reward in the cash, and a
# restart opens Level2.
#
# The game starts from a save whose Mine1 has its two deep deposits emptied already (a fuel tank
# does not drill that far in one visit); the visit pumps the first pocket, Mine1's last, the way
# oil_pocket_is_pumped_out.sh does, and leaves. A run that leaves the mine before it is used up
# is not offered the move.
source "$(dirname "$0")/common.bash"

new_game_without_tutorials
"$WILDCAT" prefs get Progress --save-dir "$SAVE" |
  sed 's/"MinesData":{"MineDatas":\[\]}/"MinesData":{"MineDatas":[{"MineType":0,"DestroyedGroundBlocksIds":[],"DestroyedOilDepositsIds":[1,2]}]}/' \
  > "$WORK/two_gone.json"
grep -qF '"DestroyedOilDepositsIds":[1,2]' "$WORK/two_gone.json" || fail "the new game's mines record is not as expected"
"$WILDCAT" prefs set Progress "$(cat "$WORK/two_gone.json")" --save-dir "$SAVE"

# Into Mine1 and out again without pumping: nothing is offered.
cat > "$WORK/look.txt" <<SCRIPT
drive-to Mine1/Entrance 0.6 30
wait 3.2
dump $WORK/inside.json
tap Exit
wait 3
dump $WORK/not_offered.json
quit
SCRIPT
"$WILDCAT" --headless --seed 9 --seconds 60 --save-dir "$SAVE" --script "$WORK/look.txt" || fail "the first visit failed"
contains "$WORK/inside.json" '"deposits":{"0":{"particles":'
grep -qF '"offer_path":"HUD/ChangeLocationPanel/Offer/Next"' "$WORK/not_offered.json" && fail "offered before the mine was used up"

# Killed or quit after the last pocket was pumped but before the move was taken: the used-up mine's
# first visit after the restart offers it again (else the player could be left with no way on).
ALL="$WORK/all_gone_save"
cp -r "$SAVE" "$ALL"
sed 's/"DestroyedOilDepositsIds":\[1,2\]/"DestroyedOilDepositsIds":[0,1,2]/' "$WORK/two_gone.json" > "$WORK/all_gone.json"
"$WILDCAT" prefs set Progress "$(cat "$WORK/all_gone.json")" --save-dir "$ALL"
sed "s|$WORK/inside.json|$WORK/inside_used_up.json|; s|$WORK/not_offered.json|$WORK/offered_again.json|" "$WORK/look.txt" > "$WORK/look_again.txt"
"$WILDCAT" --headless --seed 9 --seconds 60 --save-dir "$ALL" --script "$WORK/look_again.txt" || fail "the visit after the restart failed"
contains "$WORK/inside_used_up.json" '"deposits":{}'
contains "$WORK/offered_again.json" '"offer_path":"HUD/ChangeLocationPanel/Offer/Next"'

cat > "$WORK/move.txt" <<SCRIPT
wait 2.2
give cash 120
drive-to Mine1/Entrance 0.6 30
wait 3.2
tap Toggle
wait 1.2
drag DragArea -300 0 0.9
$(for i in $(seq 1 12); do printf 'drag DragArea 0 -300 1\n'; done)
wait 6                       # the pump finishes the pocket (about 5 s from its first suck)
dump $WORK/used_up.json
tap Toggle
wait 5
tap Exit
wait 3
dump $WORK/offered.json
tap HUD/ChangeLocationPanel/Offer/Next
wait 0.1
dump $WORK/paid.json
wait 5
dump $WORK/level2.json
quit
SCRIPT
"$WILDCAT" --headless --seed 9 --seconds 120 --save-dir "$SAVE" --script "$WORK/move.txt" || fail "the run failed"

contains "$WORK/used_up.json" '"Mine1":{"parts"'
contains "$WORK/used_up.json" '"deposits":{}'
contains "$WORK/offered.json" '"offer_path":"HUD/ChangeLocationPanel/Offer/Next"'
reward=$(( $(number "$WORK/paid.json" CashCount) - $(number "$WORK/offered.json" CashCount) ))
[ "$reward" = 500 ] || fail "the press paid $reward, not the reward of 500"
contains "$WORK/level2.json" '"scene":"Level2"'
contains "$WORK/level2.json" '"LevelData":{"CurrentLevel":"Level2"}'
[ "$(number "$WORK/level2.json" CashCount)" = "$(number "$WORK/paid.json" CashCount)" ] || fail "the cash changed on the way"
grep -q '"event":"progression_completed"' "$SAVE/analytics.jsonl" || fail "no level completed in the analytics"
grep -q '"event":"progression_started","time":[0-9.]*,"level_id":2' "$SAVE/analytics.jsonl" \
  || fail "no level 2 started in the analytics: $(grep progression "$SAVE/analytics.jsonl")"

# A restart opens the next location with the reward in the cash.
printf 'wait 3\ndump %s\nquit\n' "$WORK/restart.json" > "$WORK/restart.txt"
"$WILDCAT" --headless --seconds 10 --save-dir "$SAVE" --script "$WORK/restart.txt" || fail "the restart failed"
contains "$WORK/restart.json" '"scene":"Level2"'
[ "$(number "$WORK/restart.json" CashCount)" = "$(number "$WORK/paid.json" CashCount)" ] || fail "the restart lost the reward"
echo ok
