#!/usr/bin/env bash
# A new game on the real Level1, played only by following the tutorial's pointer: the arrow on
# the car leads into Mine1's entrance, the first step is done, and the next one shows its hand on
# the drill switch. A pointer that does not move on in time fails the run with its target's name.
source "$(dirname "$0")/common.bash"
cat > "$WORK/script.txt" <<SCRIPT
follow-pointer 40
dump $WORK/first.json
quit
SCRIPT
"$WILDCAT" --headless --seconds 90 --save-dir "$SAVE" --script "$WORK/script.txt" || fail "the run failed"
contains "$WORK/first.json" '"tutorial":{"state":"ActivateMiningSystemState","step":1,"pointer":"tap","pointer_target":"HUD/ControlPanelUI/MiningControls/Toggle"}'
contains "$WORK/first.json" '"mode":"mining"'
grep -q '"event":"tutorial_step_started".*"step":0' "$SAVE/analytics.jsonl" || fail "step 0 was not started"
# The analytics lines in order: the level, step 0, its end, the next step.
steps=$(grep -o '"event":"[a-z_]*"\(,"time":[0-9.e+-]*,"\(level_id\|step\)":[0-9]*\)\?' "$SAVE/analytics.jsonl" |
        sed -E 's/"event":"([a-z_]*)"(,"time":[^,]*,"(level_id|step)":([0-9]*))?/\1 \4/' | grep -E '^(progression|tutorial)' | tr '\n' ';')
[ "$steps" = "progression_started 1;tutorial_step_started 0;tutorial_step_completed ;tutorial_step_started 1;" ] ||
  fail "analytics in the wrong order: $steps"

# Too little time for the pointer to move on: the run fails and names what it points at.
printf 'follow-pointer 0.5\n' > "$WORK/short.txt"
if "$WILDCAT" --headless --seconds 30 --save-dir "$WORK/save2" --script "$WORK/short.txt" 2> "$WORK/err.txt"; then
  fail "a pointer that did not move on in time passed"
fi
contains "$WORK/err.txt" 'follow-pointer: the arrow pointing at "Mine1/Entrance/Trigger" did not move on within 0.5 s'
echo ok
