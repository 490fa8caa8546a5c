#pragma once
// Stand-ins for the survival services (the item table, crafting, the
// inventory, gold, building and constructions, the item windows and the
// upgrades) and the characters' garage, for the tests of the layers below
// them that boot the game's scenes: they load and release the same additive
// scenes and do nothing else. A test that links those layers declares the
// real classes, which take these stand-ins' places.

#include "core/placeholder_services.h"
#include "core/system_classes.h"

namespace game_test {

PLACEHOLDER_SERVICE(System_Items, SystemGroup::Default);
PLACEHOLDER_SERVICE(System_Crafting, SystemGroup::Default);
PLACEHOLDER_SERVICE(System_Inventory, SystemGroup::Game);
PLACEHOLDER_SERVICE(System_Gold, SystemGroup::Game, "Additive_UIGold");
PLACEHOLDER_SERVICE(System_Building, SystemGroup::Game, "Additive_BuildingSystem");
PLACEHOLDER_SERVICE(System_Constructing, SystemGroup::Game, "Additive_ConstructingSystem");
PLACEHOLDER_SERVICE(System_UIItems, SystemGroup::Game, "Additive_UIItems");
PLACEHOLDER_SERVICE(System_Upgrades, SystemGroup::Game, "Additive_Upgrades");
PLACEHOLDER_SERVICE(System_Garage, SystemGroup::Game, "Additive_Garage_QX");

inline void declareSurvivalStandIns() {
  SystemClasses::DeclarePlaceholder<System_Items>();
  SystemClasses::DeclarePlaceholder<System_Crafting>();
  SystemClasses::DeclarePlaceholder<System_Inventory>();
  SystemClasses::DeclarePlaceholder<System_Gold>();
  SystemClasses::DeclarePlaceholder<System_Building>();
  SystemClasses::DeclarePlaceholder<System_Constructing>();
  SystemClasses::DeclarePlaceholder<System_UIItems>();
  SystemClasses::DeclarePlaceholder<System_Upgrades>();
  SystemClasses::DeclarePlaceholder<System_Garage>();
}

}  // namespace game_test
