#pragma once
// The fixed 256-entry permutation that hashes lattice points of the gradient
// noise. It is part of the seed contract: changing one entry changes every
// island.

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 256> kGradientPermutation;
