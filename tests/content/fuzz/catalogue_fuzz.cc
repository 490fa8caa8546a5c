// libFuzzer entry for the catalogue reader (document, entries, filters,
// queries). Built by tests/content/fuzz/build.sh (clang); not part of the
// CMake build.

#include "catalogue_fuzz_body.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  content_test::fuzzCatalogueText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
