#pragma once
// Base saves of format version 2 and older number their items differently;
// this table turns such an old item number into today's item type.

#include "core/game_types.h"

#include <array>
#include <optional>

struct OldRaftItemTypeConvert {
  static const std::array<ItemType, 36> convert;
  // The item type of an old number; none for a number outside 0..35.
  static std::optional<ItemType> oldToNew(int oldId);
};
