/*
 * Translates an old item number by using it directly as an index into a fixed table.
 */
#include "survival/old_item_ids.h"

using T = ItemType;

// The position is the old number, so entries must keep their places: 1 is Plank, 5 is Hammer, 34
// is Cn_Bed.
const std::array<ItemType, 36> OldRaftItemTypeConvert::convert = {
    T::None,          T::Plank,           T::Barrel,        T::Scrap,      T::Leaves,
    T::Hammer,        T::WP_Harpoon,      T::Rope,          T::EmptyMug,   T::FishingRod,
    T::Spear,         T::Cn_WaterPurifier, T::Cn_Cooker,    T::Axe,        T::SaltWaterMug,
    T::DrinkableWaterMug, T::Fish,        T::Fish_Cooked,   T::Potato,     T::Potato_Cooked,
    T::Cn_SeedBox,    T::Fish2,           T::Fish2_Cooked,  T::Seeds,      T::Cn_PalmBox,
    T::Crowbar,       T::Nails,           T::Torch,         T::FloatingWoodenBox, T::Cn_Table,
    T::Cn_Bench,      T::Cn_Chair,        T::Cn_StandingTorch, T::Cn_Chest, T::Cn_Bed,
    T::None,
};

std::optional<ItemType> OldRaftItemTypeConvert::oldToNew(int oldId) {
  // Checked before the cast, which would turn a negative number into a huge index. Numbers 0 and
  // 35 pass and give None, which differs from nullopt.
  if (oldId < 0 || oldId >= static_cast<int>(convert.size())) return std::nullopt;
  return convert[static_cast<size_t>(oldId)];
}
