#pragma once
// Item counts and gold are 32-bit numbers that sums must never wrap.

#include <algorithm>
#include <climits>
#include <cstdint>

// The 64-bit value held to the 32-bit range.
inline int saturateToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
