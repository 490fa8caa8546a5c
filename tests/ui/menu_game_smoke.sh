#!/usr/bin/env bash
# From the main menu to a match with the mouse: clicks on "Btn_Play", the
# deathmatch mode and "Btn_StartGame" set up an offline game, log it, and the
# play scene loads its services (the input controller among them).
#   menu_game_smoke.sh GAME OUTPUT_DIR
set -u
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
printf '60 click Btn_Play\n90 click Btn_DEATHMATCH\n120 click Btn_StartGame\n' > "$dir/clicks.txt"
out=$("$game" --headless --frames 600 --data-dir "$dir/data" --input "$dir/clicks.txt" 2>&1)
rc=$?
if [ $rc -ne 0 ]; then echo "exit code $rc"; echo "$out"; exit 1; fi
game_line=$(grep -n "menu game: mode Deathmatch on map " <<<"$out" | head -1 | cut -d: -f1)
input_line=$(grep -n "ISystem:Load:System_InputController" <<<"$out" | head -1 | cut -d: -f1)
if [ -z "$game_line" ]; then echo "no 'menu game:' line"; echo "$out"; exit 1; fi
if [ -z "$input_line" ] || [ "$input_line" -lt "$game_line" ]; then
  echo "the play scene's input controller did not load after the game was set up"; echo "$out"; exit 1
fi
if grep -qE "\[error\]|AddressSanitizer|runtime error" <<<"$out"; then echo "errors on the way:"; echo "$out"; exit 1; fi
grep "menu game:" <<<"$out"
exit 0
