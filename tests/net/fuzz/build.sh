#!/usr/bin/env bash
# Builds the game-state fuzzer with clang's libFuzzer, ASan and UBSan, in its
# own build folder (every library of the net layer and below is compiled for
# the fuzzer).
#   tests/net/fuzz/build.sh          -> build/fuzz-net/tests/net/fuzz/game_state_fuzz
#   build/fuzz-net/tests/net/fuzz/game_state_fuzz -runs=1000000 -max_len=4096 \
#       -rss_limit_mb=1024 -malloc_limit_mb=64 build/fuzz-net/corpus tests/net/fuzz/seeds
# Inputs that crashed once are kept in regressions/; the net tests replay
# them (and the seeds) on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
out="$root/build/fuzz-net"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_FUZZ=ON -DGAME_TESTS=OFF -DGAME_BENCH=OFF >/dev/null
cmake --build "$out" -j"${JOBS:-3}" --target game_state_fuzz
mkdir -p "$out/corpus"
echo "$out/tests/net/fuzz/game_state_fuzz"
