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
WILDCAT_BUILD_QUIET=1 scripts/build-web
exec node tests/web/browser-test.js build-web ${WILDCAT_WEB_SHOTS:+--shots "$WILDCAT_WEB_SHOTS"}
