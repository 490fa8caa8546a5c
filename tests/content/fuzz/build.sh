#!/usr/bin/env bash
# Builds the catalogue reader fuzzer with clang's libFuzzer, ASan and UBSan.
#   tests/content/fuzz/build.sh          -> build/fuzz/catalogue_fuzz
#   build/fuzz/catalogue_fuzz -runs=1000000 -max_len=8192 -rss_limit_mb=512 \
#       -malloc_limit_mb=64 -dict=tests/content/fuzz/catalogue.dict \
#       build/fuzz/catalogue_corpus tests/content/fuzz/seeds
# Inputs that crashed once are kept in regressions/; the content tests
# replay them (and the seeds) on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out" "$out/catalogue_corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/tests/content" -I/usr/include \
  "$root"/src/content/{catalogue_entries,catalogue_reader,catalogue_filters,catalogue_lists,bundle_names}.cpp \
  "$root"/src/engine/{log,text,files}.cpp "$root"/src/engine/io/{xml_reader,url}.cpp \
  "$root/src/core/game_config.cpp" \
  "$root/tests/content/catalogue_fuzz_body.cpp" "$root/tests/content/fuzz/catalogue_fuzz.cc" \
  -lpugixml -lfmt -o "$out/catalogue_fuzz"
echo "$out/catalogue_fuzz"
