#pragma once
// The item table: the display name, description, class, stacking rule and
// icon of every item type that can be held, one cell per type value. The
// cells live as long as the process, so what a content package registered
// stays when the play scene is loaded again; System_Items only writes the
// built-in entries when it loads. Also the gold value of one item and the
// shop rule of which items may be sold.

#include "core/game_types.h"
#include "core/system.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Sprite;
}

struct ItemInfo {
  ItemInfo(std::string name, std::string desc, ItemClass clas, bool nonStackable, int maxStack,
           std::shared_ptr<eng::Sprite> sprite = nullptr)
      : Name(std::move(name)), Desc(std::move(desc)), Class(clas), isNonStackable(nonStackable),
        maxStack(maxStack), itemSprite(std::move(sprite)) {}

  std::string Name;
  std::string Desc;
  ItemClass Class = ItemClass::Any;
  bool isNonStackable = false;
  int maxStack = 1;
  std::shared_ptr<eng::Sprite> itemSprite;
};

class System_Items : public ISystem {
  ENG_TYPE(System_Items, ISystem)

 public:
  static inline System_Items* singleton = nullptr;

  // The entry of a type; null for a type without one and for any value
  // outside 0..95.
  static const ItemInfo* GetItemInfo(ItemType item);
  // Stores the entry, replacing any entry of the type. A type outside 0..95
  // is refused (logged); a largest stack below 1 is stored as 1 (logged),
  // since an add that overflows such a slot could never place anything.
  static void SetItemDesc(ItemType itemType, ItemInfo desc);
  // The first type, by value, whose entry's name or whose enumeration name
  // equals the text ignoring case; types without an entry are skipped; None
  // when nothing matches ("wood" and "Plank" give Plank, "Fists" gives None).
  static ItemType findItemTypeForString(std::string_view s);
  // The gold value of one item: a fixed value, else the sum over the
  // crafting recipe that makes it, else 15.
  static float getGoldValue(ItemType t);
  // Empties every cell (tests start from a process-fresh table).
  static void clearAllEntriesForTests();

  void Load() override;
  void Unload() override;
};

// The class of a type's built-in entry; none for a type without one.
std::optional<ItemClass> builtInItemClass(ItemType t);
// The type whose built-in entry carries the name (its display or its type's
// name, any case), as findItemTypeForString finds it once the service has
// loaded those entries; None for no such entry.
ItemType builtInItemTypeForName(std::string_view s);

struct ShopItemAvailability {
  // False for the items no shop sells (damage causes, vehicles, loot, gold,
  // the turret, every construction); true for all else.
  static bool canBuyItem(ItemType t);
};
