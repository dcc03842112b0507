# Shared helpers for scenario checks: source it from a check that was given the game binary as $1.
set -euo pipefail
WILDCAT=${1:?usage: $0 path/to/wildcat}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SAVE="$WORK/save"
export WILDCAT_NO_BROWSER=1 SDL_AUDIODRIVER=dummy

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# contains FILE TEXT: the file holds the text (the game writes compact JSON, so plain text works).
contains() {
  grep -qF -- "$2" "$1" || fail "$1 does not contain $2"
}
