#!/usr/bin/env bash
# The browser check: builds the web game when needed, then plays it in headless Chromium
# (browser-test.js). Skipped (exit code 77) where the web packages are not installed; .ci/run and
# `scripts/install-deps --web` install them. WILDCAT_WEB_SHOTS=DIR keeps the screenshot.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! scripts/install-deps --web --check; then
  echo "web: skipped: the web packages are not installed (scripts/install-deps --web)"
  exit 77
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The toolchain stand-in for floating-point <charconv> writes and reads numbers as libstdc++ does
# (saves and dumps go through it).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 tests/web/charconv_check.cpp -o "$work/native"
em++ -std=c++20 -O2 -isystem web/include tests/web/charconv_check.cpp -o "$work/web.js" -sSINGLE_FILE=1 -sENVIRONMENT=node
"$work/native" >"$work/native.txt"
node "$work/web.js" >"$work/web.txt"
if ! diff -u "$work/native.txt" "$work/web.txt"; then
  echo "FAIL: web/include/charconv converts numbers differently from the standard library (above)" >&2
  exit 1
fi
echo "web: <charconv> stand-in agrees with libstdc++ ($(wc -l <"$work/native.txt") lines)"

WILDCAT_BUILD_QUIET=1 scripts/build-web
node tests/web/browser-test.js build-web ${WILDCAT_WEB_SHOTS:+--shots "$WILDCAT_WEB_SHOTS"}
