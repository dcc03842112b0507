# Shared helpers for scenario checks: source it from a check that was given the game binary as $1.
set -euo pipefail
WILDCAT=${1:?usage: $0 path/to/wildcat}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SAVE="$WORK/save"
export WILDCAT_NO_BROWSER=1 SDL_AUDIODRIVER=dummy

# Checks run under pipefail, so `cat A B | grep -q ...` fails when grep, matching early, closes the
# pipe while cat still has a file to write. Whether cat is that late depends on how busy the
# machine is, and such a check passed or failed by the run. cat here pauses between files, as it
# would on the busiest machine, so a check of that shape fails every time and can be seen.
cat() {
  if [ $# -lt 2 ] || [[ "$1" == -* ]]; then
    command cat "$@"
    return
  fi
  local file
  for file in "$@"; do
    command cat -- "$file" || return
    sleep 0.05
  done
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# contains FILE TEXT: the file holds the text (the game writes compact JSON, so plain text works).
contains() {
  grep -qF -- "$2" "$1" || fail "$1 does not contain $2"
}

# number FILE KEY: the first number after "KEY": in the file.
number() {
  grep -o "\"$2\":[-0-9.e]*" "$1" | head -1 | cut -d: -f2
}

# mine1_pickup: the script lines that drive the car over Mine1's three drop points, Left, Bottom
# and Right, where the mine throws its goods, so the car sucks up all it threw out.
mine1_pickup() {
  printf 'drive-to Mine1/DropPoints/%s 1 20\n' Left Bottom Right
}

# cash_flow_lines AMOUNT: how many resource-flow lines the run's analytics holds for cash coming
# in from the trade, AMOUNT (as the game writes it, 5.0) a line.
cash_flow_lines() {
  grep -c "\"event\":\"resource_flow\".*\"flow_type\":\"source\".*\"amount\":$1,.*\"reason\":\"progression\"" "$SAVE/analytics.jsonl" || true
}

# pointer_lines: script lines enough to walk a whole tutorial by its pointer alone (each
# follow-pointer waits up to 120 s for the pointer to move on and returns at once when none shows).
pointer_lines() {
  for _ in $(seq 1 40); do echo "follow-pointer 120"; done
}

# play_by_pointers: one run on $SAVE that does nothing but follow the tutorial's pointer, then
# dumps its state to $WORK/state.json.
play_by_pointers() {
  { pointer_lines; echo "dump $WORK/state.json"; echo "quit"; } > "$WORK/script.txt"
  "$WILDCAT" --headless --seconds 900 --save-dir "$SAVE" --script "$WORK/script.txt" 2> "$WORK/err.txt" ||
    fail "the run failed: $(cat "$WORK/err.txt")"
}

# new_game_without_tutorials: $SAVE holds a new game whose tutorials are marked done, for checks
# of other parts of the game that the tutorial's steps would change (its first step refills
# Mine1's tank, and while the car collects the first oil the mine throws to one side only). The
# game is saved at 1.2 s, after the new progress is made and before the level is built.
new_game_without_tutorials() {
  printf 'wait 1.2\nsave\nquit\n' > "$WORK/blank.txt"
  "$WILDCAT" --headless --seconds 3 --save-dir "$SAVE" --script "$WORK/blank.txt" || fail "could not make a new game"
  "$WILDCAT" prefs get Progress --save-dir "$SAVE" |
    sed 's/"IsMainTutorialCompleted":false/"IsMainTutorialCompleted":true/; s/"IsGoldCollectingTutorialCompleted":false/"IsGoldCollectingTutorialCompleted":true/' \
    > "$WORK/blank.json"
  grep -qF '"IsMainTutorialCompleted":true' "$WORK/blank.json" || fail "the new game has no tutorial record: $(cat "$WORK/blank.json")"
  "$WILDCAT" prefs set Progress "$(cat "$WORK/blank.json")" --save-dir "$SAVE"
  rm -f "$SAVE/analytics.jsonl"
}
