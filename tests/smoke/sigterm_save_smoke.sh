#!/usr/bin/env bash
# SIGTERM in the middle of a survival base game: the game leaves its frame
# loop, quits as on any other quit (exit 0, no error), saves the base and its
# map picture on the way out, and the next run loads that base.
#   sigterm_save_smoke.sh GAME OUTPUT_DIR
set -u
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
log="$dir/run.log"
fail() { tail -n 40 "$log"; echo "sigterm smoke: $1"; exit 1; }
# The log exists before tail opens it: tail gives up on a missing file, and the
# signal would then come before the game could take it.
: >"$log"
"$game" --headless --map RandomIsland-1234 --save base1 --frames 1000000 --data-dir "$dir/data" >>"$log" 2>&1 &
pid=$!
# Waits for the island to be played on (or for the game to end early).
if ! timeout 600 tail -n +1 -f --pid=$pid "$log" | grep -q -m1 'World state: Ready'; then
  kill -KILL $pid 2>/dev/null
  fail "the world was never ready"
fi
kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status after SIGTERM"
grep -q 'quit signal: the game shuts down' "$log" || fail "the signal was not taken as a quit"
sed -n '/quit signal: the game shuts down/,$p' "$log" | grep -q 'Successfully saved [0-9]* bytes to base1.sv2' ||
  fail "the base was not saved on the way out"
grep -q 'map picture written: base1.jpg' "$log" || fail "no map picture"
if grep -E '\[error\]|AddressSanitizer|runtime error' "$log"; then fail "error lines"; fi
again=$("$game" --headless --save base1 --frames 300 --data-dir "$dir/data" 2>&1) || { echo "$again" | tail -n 20; exit 1; }
grep -q 'LoadMapAndSaveCurName: Loaded base1' <<<"$again" || { echo "$again" | tail -n 20; echo "sigterm smoke: the saved base does not load"; exit 1; }
echo "sigterm smoke: saved on SIGTERM and loaded again"
