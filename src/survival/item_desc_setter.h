#pragma once
// A content package's pickup brings the item entry of its type: the setter
// stores it in the item table unless the type already has one (a package
// never overrides an entry), and keeps trying every 0.1 to 0.25 s while the
// table's service is not loaded yet. Also the scene's item icons.

#include "core/game_types.h"

#include "engine/object.h"

#include <memory>
#include <string>

namespace eng {
class Sprite;
}

class ItemDescSetter : public eng::Component {
  ENG_TYPE(ItemDescSetter, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ItemDescSetter>& b);

  ItemType itemType = ItemType::None;
  std::string itemName = "Unnamed Weapon";
  std::string itemDesc = "One of the most common weapons in game.";
  ItemClass itemClass = ItemClass::Gun;
  bool bNonStackable = true;
  int maxStack = 1;
  std::shared_ptr<eng::Sprite> itemIcon;

  // False while the item table's service is not loaded; true otherwise
  // (storing the entry when the type has none).
  bool setIfNeeded();
  // Tries again after a random 0.1 to 0.25 s, and so on until it is stored.
  void reset_later_if_needed();

  void onCreate() override { setIfNeeded(); }
  void onStart() override;

 private:
  void retry();
};

// References to the item icons, set with the scene.
class ItemsIconData : public eng::Component {
  ENG_TYPE(ItemsIconData, eng::Component)

 public:
  std::shared_ptr<eng::Sprite> defaultico, axe, free_slot, barrel, fish, fishing_rod, hammer, hand, hook, leaves,
      mug, plank, potato, rope, scrap, spear, seeds, torch, crowbar;
};
