#!/usr/bin/env bash
# Builds the script parser fuzzer with clang's libFuzzer, ASan and UBSan.
#   tests/script/fuzz/build.sh            -> build/fuzz/script_parser_fuzz
#   build/fuzz/script_parser_fuzz -runs=200000 -max_len=4096 \
#       -close_fd_mask=1 tests/script/fuzz/regressions
# Inputs that crashed once are kept in regressions/; the script tests
# replay them on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/tests/script" -I/usr/include \
  "$root"/src/script/*.cpp "$root/src/engine/log.cpp" \
  "$root/tests/script/parser_fuzz_body.cpp" "$root/tests/script/fuzz/script_parser_fuzz.cc" \
  -lfmt -o "$out/script_parser_fuzz"
echo "$out/script_parser_fuzz"
