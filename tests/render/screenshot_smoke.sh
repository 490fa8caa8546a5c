#!/usr/bin/env bash
# Takes a screenshot under a private Xvfb and checks that a PNG was written,
# then runs CHECK (if given) with the picture's path as its last argument.
# Without GAME_ARGS the game draws the main menu for 5 frames. Skips (exit 77)
# when no display can be started.
#   screenshot_smoke.sh GAME OUTPUT_DIR [GAME_ARGS...] [-- CHECK...]
set -u
game=$1
out=$2
shift 2
game_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do game_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
check=("$@")
[ ${#game_args[@]} -eq 0 ] && game_args=(--frames 5)
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (scripts/setup installs it)"
  exit 77
fi
mkdir -p "$out"
shot="$out/shot.png"
rm -f "$shot"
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
DISPLAY=":$number" "$game" --screenshot "$shot" "${game_args[@]}" --data-dir "$out/data"
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: the game exited with $status"
  exit 1
fi
if [ ! -s "$shot" ] || [ "$(head -c 4 "$shot" | od -An -tx1 | tr -d ' \n')" != "89504e47" ]; then
  echo "FAIL: no PNG was written to $shot"
  exit 1
fi
echo "screenshot: $(stat -c %s "$shot") bytes"
[ ${#check[@]} -eq 0 ] || "${check[@]}" "$shot"
