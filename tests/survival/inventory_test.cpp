// The inventory: stacking into slots of room for the whole count, the
// backpack limits, the special items (gold bars, loot, constructions),
// silent equipping into the first free place, costs, swaps, drops and the
// listeners, and that no item vanishes while the add reports success.
#include "survival_fixture.h"

#include <map>

namespace {

using survival_test::SurvivalTest;
using T = ItemType;
using Texts = std::vector<std::string>;

// These tests drive the inventory through addItem, the slot list and the equip, swap and drop
// calls, then compare every slot as text of the form "count type place". The texts stand in list
// order, so an expectation fixes how a count was split as well as the order of the slots. Limits,
// hooks and the listener list are reached through static or shared objects, so a test sets them
// before the call that reads them. Listeners are locals of their test and are taken off the shared
// list before they go out of scope.
class Inventory : public SurvivalTest {};

TEST_F(Inventory, StacksFillSlotsWithRoomForTheWholeCount) {
  EXPECT_TRUE(inventory().addItem(T::Plank, 450));
  EXPECT_EQ(slotTexts(), (Texts{"200 Plank Backpack", "200 Plank Backpack", "50 Plank Backpack"}));

  inventory().deleteAllIventorySlots();
  EXPECT_TRUE(inventory().addItem(T::Plank, 199));
  // 199 + 3 would pass the limit of 200, so the 3 open a slot of their own instead of being split.
  // The single plank added next does fit beside the 199 and goes there, although a later slot has
  // room too.
  EXPECT_TRUE(inventory().addItem(T::Plank, 3));
  EXPECT_EQ(slotTexts(), (Texts{"199 Plank Backpack", "3 Plank Backpack"})) << "not 200 + 2";
  EXPECT_TRUE(inventory().addItem(T::Plank, 1));
  EXPECT_EQ(slotTexts(), (Texts{"200 Plank Backpack", "3 Plank Backpack"}));
  EXPECT_TRUE(toasts.empty()) << "adding is silent";
}

TEST_F(Inventory, TheBackpackHoldsSixtyFourSlotsOrOneHundredFortyInASurvivalStyle) {
  for (const RaftGameStyle style : {RaftGameStyle::None, RaftGameStyle::Survival}) {
    Scene_Play::pref_wantedRaftGameStyle = style;
    inventory().deleteAllIventorySlots();
    const int limit = style == RaftGameStyle::None ? 64 : 140;
    EXPECT_EQ(System_Inventory::getMaxSlotsForSlotType(SlotType::Backpack), limit);
    // Full stacks of 200 leave no room inside any slot, so the next stone can only be refused for
    // want of a free slot.
    for (int i = 0; i < limit; ++i) ASSERT_TRUE(inventory().addItem(T::Stone, 200)) << i;
    EXPECT_FALSE(inventory().addItem(T::Stone, 1)) << "slot " << limit + 1;
    // Nothing is equipped at this point, and the crowbar is still expected to be refused once the
    // backpack is full.
    EXPECT_FALSE(inventory().addItem(T::Crowbar, 1));
    EXPECT_EQ(inventory().getInventorySlotCountWithSlotType(SlotType::Backpack), limit);
  }
}

TEST_F(Inventory, AnOverflowIntoAFullBackpackSaysWhatFoundNoPlace) {
  // 63 full stacks leave exactly one of the 64 slots free.
  for (int i = 0; i < 63; ++i) inventory().addItem(T::Stone, 200);
  // False here does not mean that nothing changed: 200 planks stay in the inventory and only the
  // other 50 are refused.
  EXPECT_FALSE(inventory().addItem(T::Plank, 250)) << "200 fill the last slot, 50 have none";
  EXPECT_EQ(inventory().getItemCount(T::Plank), 200);
  EXPECT_TRUE(log.contains("no place for 50 Plank"));
  // The return value is the part that found no place. The plank slot already holds 200, so all 7
  // come back.
  EXPECT_EQ(inventory().addItemAndCountLeft(T::Plank, 7), 7);
  EXPECT_EQ(inventory().getItemCount(T::Plank), 200);
}

TEST_F(Inventory, AGoldBarPaysTwoToTenGoldAndIsNotStored) {
  std::map<int, int> seen;
  for (int i = 0; i < 200; ++i) {
    const int before = System_Gold::GetGold();
    // The gold is paid although the call returns false, so a caller must not read false as
    // "nothing happened".
    EXPECT_FALSE(inventory().addItem(T::GoldBar, 1));
    // The map counts how often each payment came up. Its keys are sorted, so the first is the
    // smallest payment and the last the largest.
    ++seen[System_Gold::GetGold() - before];
  }
  EXPECT_TRUE(inventory().slots.empty());
  EXPECT_EQ(seen.begin()->first, 2);
  EXPECT_EQ(seen.rbegin()->first, 10);
  // Nine different whole numbers with 2 as the lowest and 10 as the highest leave no gap between
  // them.
  EXPECT_EQ(seen.size(), 9u) << "every amount from 2 to 10 comes up";
}

TEST_F(Inventory, ItemsGoSilentlyIntoTheFirstFreeEquipmentPlace) {
  inventory().addItem(T::WP_Ak47, 30);
  inventory().addItem(T::WP_Revolver, 6);
  inventory().addItem(T::Helmet_M88, 1);
  inventory().addItem(T::Vest1, 1);
  inventory().addItem(T::Grenade, 2);
  inventory().addItem(T::Bandage, 3);
  inventory().addItem(T::Axe, 1);
  inventory().addItem(T::Hammer, 1);
  inventory().addItem(T::Spear, 1);  // Fists take nothing: the last weapon place
  inventory().addItem(T::Crowbar, 1);
  inventory().addItem(T::Plank, 5);  // never equipped
  // Slots are listed in the order they were added, not by place. Axe and Hammer take Weapon3 and
  // Weapon4, so the spear and the crowbar, though weapons, land in the backpack.
  EXPECT_EQ(slotTexts(), (Texts{"30 WP_Ak47 Weapon1", "6 WP_Revolver Weapon2", "1 Helmet_M88 Head", "1 Vest1 Chest",
                                "2 Grenade Throwable", "3 Bandage Consumable", "1 Axe Weapon3", "1 Hammer Weapon4",
                                "1 Spear Backpack", "1 Crowbar Backpack", "5 Plank Backpack"}));
  EXPECT_TRUE(toasts.empty());

  // Asked for by the player, equipping talks.
  const SlotRef spear = inventory().slots[8];
  // The spear was the ninth item added, hence index 8. All four weapon places it could use are
  // taken, so this request only produces the toast.
  inventory().equipInventorySlot(spear, false);
  EXPECT_TRUE(toasted("You have no place in your equipment to equip Spear!"));
  // Taking off the axe frees Weapon3, which is why the same request succeeds next and the spear
  // ends up there.
  inventory().unequipInventorySlot(inventory().getInventorySlotOfSlotType(SlotType::Weapon3));
  EXPECT_TRUE(toasted("Axe has been unequipped!"));
  inventory().equipInventorySlot(spear, false);
  EXPECT_TRUE(toasted("Spear has been equipped!"));
  EXPECT_EQ(spear->slotType, SlotType::Weapon3);
}

TEST_F(Inventory, ZeroCountsAreRefusedExceptAnEmptyWeapon) {
  EXPECT_FALSE(inventory().addItem(T::Plank, 0));
  EXPECT_TRUE(inventory().slots.empty());
  // A weapon's count is the shots in it, so 0 is a valid state for a weapon, while 0 planks would
  // be a slot of nothing.
  EXPECT_TRUE(inventory().addItem(T::Axe, 0));
  EXPECT_EQ(slotTexts(), (Texts{"0 Axe Weapon1"})) << "an empty weapon keeps its place";
  EXPECT_FALSE(inventory().addItem(T::Plank, -5));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "a count of -5 Plank is refused"));
  // Item types run from 0 to 95, so 96 is the first number past the end.
  EXPECT_FALSE(inventory().addItem(static_cast<T>(96), 1));
  EXPECT_FALSE(inventory().addItem(T::Jeep, 1)) << "no item information";
  // None of the refused adds may leave a trace, so the list must equal the one before them.
  EXPECT_EQ(slotTexts(), (Texts{"0 Axe Weapon1"}));
}

