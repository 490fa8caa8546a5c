// libFuzzer entry for the script parser and expression evaluator.
// Built by tests/script/fuzz/build.sh (clang); not part of the CMake build.

#include "parser_fuzz_body.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  script_test::fuzzScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
