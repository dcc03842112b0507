#!/usr/bin/env bash
# The whole play-through of a new player, one game restarted between its stages so that each stage
# starts from what the last one saved: the main tutorial by its pointers only and the greedy
# autoplay player up to its first upgrade; then autoplay until it has hired the worker, then until
# Mine1 is used up and it has moved to Level2; the gold tutorial by its pointers only. The saved
# progress is checked after every stage, and the analytics file for the order of the whole story.
source "$(dirname "$0")/common.bash"

progress() { "$WILDCAT" prefs get Progress --save-dir "$SAVE"; }
# play NAME SECONDS LINE...: one run of the game on the save, the lines as its script, then 3.5 s
# more for the periodic save to keep what they did.
play() {
  local name=$1 seconds=$2
  shift 2
  printf '%s\n' "$@" "wait 3.5" "dump $WORK/$name.json" quit > "$WORK/$name.txt"
  "$WILDCAT" --headless --seed 5 --seconds "$seconds" --save-dir "$SAVE" --script "$WORK/$name.txt" 2> "$WORK/$name.err" ||
    fail "the $name run failed: $(tail -5 "$WORK/$name.err")"
  progress > "$WORK/$name.progress" || fail "nothing saved after the $name run"
}
levels() {  # the sum of every upgrade's level in a progress record
  grep -o '"CurrentLevel":[0-9]*' "$1" | cut -d: -f2 | awk '{ s += $1 } END { print s + 0 }'
}
mine1_emptied() {  # the ids of Mine1's emptied deposits, space-separated
  grep -o '"MineType":0,"DestroyedGroundBlocksIds":\[[0-9,]*\],"DestroyedOilDepositsIds":\[[0-9,]*\]' "$1" |
    sed 's/.*"DestroyedOilDepositsIds":\[//; s/\]//; s/,/ /g' || true
}
worker_price=$(grep -o '"_workerPrice": *[0-9]*' "$(dirname "$0")/../../assets/Resources/HUD/HireWorkerPanel.json" | grep -o '[0-9]*$')
mapfile -t pointers < <(pointer_lines)

# 1. The main tutorial, then the first upgrade soon after it (in the same run: the notes on the
#    refinery's pad and the drops at the mine's mouth that the tutorial leaves are not saved).
play start 600 "${pointers[@]}" "autoplay 120 upgrade"
contains "$WORK/start.progress" '"IsMainTutorialCompleted":true'
contains "$WORK/start.progress" '"CurrentLevel":"Level1"'
[ "$(levels "$WORK/start.progress")" = 1 ] || fail "no first upgrade within 2 minutes of the tutorial: $(cat "$WORK/start.progress")"
contains "$WORK/start.progress" '"IsWorkerBought":false'

# 3. The worker, hired while Mine1 still has pockets for him to carry from.
play worker 900 "autoplay 600 worker"
contains "$WORK/worker.progress" '"IsWorkerBought":true'
contains "$WORK/worker.progress" '"CurrentLevel":"Level1"'
[ "$(mine1_emptied "$WORK/worker.progress" | wc -w)" -lt 3 ] ||
  fail "Mine1 was used up before the worker was hired: $(mine1_emptied "$WORK/worker.progress")"

# 4. Mine1 used up, more upgrades bought, and the move to Level2.
#    Only a used-up mine offers the move, and the next location's mines start afresh, so what is
#    left of Level1's Mine1 is autoplay's note of it.
play move 1200 "autoplay 900"
contains "$WORK/move.err" 'Mine1 has no pockets left'
[ "$(levels "$WORK/move.progress")" -ge 2 ] || fail "only $(levels "$WORK/move.progress") upgrade levels bought in Level1"
contains "$WORK/move.progress" '"CurrentLevel":"Level2"'
contains "$WORK/move.json" '"scene":"Level2"'
[ -z "$(mine1_emptied "$WORK/move.progress")" ] || fail "Level2's Mine1 opens used up: $(mine1_emptied "$WORK/move.progress")"

# 5. The gold tutorial in Level2.
play gold 600 "${pointers[@]}"
contains "$WORK/gold.progress" '"IsGoldCollectingTutorialCompleted":true'
contains "$WORK/gold.progress" '"CurrentLevel":"Level2"'

# The story in the analytics file, in order: the main tutorial's steps, the first upgrade, the
# worker's price paid, the reward of the move, Level1 completed, Level2 started, the gold steps.
log="$SAVE/analytics.jsonl"
line() { { grep -n -- "$1" "$log" || true; } | head -1 | cut -d: -f1; }
steps=$(sed -nE 's/.*"event":"tutorial_step_started".*"step":([0-9]+).*/\1/p' "$log" | tr '\n' ' ')
# The gold tutorial's first step starts twice: as Level2 loads at the end of the move's run, and
# again when the next run opens Level2 (a tutorial not finished begins again at a restart).
[ "$steps" = "0 1 2 3 4 5 6 7 8 8 9 10 11 " ] || fail "the tutorials' steps in the analytics file: '$steps'"
# The worker's price is the one payment that no item_upgraded line follows.
worker_paid=$(awk -v price="\"amount\":$worker_price.0," '
  pending && !/"event":"item_upgraded"/ { print pending; exit }
  { pending = 0 }
  /"flow_type":"sink"/ && index($0, price) { pending = NR }' "$log")
story=(
  "$(line '"event":"tutorial_step_started","time":[0-9.]*,"step":7')"
  "$(line '"event":"item_upgraded"')"
  "$worker_paid"
  "$(line '"flow_type":"source","currency":"soft","amount":500.0,')"
  "$(line '"event":"progression_completed"')"
  "$(line '"event":"progression_started","time":[0-9.]*,"level_id":2')"
  "$(line '"event":"tutorial_step_started","time":[0-9.]*,"step":8')"
)
for i in "${!story[@]}"; do [ -n "${story[$i]}" ] || fail "event $i of the story is missing from the analytics file"; done
for i in $(seq 1 $((${#story[@]} - 1))); do
  [ "${story[$((i - 1))]}" -lt "${story[$i]}" ] || fail "the analytics file tells the story out of order (lines ${story[*]})"
done
echo ok
