#!/usr/bin/env bash
# The game's --input option: a malformed line stops the game before its first
# frame with "input FILE:LINE: ..." and exit code 2; a good file plays through.
set -u
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
printf '# walk forward\n600 key W down\n900 key W upp\n' > "$dir/moves.txt"
out=$("$game" --headless --frames 5 --data-dir "$dir/data" --input "$dir/moves.txt" 2>&1)
rc=$?
if [ $rc -ne 2 ]; then echo "exit code $rc, wanted 2"; echo "$out"; exit 1; fi
if ! grep -qF "input $dir/moves.txt:3: expected down or up after the key, not \"upp\"" <<<"$out"; then
  echo "no line-numbered error:"; echo "$out"; exit 1
fi
if grep -qF "ISystem:Load" <<<"$out"; then echo "a frame ran before the refusal"; exit 1; fi

printf '0 key W down\n2 click NoSuchButton\n3 key W up\n' > "$dir/ok.txt"
out=$("$game" --headless --frames 5 --data-dir "$dir/data" --input "$dir/ok.txt" 2>&1)
rc=$?
if [ $rc -ne 0 ]; then echo "a good file ended with exit code $rc"; echo "$out"; exit 1; fi
if ! grep -qF "input $dir/ok.txt:2: no active UI object is named \"NoSuchButton\"" <<<"$out"; then
  echo "the missing button was not reported:"; echo "$out"; exit 1
fi
exit 0
