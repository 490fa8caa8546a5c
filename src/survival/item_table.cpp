/*
 * Answers what an item is called, how it stacks, what it is worth and whether a shop sells it.
 * Load copies the constant built-in rows into a process-wide array of cells, and SetItemDesc can
 * add or replace entries at any time; lookups by type or by text read those cells. The two builtIn
 * functions read the constant rows directly, so they work before Load and ignore replaced entries.
 * Gold values do not use the cells at all: they come from a fixed list or, recursively, from the
 * crafting recipes. Unload clears only the singleton pointer and leaves the cells filled.
 */
#include "survival/item_table.h"

#include "core/scene_play.h"
#include "survival/crafting.h"

#include "engine/log.h"

#include <array>
#include <cctype>
#include <optional>

namespace {

// A marker in the rows, not a stack size: Load turns it into the non-stackable flag and a largest
// stack of 1.
constexpr int kSingle = 0;  // non-stackable, one a slot

// Texts are plain pointers to literals, which lets the whole table be a compile-time constant;
// Load copies them into strings.
struct BuiltIn {
  ItemType type;
  const char* name;
  ItemClass clas;
  int maxStack;  // kSingle for a non-stackable item
  const char* desc;
};

constexpr const char* kWeaponDesc = "Might be useful for defend and attack";
constexpr const char* kHelmetDesc = "Protects your head";
constexpr const char* kCraftDesc = "Useful for crafting new items";
constexpr const char* kHealthAndEnergy = "Use to regenerate health and energy";

using T = ItemType;
using C = ItemClass;

// Types without a row keep their cell as it is (empty, or what a package gave).
// The leaves are written once here with the description that wins.
constexpr BuiltIn kBuiltIns[] = {
    {T::WP_Ak47, "AKM", C::Gun, kSingle, kWeaponDesc},
    {T::WP_Revolver, "Revolver", C::Gun, kSingle, kWeaponDesc},
    {T::WP_Makarov, "Pistol", C::Gun, kSingle, kWeaponDesc},
    {T::Grenade, "Grenade", C::Throwable, 6, ""},
    {T::Crowbar, "Crowbar", C::MeleeWeapon, kSingle, "Might come in handy in many cases"},
    {T::Axe, "Axe", C::MeleeWeapon, kSingle, "Use this to destroy stuff or harvest resources from trees and rocks"},
    {T::Hammer, "Hammer", C::MeleeWeapon, kSingle, "Use this to build structures"},
    {T::Adrenaline, "Adrenaline", C::Consumable, 10, kHealthAndEnergy},
    {T::Pills, "Pills", C::Consumable, 10, kHealthAndEnergy},
    {T::Bandage, "Bandage", C::Consumable, 5, "Use to regenerate health"},
    {T::FirstAidKit, "First Aid Kit", C::Consumable, 5, "Use to regenerate health"},
    {T::EnergyDrink, "Energy Drink", C::Consumable, 5, kHealthAndEnergy},
    {T::ColaDrink, "Cola Drink", C::Consumable, 5, kHealthAndEnergy},
    {T::Potato, "Raw Potato", C::Consumable, 50, "Use this on cooker, plant this in seedbox or eat it raw"},
    {T::Fish, "Raw Tench Fish", C::Consumable, 50, "Use this on cooker or eat it raw"},
    {T::Plank, "Wood", C::Standard, 200, kCraftDesc},
    {T::Scrap, "Metal", C::Standard, 200, kCraftDesc},
    {T::Vest1, "Vest", C::Vest, kSingle, ""},
    {T::Helmet_M88, "Assault Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Helmet_Stanhelm, "War Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Helmet_rx7gp, "Biker Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Ammo_9mm, "Ammo", C::Ammo, 500, "Ammo for guns"},
    {T::Ammo_Rocket, "Rocket", C::Ammo, 500, "Ammo for Bazooka"},
    {T::Ammo_Flamer, "Fuel", C::Ammo, 5000, "Fuel for Flamer"},
    {T::BottleOfWater, "Bottle of water", C::Consumable, 5, "Drink it when you're thirsty"},
    {T::WP_HeavyMachineGun, "Machine Gun", C::Gun, kSingle, kWeaponDesc},
    {T::WP_G36, "GKM", C::Gun, kSingle, kWeaponDesc},
    {T::Helmet_Bust, "Bust Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Helmet_Barbute, "Barbute Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Helmet_Spartan, "Spartan Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Helmet_AmericanFootball, "American Football Helmet", C::Helmet, kSingle, kHelmetDesc},
    {T::Zone, "Zone", C::Standard, kSingle, ""},
    {T::WP_Bazooka, "Bazooka", C::Gun, kSingle, kWeaponDesc},
    {T::GoldBar, "Gold", C::Standard, 500, ""},
    {T::WP_Flamer, "Flamer", C::Gun, kSingle, kWeaponDesc},
    {T::WP_Shotgun, "Shotgun", C::Gun, kSingle, kWeaponDesc},
    {T::Ammo_Shotgun, "Shotgun Shells", C::Ammo, 500, "Ammo for Shotgun"},
    {T::WP_Sniper, "Sniper", C::Gun, kSingle, kWeaponDesc},
    {T::WP_Turret1, "Turret", C::Standard, kSingle, ""},
    {T::WP_Enfield, "Rifle", C::Gun, kSingle, kWeaponDesc},
    {T::WP_Wrench, "Wrench", C::MeleeWeapon, kSingle, "Use it for Constructing and placing objects"},
    {T::WP_Harpoon, "Grapple", C::MeleeWeapon, kSingle, "Use it to grab items"},
    {T::Fish_Cooked, "Cooked Tench Fish", C::Consumable, 50, "Eat it when you're hungry"},
    {T::Potato_Cooked, "Cooked Potato", C::Consumable, 50, "Eat it when you're hungry"},
    {T::Fish2, "Raw Cod Fish", C::Consumable, 50, "Use this on cooker or eat it raw"},
    {T::Fish2_Cooked, "Cooked Cod Fish", C::Consumable, 50, "Eat it when you're hungry"},
    {T::EmptyMug, "Empty Mug", C::Standard, 50, "Fill it with water and use on the water purifier"},
    {T::SaltWaterMug, "Salt Water Mug", C::Standard, 50, "Use this on water purifier to get drinkable water"},
    {T::DrinkableWaterMug, "Drinkable Water Mug", C::Consumable, 50, "Drink it when you're thirsty"},
    {T::Rope, "Rope", C::Standard, 200, kCraftDesc},
    {T::FishingRod, "Fishing Rod", C::MeleeWeapon, kSingle, "Use this to catch some fishes and eat them"},
    {T::Torch, "Torch", C::MeleeWeapon, kSingle, "Good source of light, very useful at the night"},
    {T::Spear, "Spear", C::MeleeWeapon, kSingle, "Might come in handy in many cases"},
    {T::Cn_Cooker, "Cn_Cooker", C::Standard, 500, ""},
    {T::Cn_WaterPurifier, "Cn_WaterPurifier", C::Standard, 500, ""},
    {T::Cn_Bed, "Cn_Bed", C::Standard, 500, ""},
    {T::Cn_Chair, "Cn_Chair", C::Standard, 500, ""},
    {T::Cn_Bench, "Cn_Bench", C::Standard, 500, ""},
    {T::Cn_Chest, "Cn_Chest", C::Standard, 500, ""},
    {T::Cn_StandingTorch, "Cn_StandingTorch", C::Standard, 500, ""},
    {T::Cn_Table, "Cn_Table", C::Standard, 500, ""},
    {T::Cn_PalmBox, "Cn_PalmBox", C::Standard, 500, ""},
    {T::Cn_SeedBox, "Cn_SeedBox", C::Standard, 500, ""},
    {T::Leaves, "Leaves", C::Standard, 200, kCraftDesc},
    {T::Seeds, "Palm Seed", C::Standard, 200, "Can be planted in the palm box"},
    {T::Nails, "Nails", C::Standard, 200, kCraftDesc},
    {T::Stone, "Stone", C::Standard, 200, kCraftDesc},
    {T::Bomb, "Bomb", C::Bomb, kSingle, "Should be placed on the Bomb Site"},
};

// A function-local static is built on first use, so an entry may be stored even while other
// globals are still being initialised.
std::array<std::unique_ptr<ItemInfo>, kItemTypeCount>& cells() {
  static std::array<std::unique_ptr<ItemInfo>, kItemTypeCount> table;
  return table;
}

// Lengths are compared first, so "Fish" does not match "Fish2". The casts to unsigned char are
// needed because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The fixed gold values: survival style, otherwise.
struct FixedValue {
  // Used when isAnyRaftGameStyle() is true.
  float survival;
  float otherwise;
};

// A type listed here never has its recipe looked at, even if it can be crafted. No value means
// that goldValue goes on to the recipe, which is different from a value of 0.
std::optional<FixedValue> fixedGoldValue(ItemType t) {
  switch (t) {
    case T::WP_Ak47: case T::WP_G36: case T::WP_Enfield: return FixedValue{250, 25};
    case T::WP_Revolver: case T::WP_Makarov: return FixedValue{50, 5};
    case T::WP_HeavyMachineGun: case T::WP_Flamer: case T::WP_Sniper: return FixedValue{500, 50};
    case T::WP_Bazooka: return FixedValue{2000, 100};
    case T::Helmet_M88: case T::Helmet_Stanhelm: case T::Helmet_rx7gp: case T::Helmet_Bust:
    case T::Helmet_Barbute: case T::Helmet_Spartan: case T::Helmet_AmericanFootball: return FixedValue{150, 15};
    case T::Plank: case T::Scrap: case T::Stone: return FixedValue{2, 0.2f};
    case T::Nails: return FixedValue{4, 0.4f};
    case T::Potato: case T::Fish: case T::Fish2: return FixedValue{2, 2};
    case T::Fish_Cooked: case T::Potato_Cooked: case T::Fish2_Cooked: case T::Leaves: return FixedValue{3, 3};
    case T::Ammo_9mm: return FixedValue{0.25f, 0.25f};
    case T::Ammo_Rocket: return FixedValue{10, 10};
    case T::Ammo_Flamer: return FixedValue{1, 1};
    case T::Ammo_Shotgun: return FixedValue{0.5f, 0.5f};
    default: return std::nullopt;
  }
}

// Used for a type with neither a fixed value nor a recipe, and also when there is no crafting
// system or the depth limit is reached.
constexpr float kDefaultGoldValue = 15;
// Recipes never nest this deep; the limit only guards against a cycle.
constexpr int kMaxRecipeDepth = 16;

// Adds up count times value over the ingredients. A recipe of 3 Plank and 2 Nails would give 3 * 2
// + 2 * 4 = 14 in survival style and 3 * 0.2 + 2 * 0.4 = 1.4 otherwise. The result is for one run
// of the recipe and is not divided by anything.
float goldValue(ItemType t, int depth) {
  if (auto fixed = fixedGoldValue(t)) return isAnyRaftGameStyle() ? fixed->survival : fixed->otherwise;
  // At depth 16 no recipe is looked up, so the call returns the default and a cycle ends there.
  const CraftableDef* def = System_Crafting::singleton && depth < kMaxRecipeDepth
                                ? System_Crafting::singleton->FindDefForItem(t)
                                : nullptr;
  if (!def) return kDefaultGoldValue;
  float sum = 0;
  // Stops at the shorter of the two lists, so an ingredient without a count is left out. A recipe
  // without ingredients is worth 0, not the default.
  for (size_t i = 0; i < def->reqTypes.size() && i < def->reqCnts.size(); ++i)
    sum += static_cast<float>(def->reqCnts[i]) * goldValue(def->reqTypes[i], depth + 1);
  return sum;
}

}  // namespace

// The cell keeps ownership. The pointer is good until the same type is stored again or the table
// is cleared, so look it up afresh instead of holding on to it.
const ItemInfo* System_Items::GetItemInfo(ItemType item) {
  const int v = static_cast<int>(item);
  if (!isValidItemType(v)) return nullptr;
  return cells()[static_cast<size_t>(v)].get();
}

void System_Items::SetItemDesc(ItemType itemType, ItemInfo desc) {
  const int v = static_cast<int>(itemType);
  if (!isValidItemType(v)) {
    eng::logError("System_Items::SetItemDesc: item type {} is outside 0..{}; not stored", v, kItemTypeCount - 1);
    return;
  }
  // Done before the move below, on the function's own copy of the entry, so the caller's object is
  // not changed.
  if (desc.maxStack < 1) {
    eng::logWarning("System_Items::SetItemDesc: {} has a largest stack of {}; stored as 1", itemTypeName(itemType),
                    desc.maxStack);
    desc.maxStack = 1;
  }
  // Frees the previous entry of the type, along with whatever earlier GetItemInfo pointers refer
  // to.
  cells()[static_cast<size_t>(v)] = std::make_unique<ItemInfo>(std::move(desc));
}

ItemType System_Items::findItemTypeForString(std::string_view s) {
  for (int v = 0; v < kItemTypeCount; ++v) {
    const ItemInfo* info = cells()[static_cast<size_t>(v)].get();
    if (!info) continue;
    const auto type = static_cast<ItemType>(v);
    // Both names of one type are tried before the next type. If the display name of type 10
    // equalled the enumeration name of type 50, type 10 would be returned.
    if (equalsIgnoringCase(info->Name, s) || equalsIgnoringCase(itemTypeName(type), s)) return type;
  }
  return ItemType::None;
}

float System_Items::getGoldValue(ItemType t) { return goldValue(t, 0); }

// Built-in entries come back only with the next Load; entries from elsewhere have to be stored
// again by whoever supplied them.
void System_Items::clearAllEntriesForTests() {
  for (auto& cell : cells()) cell.reset();
}

void System_Items::Load() {
  ISystem::Load();
  // Overwrites whatever a package stored for a type that has a row here, so a replacement of a
  // built-in entry has to be stored again after each Load. Entries for types without a row stay.
  for (const BuiltIn& b : kBuiltIns) {
    const bool single = b.maxStack == kSingle;
    // Grenade with 6 becomes stackable up to 6, and Axe with kSingle becomes non-stackable with 1.
    // Passing the marker's 0 on would make SetItemDesc log a warning for each such row.
    SetItemDesc(b.type, ItemInfo(b.name, b.desc, b.clas, single, single ? 1 : b.maxStack));
  }
  // Set last, so whoever sees the singleton finds the built-in entries in place.
  singleton = this;
}

void System_Items::Unload() {
  ISystem::Unload();
  singleton = nullptr;
}

// Gives the class from the constant row even if a package has since stored the type with another
// class.
std::optional<ItemClass> builtInItemClass(ItemType t) {
  for (const BuiltIn& b : kBuiltIns)
    if (b.type == t) return b.clas;
  return std::nullopt;
}

ItemType builtInItemTypeForName(std::string_view s) {
  // In type order, as the loaded table is searched.
  for (int v = 0; v < kItemTypeCount; ++v) {
    const auto type = static_cast<ItemType>(v);
    // The rows are searched once per type because a single pass would return the first matching
    // row, which need not be the one with the lowest type value.
    for (const BuiltIn& b : kBuiltIns)
      if (b.type == type && (equalsIgnoringCase(b.name, s) || equalsIgnoringCase(itemTypeName(type), s))) return type;
  }
  return ItemType::None;
}

bool ShopItemAvailability::canBuyItem(ItemType t) {
  // Values outside the enumeration are refused before the name lookup below.
  if (!isValidItemType(static_cast<int>(t))) return false;
  switch (t) {
    case T::None: case T::Grenade: case T::Vest1: case T::Fists: case T::Zone: case T::Tank: case T::Fall:
    case T::GoldBar: case T::WP_Turret1: case T::Jeep: case T::Barrel: case T::FloatingWoodenBox: case T::Thirst:
    case T::Hunger: case T::Drowning:
      return false;
    default:
      // Constructions are recognised by the prefix of their enumeration name, so a new Cn_ type is
      // refused without being listed above. The display name plays no part, and a type without a
      // table entry can still pass.
      return !itemTypeName(t).starts_with("Cn_");
  }
}
