#pragma once
// One run of the catalogue reader over any text, shared by the libFuzzer
// target (fuzz/catalogue/) and the tests that replay its inputs.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content_test {

void fuzzCatalogueText(std::string_view text);
inline void fuzzCatalogueBytes(const uint8_t* data, size_t size) {
  fuzzCatalogueText(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace content_test
