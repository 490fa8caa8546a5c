#include "script/script_random.h"

#include "engine/random.h"

namespace SVM {

// Script-side random choices use the engine's shared generator, so tests that
// seed it get repeatable scripts.
std::size_t randomIndex(std::size_t count) {
  if (count == 0) return 0;
  return static_cast<std::size_t>(eng::random().rangeInt(0, static_cast<int>(count)));
}

}  // namespace SVM
