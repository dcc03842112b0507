#!/usr/bin/env bash
# Store faults: reading creates nothing and tells a failure from a missing key; a file that is not
# a database is moved aside whole; a save that a lock blocks fails the script with the reason.
source "$(dirname "$0")/common.bash"
expect_failure() {  # WHAT NEEDLE COMMAND...: exit code 1 and the needle on stderr
  local what=$1 needle=$2
  shift 2
  set +e
  "$@" > "$WORK/out.txt" 2> "$WORK/err.txt"
  local rc=$?
  set -e
  [ $rc -eq 1 ] || fail "$what: exit code $rc, expected 1 ($(cat "$WORK/err.txt"))"
  grep -qF -- "$needle" "$WORK/err.txt" || fail "$what: stderr does not say '$needle': $(cat "$WORK/err.txt")"
}

# Reading a folder that does not exist says there is no value, and creates nothing.
expect_failure "get from nowhere" "no value" "$WILDCAT" prefs get Progress --save-dir "$WORK/nowhere"
[ ! -e "$WORK/nowhere" ] || fail "prefs get created $WORK/nowhere"

# A damaged page is a read error with the store's reason, not "no value".
"$WILDCAT" prefs set Progress "$(head -c 6000 /dev/zero | tr '\0' p)" --save-dir "$SAVE"
cp "$SAVE/prefs.sqlite3" "$WORK/sound.sqlite3"
printf '%8192s' | tr ' ' '\245' | dd of="$SAVE/prefs.sqlite3" bs=1 seek=4096 conv=notrunc status=none
expect_failure "get from a damaged store" "damaged" "$WILDCAT" prefs get Progress --save-dir "$SAVE"
grep -qF "no value" "$WORK/err.txt" && fail "a read error reported as a missing value"
rm -f "$SAVE"/prefs.sqlite3*

# A file that is not a database: reading leaves it alone, a run moves it aside whole.
mkdir -p "$SAVE"
printf 'my notes, not a database' > "$SAVE/prefs.sqlite3"
expect_failure "get from a non-database" "not a database" "$WILDCAT" prefs get Progress --save-dir "$SAVE"
[ "$(cat "$SAVE/prefs.sqlite3")" = "my notes, not a database" ] || fail "prefs get changed the file"
"$WILDCAT" --headless --seconds 2 --save-dir "$SAVE" 2> "$WORK/err.txt" || fail "the run failed: $(cat "$WORK/err.txt")"
grep -qF "moved aside whole" "$WORK/err.txt" || fail "no note of the move: $(cat "$WORK/err.txt")"
aside=$(ls "$SAVE" | grep '^prefs\.sqlite3\.unreadable-' || true)
[ -n "$aside" ] && [ "$(cat "$SAVE/$aside")" = "my notes, not a database" ] || fail "the file was not kept whole: $(ls "$SAVE")"

# A save blocked by another program's lock fails the script, with the reason.
"$WILDCAT" prefs set seed 1 --save-dir "$SAVE"
mkfifo "$WORK/hold"
sqlite3 "$SAVE/prefs.sqlite3" < "$WORK/hold" &
holder=$!
exec 3> "$WORK/hold"
echo "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 'x');" >&3
for _ in $(seq 50); do "$WILDCAT" prefs set probe 1 --save-dir "$SAVE" 2> /dev/null || break; sleep 0.1; done
printf 'wait 2\nsave\nquit\n' > "$WORK/save.txt"
expect_failure "a blocked save" "save: " "$WILDCAT" --headless --seconds 5 --save-dir "$SAVE" --script "$WORK/save.txt"
grep -qF "locked" "$WORK/err.txt" || fail "the reason is not given: $(cat "$WORK/err.txt")"
echo "COMMIT;" >&3
exec 3>&-
wait "$holder"
"$WILDCAT" --headless --seconds 5 --save-dir "$SAVE" --script "$WORK/save.txt" 2> "$WORK/err.txt" \
  || fail "the save after the lock was released failed: $(cat "$WORK/err.txt")"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > /dev/null || fail "nothing saved"
echo ok
