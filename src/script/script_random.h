#pragma once
#include <cstddef>

namespace SVM {

// A uniformly chosen index below count (count > 0), from the game's global
// random source (cosmetic choices only; nothing here must repeat for a seed).
std::size_t randomIndex(std::size_t count);

}  // namespace SVM
