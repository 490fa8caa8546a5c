#pragma once
// One run of the base-save readers over any bytes, shared by the fuzz target
// (fuzz/) and the tests that replay its inputs: the whole-file parser and the
// header reader; what parses is written in the current layout, and that
// must parse and write back to the very same bytes.

#include <cstddef>
#include <cstdint>

namespace survival_test {

void fuzzBaseSave(const uint8_t* data, size_t size);

}  // namespace survival_test
