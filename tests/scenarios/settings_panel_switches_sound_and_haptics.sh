#!/usr/bin/env bash
# Esc opens the settings panel over the level and pauses the game; its sound switch silences the
# mix at once and is kept in the store under "Settings"; Esc closes it and the game goes on. The
# next start applies the stored settings before anything plays, and a damaged record is repaired
# with a note, its text kept aside.
source "$(dirname "$0")/common.bash"
cat > "$WORK/script.txt" <<SCRIPT
key Escape
wait 0.5
tap SoundSwitch
wait 0.2
dump $WORK/open.json
key Escape
wait 0.5
dump $WORK/closed.json
quit
SCRIPT
"$WILDCAT" --headless --seconds 60 --save-dir "$SAVE" --script "$WORK/script.txt" || fail "the run failed"
contains "$WORK/open.json" '"paused":true,"settings":{"Sound":false,"Haptics":true,"open":true}'
contains "$WORK/open.json" '"master":0'
contains "$WORK/closed.json" '"paused":false,"settings":{"Sound":false,"Haptics":true,"open":false}'
[ "$("$WILDCAT" prefs get Settings --save-dir "$SAVE")" = '{"Sound":false,"Haptics":true}' ] || fail "the store holds $("$WILDCAT" prefs get Settings --save-dir "$SAVE")"

# The next start: silent from the first frame.
printf 'dump %s\nquit\n' "$WORK/next.json" > "$WORK/next.txt"
"$WILDCAT" --headless --seconds 5 --save-dir "$SAVE" --script "$WORK/next.txt" || fail "the second run failed"
contains "$WORK/next.json" '"settings":{"Sound":false'
contains "$WORK/next.json" '"master":0'

# A damaged record: the good value stays, the bad one is repaired and named, nothing is lost.
"$WILDCAT" prefs set Settings '{"Sound":false,"Haptics":"sometimes"}' --save-dir "$SAVE"
"$WILDCAT" --headless --seconds 2 --save-dir "$SAVE" --script "$WORK/next.txt" 2> "$WORK/err.txt" || fail "the repairing run failed"
contains "$WORK/err.txt" 'Haptics was "sometimes", not true or false'
contains "$WORK/err.txt" 'Settings.before-repair'
[ "$("$WILDCAT" prefs get Settings --save-dir "$SAVE")" = '{"Sound":false,"Haptics":true}' ] || fail "not repaired"
[ "$("$WILDCAT" prefs get Settings.before-repair --save-dir "$SAVE")" = '{"Sound":false,"Haptics":"sometimes"}' ] || fail "the damaged text was not kept"
echo ok
