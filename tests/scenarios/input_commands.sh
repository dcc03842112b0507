#!/usr/bin/env bash
# The input commands: malformed lines stop before the game starts (exit 2, line named); a missing
# target is a run-time failure that names it; on the UI sandbox, `stick` holds the car joystick
# (the axes the game reads follow), `tap` clicks a button and `drag` presses, moves and lifts.
source "$(dirname "$0")/common.bash"

expect_parse_error() {
  local line=$1 needle=$2
  printf 'wait 0\n%s\n' "$line" > "$WORK/bad.txt"
  set +e
  "$WILDCAT" --headless --script "$WORK/bad.txt" --save-dir "$SAVE" 2> "$WORK/err.txt"
  local rc=$?
  set -e
  [ $rc -eq 2 ] || fail "'$line': exit code $rc, expected 2"
  grep -qF -- "bad.txt:2: $needle" "$WORK/err.txt" || fail "'$line': $(cat "$WORK/err.txt")"
}
expect_parse_error "stick 1" "needs two numbers"
expect_parse_error "stick 0.5 sideways" "\"sideways\" is not a number"
expect_parse_error "stick 1.5 0" "\"1.5\" is outside -1..1"
expect_parse_error "release now" "takes no arguments"
expect_parse_error "tap" "needs one object name"
expect_parse_error "tap Play Button" "needs one object name"
expect_parse_error "drag Play 10 20" "needs an object name and three numbers"
expect_parse_error "drag Play 10 up 1" "\"up\" is not a number"
expect_parse_error "drag Play 10 20 -1" "SECONDS must be 0 or more"

expect_run_error() {
  local assets=$1 script=$2 needle=$3
  printf '%b' "$script" > "$WORK/run.txt"
  set +e
  "$WILDCAT" --headless --seconds 3 --script "$WORK/run.txt" --save-dir "$SAVE" --assets "$assets" 2> "$WORK/err.txt"
  local rc=$?
  set -e
  [ $rc -eq 1 ] || fail "'$script': exit code $rc, expected 1"
  grep -qF -- "$needle" "$WORK/err.txt" || fail "'$script': $(cat "$WORK/err.txt")"
}

# The UI sandbox as the first scene, and an empty one (the real resources linked, not copied).
DEFAULT_ASSETS="$(cd "$(dirname "$0")/../../assets" && pwd)"
for name in sandbox empty; do
  mkdir -p "$WORK/$name/Scenes"
  ln -s "$DEFAULT_ASSETS/Resources" "$WORK/$name/Resources"
done
cp "$DEFAULT_ASSETS/Scenes/UiSandbox.json" "$WORK/sandbox/Scenes/Initial.json"
printf '{ "objects": [] }\n' > "$WORK/empty/Scenes/Initial.json"
ASSETS="$WORK/sandbox"

expect_run_error "$ASSETS" 'wait 0.1\ntap NoSuchButton\n' 'run.txt:2: tap: no object named "NoSuchButton"'
expect_run_error "$ASSETS" 'wait 0.1\nrelease\n' 'run.txt:2: release: the stick is not held'
expect_run_error "$WORK/empty" 'wait 0.1\nstick 0 1\n' 'run.txt:2: stick: no active CustomJoystick'

printf 'wait 0.1\ntap PlayButton\ntap LockedButton\nstick 0.8 -0.3\nwait 0.5\ndump %s\nrelease\nwait 0.1\ndrag SettingsButton 0 -40 0.3\nwait 0.1\n' \
  "$WORK/held.json" > "$WORK/play.txt"
"$WILDCAT" --headless --seconds 2 --script "$WORK/play.txt" --save-dir "$SAVE" --assets "$ASSETS" \
  --dump-state "$WORK/end.json" 2> "$WORK/err.txt" || fail "the sandbox run failed: $(cat "$WORK/err.txt")"
contains "$WORK/held.json" '"axes":{"Horizontal":0.8,"Vertical":-0.3}'
contains "$WORK/held.json" '"pointers":[90]'
contains "$WORK/held.json" '"clicks":["Canvas/PlayButton"]'  # the locked button did not click
contains "$WORK/end.json" '"axes":{"Horizontal":0,"Vertical":0}'
contains "$WORK/end.json" '"pointers":[]'
contains "$WORK/end.json" '"clicks":["Canvas/PlayButton","Canvas/TopBar/SettingsButton"]'  # a drag that ends on it clicks
echo ok
