#pragma once
// One run of the input-file reader (--input) over any text, shared by the
// fuzz target (fuzz/input_file/) and the replay of its kept inputs: what
// parses is played into a headless engine.

#include <cstddef>
#include <cstdint>

namespace ui_test {

void fuzzInputFile(const uint8_t* data, size_t size);

}  // namespace ui_test
