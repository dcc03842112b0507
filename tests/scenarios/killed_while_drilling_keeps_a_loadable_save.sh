#!/usr/bin/env bash
# The game killed (SIGKILL) while the drill is breaking ground, just after the level's periodic save
# has stored broken parts: the save it leaves loads without a repair or an unreadable note, and the
# mine's interior is built without every part that save names.
source "$(dirname "$0")/common.bash"

# ids FILE: how many broken part ids the first mine record of a saved progress lists.
ids() { { grep -o '"DestroyedGroundBlocksIds":\[[0-9,]*\]' "$1" || true; } | head -1 | { grep -o '[0-9]\+' || true; } | wc -l; }

cat > "$WORK/drill.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 2.6
wait 0.6
tap Toggle
wait 1.2
drag DragArea 0 -300 120
SCRIPT
"$WILDCAT" --headless --seconds 400 --save-dir "$SAVE" --script "$WORK/drill.txt" 2> "$WORK/err1.txt" &
game=$!
stored=0
for _ in $(seq 600); do
  if "$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/progress.json" 2> /dev/null; then
    stored=$(ids "$WORK/progress.json")
    [ "$stored" -gt 0 ] && break
  fi
  kill -0 "$game" 2> /dev/null || fail "the game ended before it saved a broken part: $(cat "$WORK/err1.txt")"
  sleep 0.1
done
kill -KILL "$game"
wait "$game" 2> /dev/null || true
[ "$stored" -gt 0 ] || fail "no save listed a broken part"

cat > "$WORK/again.txt" <<SCRIPT
drive-to Mine1/Entrance
wait 2.6
dump $WORK/again.json
quit
SCRIPT
"$WILDCAT" --headless --seconds 60 --save-dir "$SAVE" --script "$WORK/again.txt" 2> "$WORK/err2.txt" \
  || fail "the run after the kill failed: $(cat "$WORK/err2.txt")"
grep -qiE 'unreadable|repair' "$WORK/err2.txt" && fail "the save left by the kill needed mending: $(cat "$WORK/err2.txt")"
"$WILDCAT" prefs get Progress --save-dir "$SAVE" > "$WORK/loaded.json" || fail "nothing saved"
loaded=$(ids "$WORK/loaded.json")
[ "$loaded" -ge "$stored" ] || fail "the stored broken parts went from $stored to $loaded"
# A new game's Mine1 for comparison: the interior as its template makes it.
sed "s|$WORK/again.json|$WORK/fresh.json|" "$WORK/again.txt" > "$WORK/fresh.txt"
"$WILDCAT" --headless --seconds 60 --save-dir "$WORK/fresh" --script "$WORK/fresh.txt" 2> /dev/null || fail "the fresh run failed"
parts=$(grep -o '"Mine1":{"parts":[0-9]*' "$WORK/again.json" | grep -o '[0-9]*$')
total=$(grep -o '"Mine1":{"parts":[0-9]*' "$WORK/fresh.json" | grep -o '[0-9]*$')
[ "$parts" -eq $((total - loaded)) ] || fail "the interior has $parts parts; $total less the $loaded stored broken is $((total - loaded))"
echo ok
