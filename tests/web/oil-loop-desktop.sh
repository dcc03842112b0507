#!/usr/bin/env bash
# The browser check's oil loop (oil-loop.txt) played by the desktop program, headless, judged by
# the same oil-loop.js: when the page fails a step this passes, the fault is the browser build's.
# $1: the wildcat program. Skipped (exit code 77) without node, which the judgement runs on.
set -euo pipefail
WILDCAT=$(realpath "${1:?usage: $0 path/to/wildcat}")
here=$(cd "$(dirname "$0")" && pwd)
command -v node >/dev/null || { echo "oil loop: skipped: no node (scripts/install-deps --web)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat "$here/oil-loop.txt"; echo quit; } >"$work/script.txt"
# `dump NAME` writes NAME in the working folder, where the judgement reads it.
(cd "$work" && WILDCAT_NO_BROWSER=1 SDL_AUDIODRIVER=dummy "$WILDCAT" --headless --seed 1 --seconds 200 --save-dir save --script script.txt) ||
  { echo "FAIL: the desktop program could not play the oil loop" >&2; exit 1; }
node "$here/oil-loop.js" "$work"
