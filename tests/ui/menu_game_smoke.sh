#!/usr/bin/env bash
# From the main menu to a match with the mouse: the clicks set up an offline
# game, log it, and the play scene loads its services (the input controller
# among them). By default "Btn_Play", the deathmatch mode and
# "Btn_StartGame"; given CLICKS (one "frame click Name" a line, "|" between
# lines) and the expected start of the "menu game:" line, those instead.
#   menu_game_smoke.sh GAME OUTPUT_DIR [CLICKS EXPECTED]
set -u
game=$1
dir=$2
clicks=${3:-60 click Btn_Play|90 click Btn_DEATHMATCH|120 click Btn_StartGame}
expected=${4:-menu game: mode Deathmatch on map }
rm -rf "$dir" && mkdir -p "$dir"
tr '|' '\n' <<<"$clicks" > "$dir/clicks.txt"
out=$("$game" --headless --frames 600 --data-dir "$dir/data" --input "$dir/clicks.txt" 2>&1)
rc=$?
if [ $rc -ne 0 ]; then echo "exit code $rc"; echo "$out"; exit 1; fi
game_line=$(grep -n -F "$expected" <<<"$out" | head -1 | cut -d: -f1)
input_line=$(grep -n "ISystem:Load:System_InputController" <<<"$out" | head -1 | cut -d: -f1)
if [ -z "$game_line" ]; then echo "no '$expected' line"; echo "$out"; exit 1; fi
if [ -z "$input_line" ] || [ "$input_line" -lt "$game_line" ]; then
  echo "the play scene's input controller did not load after the game was set up"; echo "$out"; exit 1
fi
if grep -qE "\[error\]|AddressSanitizer|runtime error" <<<"$out"; then echo "errors on the way:"; echo "$out"; exit 1; fi
grep "menu game:" <<<"$out"
exit 0
