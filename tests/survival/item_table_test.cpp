// The item table: which types have entries and what they say, finding a
// type by its display or enumeration name, the gold value of an item (fixed,
// from its recipe, else 15) in and out of the survival style, the shop rule,
// and what a content package's entry may and may not change.
#include "survival_fixture.h"

#include "survival/item_desc_setter.h"

namespace {

using survival_test::SurvivalTest;
using T = ItemType;

// Exercises the item table through static calls on System_Items and ShopItemAvailability, with the
// survival fixture supplying the engine, the log and the frame stepping. Lookups return a pointer
// into the table, or null for a type without an entry. The game style and the loaded services are
// global state that the gold and package tests change midway, so the order of statements inside
// those tests matters. Entries reach the table either directly by SetItemDesc or through an
// ItemDescSetter component, which needs frames to run.
class ItemTable : public SurvivalTest {};

TEST_F(ItemTable, SixtyEightTypesHaveEntriesAndTheRestNone) {
  int entries = 0;
  // Counts whatever the table holds at this moment, so an entry that another test added and nobody
  // cleared would break the 68.
  for (int v = 0; v < kItemTypeCount; ++v) entries += System_Items::GetItemInfo(static_cast<T>(v)) ? 1 : 0;
  EXPECT_EQ(entries, 68);
  // The last two numbers lie outside the enumeration; the lookup has to answer null for them
  // instead of indexing the table.
  for (int v : {0, 32, 35, 36, 43, 70, 71, 74, 78, 94, 95, 96, -1, 1000})
    EXPECT_EQ(System_Items::GetItemInfo(static_cast<T>(v)), nullptr) << v;

  const ItemInfo* leaves = System_Items::GetItemInfo(T::Leaves);
  ASSERT_NE(leaves, nullptr);
  EXPECT_EQ(leaves->Desc, "Useful for crafting new items");
  struct Case {
    T type;
    const char* name;
    ItemClass clas;
    bool single;
    int maxStack;
  };
  for (const Case& c : {Case{T::WP_Ak47, "AKM", ItemClass::Gun, true, 1},
                        Case{T::Grenade, "Grenade", ItemClass::Throwable, false, 6},
                        Case{T::Ammo_Flamer, "Fuel", ItemClass::Ammo, false, 5000},
                        Case{T::Cn_Bed, "Cn_Bed", ItemClass::Standard, false, 500},
                        Case{T::Zone, "Zone", ItemClass::Standard, true, 1},
                        Case{T::Bomb, "Bomb", ItemClass::Bomb, true, 1}}) {
    const ItemInfo* info = System_Items::GetItemInfo(c.type);
    // The assertion leaves the test on null, because the lines below dereference the entry.
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Name, c.name);
    EXPECT_EQ(info->Class, c.clas) << c.name;
    EXPECT_EQ(info->isNonStackable, c.single) << c.name;
    EXPECT_EQ(info->maxStack, c.maxStack) << c.name;
  }
}

