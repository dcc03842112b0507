#!/usr/bin/env bash
# The screenshot review's tools end to end: $1 is the wildcat binary, $2 render_tests (--png-check).
#  1. scripts/screens plays tests/screens/start.txt at 540x960: each of its pictures is a PNG of
#     the window's size with a picture in it (not one flat colour);
#  2. a windowed run on the fixed clock: every frame is --fixed-dt of game time, the window has the
#     --window size;
#  3. `screenshot FILE` headless: the run goes on, one note says nothing is written, no PNG;
#  4. `screenshot FILE` that cannot be written: the run fails (exit code 1) naming the line.
set -euo pipefail
wildcat="$1"
check="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$(cd ../.. && pwd)"
export SDL_AUDIODRIVER=dummy WILDCAT_NO_BROWSER=1
fail() {
  echo "screens: $*" >&2
  exit 1
}

"$root/scripts/screens" --binary "$wildcat" --size 540x960 "$work/out" start > "$work/screens.txt" 2>&1 ||
  fail "scripts/screens failed: $(cat "$work/screens.txt") $(cat "$work/out/logs/"* 2>/dev/null)"
for name in curtain q_consent; do
  png="$work/out/$name-540.png"
  [ -s "$png" ] || fail "no $name-540.png: $(ls "$work/out")"
  "$check" --png-check "$png" > "$work/check.txt" || fail "$name-540.png: $(cat "$work/check.txt")"
  grep -q " is 540x960 " "$work/check.txt" || fail "$name-540.png is not 540x960: $(cat "$work/check.txt")"
done

xvfb=(xvfb-run -a -s "-screen 0 1080x1920x24")
"${xvfb[@]}" "$wildcat" --window 300x400 --fixed-dt 0.05 --frames 40 --save-dir "$work/clock" \
  --dump-state "$work/clock.json" 2> "$work/err.txt" || fail "the fixed-clock run failed: $(cat "$work/err.txt")"
time=$(grep -o '"time":[0-9.e-]*' "$work/clock.json" | head -1 | cut -d: -f2)
awk -v t="$time" 'BEGIN { exit !(t > 1.999 && t < 2.001) }' || fail "40 frames of 0.05 s made $time s of game time, not 2"
grep -q '"window":{"x":[-0-9]*,"y":[-0-9]*,"width":300,"height":400,' "$work/clock.json" ||
  fail "--window 300x400 opened $(grep -o '"window":{[^}]*}' "$work/clock.json")"

printf 'wait 1\nscreenshot %s\nscreenshot %s\nwait 1\nquit\n' "$work/a.png" "$work/b.png" > "$work/shots.txt"
"$wildcat" --headless --seconds 5 --save-dir "$work/headless" --script "$work/shots.txt" 2> "$work/err.txt" ||
  fail "a headless run with screenshot commands failed: $(cat "$work/err.txt")"
[ "$(grep -c 'note \[screenshot.no_frames\]' "$work/err.txt")" = 1 ] || fail "headless, not one note: $(cat "$work/err.txt")"
[ ! -e "$work/a.png" ] && [ ! -e "$work/b.png" ] || fail "a headless run wrote a PNG"

printf 'wait 1\nscreenshot %s\nquit\n' "$work/no/such/folder/x.png" > "$work/bad.txt"
set +e
"${xvfb[@]}" "$wildcat" --window 300x400 --seconds 5 --save-dir "$work/bad" --script "$work/bad.txt" 2> "$work/err.txt"
rc=$?
set -e
[ $rc -eq 1 ] || fail "an unwritable screenshot: exit code $rc, expected 1"
grep -q "bad.txt:2: screenshot: cannot write" "$work/err.txt" || fail "an unwritable screenshot: $(cat "$work/err.txt")"
echo "screens: ok"
