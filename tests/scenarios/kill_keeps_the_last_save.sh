#!/usr/bin/env bash
# Crash safety: the game is killed (kill -9) at a random moment of scripted play, again and again,
# and no save is ever lost or torn: each start reads exactly the last progress the killed run
# wrote, or the one it was writing when the kill came if that write had reached the disk.
#
# What each run wrote comes from its --store-log (a line before and after every write, on its way
# to the disk before the write goes on); what the next start read is the first "read Progress"
# line of its own log. A run killed before it read anything leaves the question to the next one.
# WILDCAT_KILLS (default 100) kills, spread over WILDCAT_KILL_CHAINS (default 4) save folders
# played side by side; docs/PERFORMANCE.md (Crash safety) has the longer run.
source "$(dirname "$0")/common.bash"
KILLS=${WILDCAT_KILLS:-100}
CHAINS=${WILDCAT_KILL_CHAINS:-4}
MAX_DELAY_MS=${WILDCAT_KILL_MAX_DELAY_MS:-1500}

# Play that saves every few seconds of game time: cash changes before each save, so no two saves
# write the same text, and the level's own 3 s saver writes in between.
{
  for i in $(seq 1 400); do
    printf 'give cash 7\nstick 1 0\nwait 0.3\nsave\nstick -1 0\nwait 0.3\nrelease\nwait 0.4\n'
  done
} > "$WORK/play.txt"

# The Progress texts a log shows: the last one written in full, and one still being written at
# the end (empty when none). Texts stay as the log escapes them.
last_written() { awk -F'\t' '$2 == "Progress" && $1 == "writing" { w = $3 } $2 == "Progress" && $1 == "written" { d = w } END { print d }' "$1"; }
under_way() { awk -F'\t' '$2 == "Progress" && $1 == "writing" { w = $3; p = 1 } $2 == "Progress" && ($1 == "written" || $1 == "write-failed") { p = 0 } END { if (p) print w }' "$1"; }
first_read() { awk -F'\t' '$1 == "read" && $2 == "Progress" { print $3; found = 1; exit } END { if (!found) print "-" }' "$1"; }
shorten() { printf '%s' "$1" | grep -o '"CashCount":[0-9]*' | head -1; }

chain() {
  local c=$1 n=$2 dir="$WORK/chain$1"
  mkdir -p "$dir"
  # What the store may hold now: "missing" before any save; after a kill during a write, either.
  local -a may=("missing")
  local i read done pending ok m saves=0 midwrite=0 checked=0
  for ((i = 1; i <= n + 1; i++)); do
    local log="$dir/log$i"
    : > "$log"  # a run killed before it opened the store leaves it empty
    if ((i <= n)); then
      "$WILDCAT" --headless --seconds 100000 --save-dir "$dir/save" --script "$WORK/play.txt" --store-log "$log" 2> "$dir/err$i" &
      local pid=$!
      sleep "$(awk -v r="$RANDOM$RANDOM" -v m="$MAX_DELAY_MS" 'BEGIN { printf "%.3f", (20 + r % m) / 1000 }')"
      kill -KILL "$pid" 2> /dev/null || true
      wait "$pid" 2> /dev/null || true
    else
      # The last start is not killed: it reads the progress (after the first second) and ends.
      "$WILDCAT" --headless --frames 45 --save-dir "$dir/save" --store-log "$log" 2> "$dir/err$i" ||
        fail "chain $c: the start after the last kill failed: $(cat "$dir/err$i")"
    fi
    if grep -E 'save\.(unreadable|repaired|read_failed)|settings\.repaired|database disk image is malformed' "$dir/err$i" >&2; then
      fail "chain $c, start $i: the store was damaged"
    fi
    read=$(first_read "$log")
    if [ "$read" != "-" ]; then
      ok=0
      for m in "${may[@]}"; do [ "$read" = "$m" ] && ok=1; done
      if [ $ok -eq 0 ]; then
        echo "chain $c, start $i read $(shorten "$read"), the killed run before it left one of:" >&2
        for m in "${may[@]}"; do echo "  $(shorten "$m") (${#m} bytes)" >&2; done
        fail "a save was lost or torn"
      fi
      may=("$read")
      checked=$((checked + 1))
    fi
    done=$(last_written "$log")
    pending=$(under_way "$log")
    saves=$((saves + $(awk -F'\t' '$1 == "written" && $2 == "Progress"' "$log" | wc -l)))
    [ -n "$pending" ] && midwrite=$((midwrite + 1))
    if [ -n "$done" ] || [ -n "$pending" ]; then
      may=()
      [ -n "$done" ] && may+=("$done")
      [ -n "$pending" ] && may+=("$pending")
      # Killed during its first write: the text read at the start is still possible.
      [ -z "$done" ] && [ "$read" != "-" ] && may+=("$read")
    fi
    [ $i -gt 2 ] && rm -f "$dir/log$((i - 2))" "$dir/err$((i - 2))"
  done
  [ "$read" != "-" ] || fail "chain $c: the last start read no progress"
  echo "$saves $midwrite $checked" > "$dir/counts"
}

per=$(((KILLS + CHAINS - 1) / CHAINS))
pids=()
for ((c = 1; c <= CHAINS; c++)); do
  chain "$c" "$per" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ $status -eq 0 ] || fail "see above"
read -r saves midwrite checked <<< "$(cat "$WORK"/chain*/counts | awk '{ s += $1; m += $2; c += $3 } END { print s, m, c }')"
echo "ok: $((per * CHAINS)) kills ($midwrite during a write), $saves saves written, $checked starts checked what they read: each read the last save made"
