#!/usr/bin/env bash
# Takes a screenshot of the main menu under a private Xvfb and checks that a
# PNG was written. Skips (exit 77) when no display can be started.
#   screenshot_smoke.sh GAME OUTPUT_DIR
set -u
game=$1
out=$2
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (scripts/setup installs it)"
  exit 77
fi
mkdir -p "$out"
rm -f "$out/menu.png"
fifo=$(mktemp -u "$out/display.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
number=""
read -r -t 20 number <"$fifo" || true
if [ -z "$number" ]; then
  echo "SKIP: Xvfb did not start within 20 s"
  exit 77
fi
# Mesa's drivers keep allocations for the life of the process, and once they are
# unloaded the leak report cannot name them; the headless smoke runs check the
# game's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
DISPLAY=":$number" "$game" --screenshot "$out/menu.png" --frames 5 --data-dir "$out/data"
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: the game exited with $status"
  exit 1
fi
if [ ! -s "$out/menu.png" ] || [ "$(head -c 4 "$out/menu.png" | od -An -tx1 | tr -d ' \n')" != "89504e47" ]; then
  echo "FAIL: no PNG was written to $out/menu.png"
  exit 1
fi
echo "screenshot of the main menu: $(stat -c %s "$out/menu.png") bytes"
