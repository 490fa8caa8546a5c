#pragma once
// Crafting: the eleven recipes that turn raw materials into tools and
// materials, one item at a time. The ingredients leave the inventory and the
// made item is added to it; a recipe also prices the item it makes.

#include "core/game_types.h"
#include "core/system.h"

#include <vector>

struct CraftableDef {
  ItemType createdType = ItemType::None;
  std::vector<ItemType> reqTypes;
  std::vector<int> reqCnts;
};

class System_Crafting : public ISystem {
  ENG_TYPE(System_Crafting, ISystem)

 public:
  static inline System_Crafting* singleton = nullptr;

  std::vector<CraftableDef> defs;

  // The first recipe that makes the type; null when none does.
  const CraftableDef* FindDefForItem(ItemType t) const;
  bool CanCraft(ItemType t) const;
  // Takes the ingredients and adds one made item. Refused, with a toast and
  // nothing changed, without a recipe, without the ingredients, or when the
  // inventory would have no place for the made item.
  bool CraftItem(ItemType t);

  void Load() override;
  void Unload() override;
};