TEST_F(Inventory, AConstructionIsTakenApartIntoItsCost) {
  // Only the bed has a cost here. Two beds at 10 planks and 5 leaves each give 20 and 10.
  survivalHooks().constructionCost = [](T t) -> std::optional<ConstructionCost> {
    if (t != T::Cn_Bed) return std::nullopt;
    return ConstructionCost{{T::Plank, T::Leaves}, {10, 5}};
  };
  EXPECT_TRUE(inventory().addItem(T::Cn_Bed, 2));
  EXPECT_EQ(slotTexts(), (Texts{"20 Plank Backpack", "10 Leaves Backpack"}));
  // An unset hook must be tolerated: the beds are then stored as they are, beside the planks and
  // leaves from before.
  survivalHooks().constructionCost = nullptr;
  EXPECT_TRUE(inventory().addItem(T::Cn_Bed, 2));
  EXPECT_EQ(inventory().getItemCount(T::Cn_Bed), 2) << "without a template it is a plain item";
}

// The loot toast lists exactly what reached the inventory, in its order.
TEST_F(Inventory, BarrelsAndBoxesGiveWhatTheirToastSays) {
  const std::map<std::string, T> words = {
      {"9mm bullets", T::Ammo_9mm}, {"shotgun bullets", T::Ammo_Shotgun}, {"fuel", T::Ammo_Flamer},
      {"water bottles", T::BottleOfWater}, {"cola drinks", T::ColaDrink}, {"bandages", T::Bandage},
      {"medkits", T::FirstAidKit}, {"metal", T::Scrap}, {"wood", T::Plank}, {"leaves", T::Leaves},
      {"potatoes", T::Potato}, {"ropes", T::Rope}};
  bool sawRevolver = false;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    // A fixed seed makes each round repeatable, and the trace above names the seed that failed.
    // Odd seeds open a barrel and even ones a box, 30 of each.
    eng::random().seed(seed);
    inventory().deleteAllIventorySlots();
    toasts.clear();
    const T kind = seed % 2 ? T::Barrel : T::FloatingWoodenBox;
    EXPECT_TRUE(inventory().addItem(kind, 1));
    ASSERT_EQ(toasts.size(), 1u);
    const std::string head = std::string("Picked up ") + (kind == T::Barrel ? "barrel" : "box") + " with ";
    ASSERT_TRUE(toasts[0].starts_with(head) && toasts[0].ends_with("!!")) << toasts[0];
    // What remains is the list between the opening words and the two exclamation marks.
    std::string list = toasts[0].substr(head.size(), toasts[0].size() - head.size() - 2);
    std::map<T, int> told;
    // The revolver is named without a number, so it cannot go through the loop below. Its text has
    // a leading space and is 11 characters long.
    if (list.starts_with(" revolver, ")) {
      sawRevolver = true;
      told[T::WP_Revolver] = 1;
      list = list.substr(11);
    }
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find(", ", at);
      if (end == std::string::npos) end = list.size();
      const std::string part = list.substr(at, end - at);
      // This steps over the comma and the blank. After the last part it lands past the end of the
      // list, which ends the loop.
      at = end + 2;
      // Only the first blank separates, because names may hold blanks themselves: "12 9mm bullets"
      // gives 12 and "9mm bullets".
      const size_t blank = part.find(' ');
      ASSERT_NE(blank, std::string::npos) << part;
      const int n = std::stoi(part.substr(0, blank));
      const std::string what = part.substr(blank + 1);
      // Two item types share the word "fish", so the inventory has to tell which of them was
      // given.
      if (what == "fish") {
        told[inventory().hasItemAnyCount(T::Fish2) ? T::Fish2 : T::Fish] = n;
      } else {
        ASSERT_TRUE(words.contains(what)) << what;
        told[words.at(what)] = n;
      }
    }
    EXPECT_GE(told[T::Plank], 1);
    EXPECT_LE(told[T::Plank], 2);
    std::map<T, int> held;
    // A revolver's slot count is its shots, while the toast announces one gun, so it is counted as
    // 1.
    for (const SlotRef& s : inventory().slots) held[s->type] += s->type == T::WP_Revolver ? 1 : s->count;
    // Comparing whole maps catches both an item announced but not stored and one stored but not
    // announced.
    EXPECT_EQ(held, told) << toasts[0];
  }
  EXPECT_TRUE(sawRevolver) << "set 11 came up";
}

