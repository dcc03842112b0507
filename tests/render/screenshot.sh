#!/usr/bin/env bash
# --screenshot end to end: $1 is the wildcat binary, $2 render_tests (its --png-check mode).
#  1. the render sandbox as the first scene, in a window under xvfb: a PNG that is a picture;
#  2. the game as it ships: a readable PNG of the window's size (what it shows is the game's business);
#  3. headless: refused before the run (exit code 2) with a message that says why; no PNG.
set -euo pipefail
wildcat="$1"
check="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
assets="$(cd ../../assets && pwd)"
xvfb=(xvfb-run -a -s "-screen 0 1080x1920x24")

# A copy of the assets whose first scene is the sandbox (the real resources are linked, not copied).
mkdir -p "$work/assets/Scenes"
ln -s "$assets/Resources" "$work/assets/Resources"
cp "$assets/Scenes/RenderSandbox.json" "$work/assets/Scenes/Initial.json"

"${xvfb[@]}" "$wildcat" --assets "$work/assets" --save-dir "$work/save1" --seconds 2 --screenshot "$work/sandbox.png"
test -s "$work/sandbox.png" || { echo "screenshot: no PNG written for the sandbox" >&2; exit 1; }
"$check" --png-check "$work/sandbox.png"

"${xvfb[@]}" "$wildcat" --save-dir "$work/save2" --seconds 2 --screenshot "$work/game.png"
"$check" --png-check "$work/game.png" --allow-flat | tee "$work/game.txt"
grep -q " is 540x960 " "$work/game.txt" || { echo "screenshot: the game's PNG is not the window's 540x960" >&2; exit 1; }

set +e
"$wildcat" --headless --save-dir "$work/save3" --seconds 0.5 --screenshot "$work/headless.png" 2> "$work/headless.err"
rc=$?
set -e
[ $rc -eq 2 ] || { echo "screenshot: --screenshot with --headless gave exit code $rc, not 2 (a usage error)" >&2; exit 1; }
grep -q "needs a window" "$work/headless.err" || { echo "screenshot: a headless run did not say why there is no PNG" >&2; cat "$work/headless.err" >&2; exit 1; }
test ! -e "$work/headless.png" || { echo "screenshot: a headless run wrote a PNG" >&2; exit 1; }
echo "screenshot: ok"
