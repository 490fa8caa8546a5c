#pragma once
// One run of the catalogue reader over any text, shared by the libFuzzer
// target (fuzz/) and the tests that replay its inputs.

#include <string_view>

namespace content_test {

void fuzzCatalogueText(std::string_view text);

}  // namespace content_test