TEST_F(Inventory, CostsAreTakenInListOrderOrNotAtAll) {
  inventory().addItem(T::Scrap, 3);
  // addItem would join these 4 to the 3 already there. Creating the slot directly gives two scrap
  // slots, so that a cost has to be taken from both.
  inventory().createSlot(T::Scrap, SlotType::Backpack)->count = 4;
  // 7 scrap less 5 leaves 2 in a single slot; the emptied slot leaves the list.
  EXPECT_TRUE(inventory().takeFunds(T::Scrap, 5));
  EXPECT_EQ(slotTexts(), (Texts{"2 Scrap Backpack"}));
  EXPECT_FALSE(inventory().takeFunds(T::Scrap, 3));
  EXPECT_FALSE(inventory().takeFunds(T::Scrap, -1));
  EXPECT_EQ(slotTexts(), (Texts{"2 Scrap Backpack"}));

  inventory().addItem(T::Plank, 10);
  const std::vector<T> types = {T::Plank, T::Scrap};
  // The 5 planks alone could be paid, but only 2 of the 3 scrap are there. The whole list must be
  // checked before anything is taken.
  EXPECT_FALSE(inventory().takeFunds(types, std::vector<int>{5, 3})) << "short of one: nothing taken";
  EXPECT_EQ(inventory().getItemCount(T::Plank), 10);
  EXPECT_TRUE(inventory().takeFunds(types, std::vector<int>{5, 2}));
  EXPECT_EQ(slotTexts(), (Texts{"5 Plank Backpack"}));
  EXPECT_FALSE(inventory().canBuy(types, std::vector<int>{1})) << "mismatched lists";
}

