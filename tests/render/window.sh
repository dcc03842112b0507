#!/usr/bin/env bash
# A windowed run as a player starts it: $1 is the wildcat binary ($2, render_tests, is not needed).
#  1. no display at all: one clear sentence and exit code 2, the save folder untouched;
#  2. no sound card: the game's own note, none of the sound library's messages;
#  3. no vsync under a virtual display: the frame rate held at the game's target (60 while the game
#     sets none), not as fast as the CPU allows;
#  4. a screenshot that cannot be written: exit code 1.
set -euo pipefail
wildcat="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1080x1920x24")
fail() {
  echo "window: $*" >&2
  exit 1
}

set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$wildcat" --seconds 1 --save-dir "$work/none" 2> "$work/err.txt"
rc=$?
set -e
[ $rc -eq 2 ] || fail "no display: exit code $rc, expected 2"
[ "$(cat "$work/err.txt")" = "wildcat: no display; use --headless or a virtual display" ] || fail "no display: $(cat "$work/err.txt")"
[ ! -e "$work/none" ] || fail "no display: the save folder was made"

# A sound card that does not exist, through ALSA, on any machine.
ALSA_CARD=WildcatNoSuchCard SDL_AUDIODRIVER=alsa "${xvfb[@]}" "$wildcat" --seconds 3 --save-dir "$work/save" \
  --dump-state "$work/state.json" 2> "$work/err.txt" || fail "the windowed run failed: $(cat "$work/err.txt")"
grep -q "note \[audio.no_device\]" "$work/err.txt" || fail "no note about the missing sound card: $(cat "$work/err.txt")"
grep -q "^ALSA lib" "$work/err.txt" && fail "the sound library's own messages show: $(cat "$work/err.txt")"
frames=$(grep -o '"frame":[0-9]*' "$work/state.json" | head -1 | cut -d: -f2)
time=$(grep -o '"time":[0-9.]*' "$work/state.json" | head -1 | cut -d: -f2)
# A windowed frame's game time is the wall time it took, so frames over game time is the rate.
awk -v f="$frames" -v t="$time" 'BEGIN { exit !(f <= t * 60 + 3) }' || fail "$frames frames in $time s: faster than 60 a second"

set +e
"${xvfb[@]}" "$wildcat" --seconds 0.5 --save-dir "$work/save" --screenshot "$work/no/such/folder/x.png" 2> "$work/err.txt"
rc=$?
set -e
[ $rc -eq 1 ] || fail "an unwritable screenshot: exit code $rc, expected 1"
grep -q "screenshot" "$work/err.txt" || fail "an unwritable screenshot: $(cat "$work/err.txt")"
echo "window: ok"