TEST_F(ItemTable, TypesAreFoundByDisplayOrEnumerationNameIgnoringCase) {
  struct Case {
    const char* text;
    T expected;
  };
  // Being an enumerator is not enough: Fists and Jeep exist in ItemType and still give None. The
  // trailing space in "Wood " shows that the text is compared untrimmed.
  for (const Case& c : {Case{"Wood", T::Plank}, Case{"wood", T::Plank}, Case{"Plank", T::Plank},
                        Case{"first aid kit", T::FirstAidKit}, Case{"WP_HARPOON", T::WP_Harpoon},
                        Case{"Grapple", T::WP_Harpoon}, Case{"Fists", T::None}, Case{"Jeep", T::None},
                        Case{"", T::None}, Case{"Wood ", T::None}}) {
    EXPECT_EQ(System_Items::findItemTypeForString(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(builtInItemTypeForName(c.text), c.expected) << '"' << c.text << "\" from the built-in rows alone";
  }
}

TEST_F(ItemTable, GoldValuesAreFixedElseTheRecipeSumElseFifteen) {
  struct Case {
    T type;
    float survival;
    float otherwise;
  };
  // Each row gives the type, its value in a survival style and its value outside one. The two may
  // agree, as for Rope with 6 and 6, or differ, as for Nails with 4 and 0.4.
  const std::vector<Case> cases = {
      {T::Axe, 24, 13.2f},       {T::Nails, 4, 0.4f},      {T::Tank, 15, 15},       {T::Jeep, 15, 15},
      {T::Rope, 6, 6},           {T::EmptyMug, 4, 0.4f},   {T::FishingRod, 18, 12.6f}, {T::WP_Harpoon, 18, 12.6f},
      {T::Spear, 18, 7.2f},      {T::Hammer, 20, 12.8f},   {T::Crowbar, 24, 7.8f},  {T::Torch, 28, 13.6f},
      {T::WP_Wrench, 20, 12.8f}, {T::WP_Bazooka, 2000, 100}, {T::Helmet_Spartan, 150, 15}, {T::Ammo_9mm, 0.25f, 0.25f},
  };
  // None has to come last: the checks after the loop run in the style it leaves behind, and Nails
  // would be worth 4 instead of 0.4 in Sandbox.
  for (const RaftGameStyle style : {RaftGameStyle::Sandbox, RaftGameStyle::None}) {
    Scene_Play::pref_wantedRaftGameStyle = style;
    for (const Case& c : cases)
      EXPECT_FLOAT_EQ(System_Items::getGoldValue(c.type), style == RaftGameStyle::None ? c.otherwise : c.survival)
          << itemTypeName(c.type) << (style == RaftGameStyle::None ? " otherwise" : " survival");
  }
  // Without the crafting service no recipe is known.
  Core::UnloadSystem<System_Crafting>();
  // Axe drops from 13.2 to the default of 15, so its value came from the recipe. Nails keep 0.4,
  // so theirs is fixed.
  EXPECT_FLOAT_EQ(System_Items::getGoldValue(T::Axe), 15);
  EXPECT_FLOAT_EQ(System_Items::getGoldValue(T::Nails), 0.4f);
}

TEST_F(ItemTable, ShopsSellNeitherCausesNorLootNorConstructions) {
  for (T t : {T::Cn_Bed, T::Cn_Chest, T::GoldBar, T::None, T::Fists, T::Barrel, T::Drowning, T::WP_Turret1})
    EXPECT_FALSE(ShopItemAvailability::canBuyItem(t)) << itemTypeName(t);
  // WP_PlasmaGun can be bought although it gets its entry only from a package, so the shop rule
  // does not ask for one.
  for (T t : {T::WP_Ak47, T::Plank, T::Helmet_Spartan, T::Stone, T::WP_PlasmaGun})
    EXPECT_TRUE(ShopItemAvailability::canBuyItem(t)) << itemTypeName(t);
  // A raw number cast to the type has to be refused as well.
  EXPECT_FALSE(ShopItemAvailability::canBuyItem(static_cast<T>(200)));
}

TEST_F(ItemTable, EntriesOutliveTheServiceAndBadEntriesAreMended) {
  // The stack limit of 0 is raised to 1 and the rest of the entry is kept.
  System_Items::SetItemDesc(T::KeyRed, ItemInfo("Red Key", "", ItemClass::Standard, false, 0));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "stored as 1"));
  EXPECT_EQ(System_Items::GetItemInfo(T::KeyRed)->maxStack, 1) << "an overflow add could never place anything";
  System_Items::SetItemDesc(static_cast<T>(-4), ItemInfo("x", "", ItemClass::Any, true, 1));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "item type -4 is outside"));

  Core::UnloadSystem<System_Items>();
  EXPECT_EQ(System_Items::singleton, nullptr);
  ASSERT_NE(System_Items::GetItemInfo(T::KeyRed), nullptr) << "a package's entry stays with the table";
  // Loading the service again must not rebuild the table over the entry added before.
  Core::LoadSystem<System_Items>();
  EXPECT_EQ(System_Items::GetItemInfo(T::KeyRed)->Name, "Red Key");
}

TEST_F(ItemTable, APackageEntryNeverOverridesAndWaitsForTheTable) {
  // Returns the setter so that a caller can still change its other fields before it starts.
  auto add = [this](T type) {
    eng::Object* o = engine.createObject("PackagePickup");
    auto* setter = o->addComponent<ItemDescSetter>();
    setter->itemType = type;  // as a scene file sets it; the setter starts next frame
    return setter;
  };
  add(T::WP_Ak47);
  add(T::WP_PlasmaGun);
  // Both setters act in this frame: the first finds the built-in AKM row and leaves it, the second
  // fills a gap.
  frame();
  EXPECT_EQ(System_Items::GetItemInfo(T::None), nullptr);
  EXPECT_EQ(System_Items::GetItemInfo(T::WP_Ak47)->Name, "AKM");
  const ItemInfo* plasma = System_Items::GetItemInfo(T::WP_PlasmaGun);
  ASSERT_NE(plasma, nullptr);
  // Nothing but the type was set, so the name, description and class checked here are the setter's
  // own defaults.
  EXPECT_EQ(plasma->Name, "Unnamed Weapon");
  EXPECT_EQ(plasma->Desc, "One of the most common weapons in game.");
  EXPECT_EQ(plasma->Class, ItemClass::Gun);
  EXPECT_TRUE(plasma->isNonStackable);

  // Without the service the setter keeps trying until the table is there.
  Core::UnloadSystem<System_Items>();
  add(T::WP_LightBlaster)->itemName = "Blaster";
  frames(30);
  EXPECT_EQ(System_Items::GetItemInfo(T::WP_LightBlaster), nullptr);
  Core::LoadSystem<System_Items>();
  // At 60 frames a second, 0.25 s is 15 frames; the sixteenth is a spare.
  frames(16);  // at most 0.25 s
  ASSERT_NE(System_Items::GetItemInfo(T::WP_LightBlaster), nullptr);
  EXPECT_EQ(System_Items::GetItemInfo(T::WP_LightBlaster)->Name, "Blaster");
}

}  // namespace