TEST_F(Inventory, UsingSwappingAndDropping) {
  inventory().addItem(T::Plank, 4, false, true);
  inventory().addItem(T::Bandage, 1, false, true);
  inventory().addItem(T::Helmet_M88, 1);
  // The references are fetched up front because using up the bandage removes its slot and shifts
  // the indices behind it.
  const SlotRef plank = inventory().slots[0], bandage = inventory().slots[1], helmet = inventory().slots[2];
  EXPECT_FALSE(inventory().useInventorySlot(plank));
  EXPECT_TRUE(inventory().useInventorySlot(bandage));
  EXPECT_EQ(inventory().getSlotId(bandage), -1) << "used up, it leaves the list";
  EXPECT_FALSE(inventory().trySwapInventorySlots(helmet, plank)) << "the head holds no wood";
  EXPECT_FALSE(inventory().canSwapInventorySlots(plank, plank, false));

  struct Dropped {
    T type;
    int amount;
  };
  struct Listener : IListener_Inventory {
    std::vector<Dropped> drops;
    int modified = 0;
    void OnInventoryModified() override { ++modified; }
    void OnInventorySlotDropped(const SlotRef& s, int amount) override { drops.push_back({s->type, amount}); }
  } listener;
  System_Inventory::eventHandlers.AddHandler(&listener);
  // One of the 4 planks goes first, then the remaining 3, and the listener hears of each drop with
  // its own amount.
  EXPECT_TRUE(inventory().dropOneInventorySlot(plank));
  EXPECT_TRUE(inventory().dropAllInventorySlot(plank));
  ASSERT_EQ(listener.drops.size(), 2u);
  EXPECT_EQ(listener.drops[0].amount, 1);
  EXPECT_EQ(listener.drops[1].amount, 3);
  EXPECT_EQ(inventory().getItemCount(T::Plank), 0);
  EXPECT_GT(listener.modified, 0);
  // The handler list is static and holds a pointer to this local, so it must be removed before the
  // test returns.
  System_Inventory::eventHandlers.RemoveHandler(&listener);
}

