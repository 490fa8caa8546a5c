#include "script/script_random.h"

#include <random>

namespace SVM {

std::size_t randomIndex(std::size_t count) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace SVM
