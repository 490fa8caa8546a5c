#!/usr/bin/env bash
# The local player walks on "RandomIsland-1234" from the command line: with W
# held from frame 600 to 900 the run ends with the player at least 5 m
# (horizontally) from where the same run without input leaves it, and
# neither run logs an error.
#   player_walk_smoke.sh GAME OUTPUT_DIR
set -u
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
printf '# forward for five seconds\n600 key W down\n900 key W up\n' > "$dir/walk.txt"

# "Local player: position (X, Y, Z), ..." -> "X Z"
position() { sed -n 's/.*Local player: position (\([^,]*\), [^,]*, \([^)]*\)).*/\1 \2/p' <<<"$1"; }

still=$("$game" --headless --map RandomIsland-1234 --frames 1500 --data-dir "$dir/still" 2>&1) || { echo "$still"; exit 1; }
walked=$("$game" --headless --map RandomIsland-1234 --frames 1500 --input "$dir/walk.txt" --data-dir "$dir/walk" 2>&1) ||
  { echo "$walked"; exit 1; }
for out in "$still" "$walked"; do
  if grep -qE '\[error\]|AddressSanitizer|runtime error' <<<"$out"; then echo "$out" | grep -E 'error'; exit 1; fi
done
a=$(position "$still")
b=$(position "$walked")
if [ -z "$a" ] || [ -z "$b" ]; then
  echo "no local player at the end:"; grep -F "Local player" <<<"$still$walked"; exit 1
fi
echo "still at ($a), walked to ($b)"
awk -v a="$a" -v b="$b" 'BEGIN {
  split(a, p, " "); split(b, q, " ");
  d = sqrt((q[1] - p[1]) ^ 2 + (q[2] - p[2]) ^ 2);
  printf "walked %.2f m\n", d;
  exit d >= 5 ? 0 : 1 }'