TEST_F(Inventory, UnequippingIntoAFullBackpackIsRefused) {
  // The helmet comes first so that it is on the head before the backpack is filled.
  inventory().addItem(T::Helmet_M88, 1);
  fillBackpack();
  inventory().unequipInventorySlot(inventory().getInventorySlotOfSlotType(SlotType::Head));
  EXPECT_TRUE(toasted("Can not unequip Assault Helmet"));
  // A refused unequip must leave the helmet where it was, not drop it or lose it.
  EXPECT_NE(inventory().getInventorySlotOfSlotType(SlotType::Head), nullptr);
}

// Listeners may change the inventory or the listener list while they are told.
TEST_F(Inventory, ListenersThatChangeThingsMidEventAreSafe) {
  struct Greedy : IListener_Inventory {
    System_Inventory* inv = nullptr;
    IListener_Inventory* victim = nullptr;
    int calls = 0;
    void OnInventoryModified() override {
      // The rope added below raises the same event again. Without this guard each call would add
      // another rope and never end.
      if (++calls > 1) return;
      System_Inventory::eventHandlers.RemoveHandler(victim);
      inv->addItem(ItemType::Rope, 1);
    }
  };
  struct Counter : IListener_Inventory {
    int calls = 0;
    void OnInventoryModified() override { ++calls; }
  };
  Greedy greedy;
  Counter victim, late;
  greedy.inv = &inventory();
  greedy.victim = &victim;
  // The order of adding matters: greedy has to be told before victim to remove it in time.
  System_Inventory::eventHandlers.AddHandler(&greedy);
  System_Inventory::eventHandlers.AddHandler(&victim);
  System_Inventory::eventHandlers.AddHandler(&late);
  inventory().addItem(T::Plank, 1);
  EXPECT_EQ(victim.calls, 0) << "removed before its turn: not called";
  EXPECT_EQ(late.calls, 2) << "told of the plank and of the rope added meanwhile";
  EXPECT_EQ(slotTexts(), (Texts{"1 Plank Backpack", "1 Rope Backpack"}));
  // The list still points to greedy and late, which are about to go out of scope.
  System_Inventory::eventHandlers.Clear();
}

TEST_F(Inventory, RoomIsCountedAfterTheCostIsTaken) {
  fillBackpack();
  // This frees one slot, which the two leaves then occupy, so the backpack is full again but its
  // last slot can be emptied by a cost.
  inventory().deleteIventorySlot(inventory().slots.back());
  inventory().addItem(T::Leaves, 2, false, true);
  ASSERT_FALSE(inventory().hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1));
  EXPECT_FALSE(inventory().hasRoomFor(T::Rope, 1));
  const std::vector<T> leaves = {T::Leaves};
  EXPECT_TRUE(inventory().hasRoomFor(T::Rope, 1, leaves, std::vector<int>{2})) << "the leaves' slot empties";
  // Paying one of the two leaves keeps their slot in use, so the rope still finds no place.
  EXPECT_FALSE(inventory().hasRoomFor(T::Rope, 1, leaves, std::vector<int>{1}));
  EXPECT_TRUE(inventory().hasRoomFor(T::Leaves, 1)) << "room beside the two";
  // Gold bars are turned into gold and never need a slot.
  EXPECT_TRUE(inventory().hasRoomFor(T::GoldBar, 5));
}

// The player's body reads the inventory: a shot of a player short of bullets
// hits twice as hard, and a player who falls into a ragdoll loses everything.
TEST_F(Inventory, ThePlayersBodyReadsAndEmptiesTheInventory) {
  floor();
  Character* me = player({0, 0, 0});
  Character* target = CharacterFigure::assembleFigureBody(engine, {3, 0, 0}, false);
  target->team = AITeam::Reds;
  frames(5);
  // Health is reset on every call, so each result is the damage of one hit alone.
  auto damageDone = [&] {
    target->health = 100;
    target->applyDamage_offline(me, 10, T::WP_Ak47);
    return 100 - target->health;
  };
  // The base damage of 10 doubles to 20 while the shooter has no 9mm bullets; two bullets bring it
  // back to 10.
  EXPECT_FLOAT_EQ(damageDone(), 20) << "no bullets";
  inventory().addItem(T::Ammo_9mm, 2);
  EXPECT_FLOAT_EQ(damageDone(), 10);

  inventory().addItem(T::Plank, 20);
  me->startRagdollMode();
  EXPECT_TRUE(inventory().slots.empty());
}

}  // namespace
