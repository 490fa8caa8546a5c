/*
 * Gives each distinct local name a slot number equal to its position in names_, which stays valid
 * as more names are added.
 */
#include "script/local_slots.h"

namespace SVM {

std::uint32_t FunctionLocals::add(std::string_view name) {
  const std::uint32_t found = find(name);
  if (found != kNoSlot) return found;
  const auto slot = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  // The twelfth name enters all twelve into the index and later ones add only themselves, so
  // index_ is complete whenever find uses it.
  if (names_.size() == kIndexFrom) {
    for (std::uint32_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], i);
  } else if (names_.size() > kIndexFrom) {
    index_.emplace(names_.back(), slot);
  }
  return slot;
}

std::uint32_t FunctionLocals::find(std::string_view name) const {
  if (names_.size() >= kIndexFrom) {
    const auto it = index_.find(name);
    return it == index_.end() ? kNoSlot : it->second;
  }
  for (std::uint32_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return i;
  }
  return kNoSlot;
}

}  // namespace SVM
