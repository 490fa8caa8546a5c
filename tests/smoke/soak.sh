#!/usr/bin/env bash
# A long headless match: 16 bots a side on a built-in map, each match followed
# by the same one (--same-game). It passes when the
# run logs no error, its resident memory at the end is within 10 MB of that
# at frame 2,000, and the frame loop's CPU time over the last 1,000 frames is
# at most 1.5 times that of frames 1,000 to 2,000 (CPU time, not wall time,
# so a loaded machine does not fail it).
#   soak.sh GAME OUTPUT_DIR [MAP [FRAMES [MODE]]]      (FirstIsland, 20000, TeamDeathMatch)
set -u
game=$1
dir=$2
map=${3:-FirstIsland}
frames=${4:-20000}
mode=${5:-TeamDeathMatch}
rm -rf "$dir" && mkdir -p "$dir"
log="$dir/soak.log"
if ! "$game" --headless --map "$map" --mode "$mode" --bots 16 --same-game --frames "$frames" --stats 1000 \
    --data-dir "$dir/data" >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "soak: the game failed on $map"
  exit 1
fi
if grep -E '\[error\]|AddressSanitizer|runtime error' "$log"; then
  echo "soak: error lines on $map"
  exit 1
fi
# "frame F: resident R KiB, frame loop cpu C s"
awk -v frames="$frames" -v map="$map" '
  /frame [0-9]+: resident [0-9]+ KiB, frame loop cpu/ {
    for (i = 1; i <= NF; i++) {
      if ($i == "frame" && $(i + 1) ~ /^[0-9]+:$/) f = substr($(i + 1), 1, length($(i + 1)) - 1) + 0
      if ($i == "resident") r = $(i + 1)
      if ($i == "cpu") c = $(i + 1)
    }
    rss[f] = r; cpu[f] = c
  }
  END {
    if (!(2000 in rss) || !(frames in rss) || !((frames - 1000) in cpu) || !(1000 in cpu)) {
      print "soak: the stats lines are missing"; exit 1
    }
    grown = (rss[frames] - rss[2000]) / 1024
    early = cpu[2000] - cpu[1000]
    late = cpu[frames] - cpu[frames - 1000]
    printf "soak %s: %d frames, resident %.1f MB at frame 2000, %.1f MB at the end (%+.1f MB); " \
           "frame loop cpu %.3f s for frames 1000-2000, %.3f s for the last 1000 (%.2fx)\n",
           map, frames, rss[2000] / 1024, rss[frames] / 1024, grown, early, late, (early > 0 ? late / early : 0)
    bad = 0
    if (grown > 10 || grown < -10) { print "soak: resident memory moved by more than 10 MB"; bad = 1 }
    if (early <= 0 || late > 1.5 * early) { print "soak: the last frames cost more than 1.5 times the early ones"; bad = 1 }
    exit bad
  }' "$log"
