#!/usr/bin/env bash
# The move to Level2: once Mine1's oil deposits are used up and the car has left the mine, the HUD
# offers the next location (the button's path comes from the dump's window.offer_path); taking it
# pays the reward at once, Level2 loads behind the curtain with the reward in the cash, and a
# restart opens Level2.
#
# Not registered yet (this file ends in .off, the suite takes *.sh): a visit cannot use a mine's
# deposits up until the deposits and the mining panel exist. The two lines marked NEEDS are where
# their commands go (using Mine1's deposits up, and pressing the mining panel's exit button); with
# them filled in, rename the file to .sh. Everything after the exit runs on the game as it is
# (tests/game/UI/ChangeLocationTest.cpp covers the same chain from the deposits' event on).
source "$(dirname "$0")/common.bash"

number() {  # number FILE KEY: the first number after "KEY":
  grep -o "\"$2\":[-0-9.e]*" "$1" | head -1 | cut -d: -f2
}

cat > "$WORK/move.txt" <<SCRIPT
wait 2.2
give cash 120
drive-to Mine1/Entrance 0.6 30
wait 3
# NEEDS: use Mine1's oil deposits up in this visit
# NEEDS: press the mining panel's exit button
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
