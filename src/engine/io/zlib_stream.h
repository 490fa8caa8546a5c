#pragma once
// zlib (RFC 1950) streams. Inflation has an output cap: a stream that would
// grow past it is refused before the memory is taken.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

// The inflated bytes, or nothing (logged) for a damaged, truncated or oversized stream.
std::optional<std::vector<uint8_t>> inflateZlib(const uint8_t* data, size_t size, size_t maxOutput);
std::vector<uint8_t> deflateZlib(const uint8_t* data, size_t size, int level = 6);

}  // namespace eng
