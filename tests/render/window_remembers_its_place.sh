#!/usr/bin/env bash
# The window opens where it was last time: its size and position are kept under "Window" when a
# run ends and used at the next start; a place off every display now is ignored (the window opens
# in the middle, its size shrunk to the display), and a damaged record is not used, with a note.
# $1 is the wildcat binary ($2, render_tests, is not needed).
set -euo pipefail
wildcat="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
fail() {
  echo "window_remembers_its_place: $*" >&2
  exit 1
}
run() {  # run DUMP: one second windowed on a 1080x1920 virtual display
  xvfb-run -a -s "-screen 0 1080x1920x24" "$wildcat" --seconds 1 --save-dir "$work/save" --dump-state "$1" 2> "$work/err.txt" ||
    fail "the windowed run failed: $(cat "$work/err.txt")"
}
placed() { grep -o '"window":{[^}]*}' "$1"; }
stored() { "$wildcat" prefs get Window --save-dir "$work/save"; }

run "$work/first.json"
[ "$(placed "$work/first.json")" = '"window":{"x":270,"y":480,"width":540,"height":960,"fullscreen":false}' ] ||
  fail "a first start opens elsewhere: $(placed "$work/first.json")"
[ "$(stored)" = '{"X":270,"Y":480,"Width":540,"Height":960}' ] || fail "the first run kept $(stored)"

"$wildcat" prefs set Window '{"X":100,"Y":50,"Width":600,"Height":800}' --save-dir "$work/save"
run "$work/moved.json"
[ "$(placed "$work/moved.json")" = '"window":{"x":100,"y":50,"width":600,"height":800,"fullscreen":false}' ] ||
  fail "the remembered place was not used: $(placed "$work/moved.json")"

"$wildcat" prefs set Window '{"X":5000,"Y":50,"Width":600,"Height":2800}' --save-dir "$work/save"
run "$work/off.json"
[ "$(placed "$work/off.json")" = '"window":{"x":240,"y":0,"width":600,"height":1920,"fullscreen":false}' ] ||
  fail "a place off the display was not ignored: $(placed "$work/off.json")"
grep -q "note \[window.placed\]: the window's remembered place (5000, 50) is off every display" "$work/err.txt" ||
  fail "no note for the ignored place: $(cat "$work/err.txt")"

"$wildcat" prefs set Window '{"X":"left","Y":0,"Width":540,"Height":960}' --save-dir "$work/save"
run "$work/bad.json"
[ "$(placed "$work/bad.json")" = '"window":{"x":270,"y":480,"width":540,"height":960,"fullscreen":false}' ] ||
  fail "a damaged record was used: $(placed "$work/bad.json")"
grep -q 'note \[window.place_unusable\]: .*X is "left"' "$work/err.txt" || fail "no note for the damaged record: $(cat "$work/err.txt")"
[ "$(stored)" = '{"X":270,"Y":480,"Width":540,"Height":960}' ] || fail "the damaged record was not replaced: $(stored)"
echo "window_remembers_its_place: ok"
