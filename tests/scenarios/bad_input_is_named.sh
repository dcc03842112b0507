#!/usr/bin/env bash
# Unknown flags, malformed values and malformed script lines stop before the game starts, with a
# message that names them and exit code 2; the player's data is untouched.
source "$(dirname "$0")/common.bash"
expect_usage_error() {
  local what=$1 needle=$2
  shift 2
  set +e
  "$WILDCAT" "$@" > "$WORK/out.txt" 2> "$WORK/err.txt"
  local rc=$?
  set -e
  [ $rc -eq 2 ] || fail "$what: exit code $rc, expected 2"
  grep -qF -- "$needle" "$WORK/err.txt" || fail "$what: message does not name '$needle': $(cat "$WORK/err.txt")"
}
expect_usage_error "unknown flag" "--fly" --headless --fly --save-dir "$SAVE"
expect_usage_error "malformed value" "--seconds" --headless --seconds soon --save-dir "$SAVE"
# Numbers that would run forever or make game time NaN, and a flag that lost its value.
expect_usage_error "seconds nan" '--seconds needs a number of seconds from 0 to 1000000, not "nan"' \
  --headless --seconds nan --save-dir "$SAVE"
expect_usage_error "fixed-dt nan" '--fixed-dt needs a frame time in seconds from 0.0001 to 1, not "nan"' \
  --headless --fixed-dt nan --seconds 1 --save-dir "$SAVE"
expect_usage_error "negative seed" '--seed needs a whole number from 0 to 18446744073709551615, not "-1"' \
  --headless --seed -1 --save-dir "$SAVE"
expect_usage_error "value missing" '--dump-state needs a value (--dump-state FILE), but "--seconds" follows it' \
  --headless --dump-state --seconds 1 --save-dir "$SAVE"
expect_usage_error "screenshot headless" "--screenshot needs a window" --headless --screenshot "$WORK/x.png" --save-dir "$SAVE"
expect_usage_error "prefs verb" 'prefs knows get, set and delete, not "frob"' prefs frob X --save-dir "$SAVE"
# Scripts: an endless one, control characters, an enormous line.
expect_usage_error "endless script" "/dev/zero:1: the line is longer than 4096 bytes" --headless --script /dev/zero --save-dir "$SAVE"
printf 'wait 1\n\033]0;owned\007\n' > "$WORK/escape.txt"
expect_usage_error "control characters" 'escape.txt:2: unknown command "\x1b]0;owned\x07"' --headless --script "$WORK/escape.txt" --save-dir "$SAVE"
grep -q $'\033' "$WORK/err.txt" && fail "a raw escape character reached the terminal"
head -c 50000000 /dev/zero | tr '\0' 'w' > "$WORK/huge.txt"
expect_usage_error "a 50 MB line" "huge.txt:1: the line is longer than 4096 bytes" --headless --script "$WORK/huge.txt" --save-dir "$SAVE"
[ "$(wc -c < "$WORK/err.txt")" -lt 500 ] || fail "a 50 MB line gave $(wc -c < "$WORK/err.txt") bytes of messages"
printf 'wait 1\n# a comment\nwait two\n' > "$WORK/bad1.txt"
expect_usage_error "bad number" "bad1.txt:3" --headless --script "$WORK/bad1.txt" --save-dir "$SAVE"
printf 'wait 1\njump\n' > "$WORK/bad2.txt"
expect_usage_error "unknown command" "bad2.txt:2: unknown command \"jump\"" --headless --script "$WORK/bad2.txt" --save-dir "$SAVE"
[ ! -e "$SAVE/prefs.sqlite3" ] || fail "a refused run must not create a save"

# A script saved with a byte-order mark runs.
printf '\xef\xbb\xbfwait 0.5\nquit\n' > "$WORK/bom.txt"
"$WILDCAT" --headless --seconds 2 --script "$WORK/bom.txt" --save-dir "$WORK/bom-save" 2> "$WORK/err.txt" \
  || fail "a script with a byte-order mark: $(cat "$WORK/err.txt")"

# Saving before the game has started is a run-time failure with a clear reason, not a crash.
printf 'save\n' > "$WORK/early.txt"
set +e
"$WILDCAT" --headless --seconds 1 --script "$WORK/early.txt" --save-dir "$SAVE" 2> "$WORK/err.txt"
rc=$?
set -e
[ $rc -eq 1 ] || fail "early save: exit code $rc, expected 1"
grep -qF "early.txt:1: save:" "$WORK/err.txt" || fail "early save: $(cat "$WORK/err.txt")"

# prefs subcommands
"$WILDCAT" prefs set Greeting "it's \"quoted\"" --save-dir "$SAVE"
[ "$("$WILDCAT" prefs get Greeting --save-dir "$SAVE")" = "it's \"quoted\"" ] || fail "prefs round trip"
"$WILDCAT" prefs delete Greeting --save-dir "$SAVE"
set +e
"$WILDCAT" prefs get Greeting --save-dir "$SAVE" 2>/dev/null
rc=$?
set -e
[ $rc -eq 1 ] || fail "a missing key is exit code 1"
echo ok
