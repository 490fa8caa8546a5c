// Item boxes: taking from the last stack first and weapons whole, putting
// in within the box's limits, never losing items on either side offline,
// the online requests, random supplies, the box record of a base save, the
// lifetime of supply boxes and the hole a box cuts in the navigation mesh.
#include "survival_fixture.h"

#include "survival/box_of_items.h"
#include "survival/save_stream.h"

#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"

#include <algorithm>

namespace {

using survival_test::SurvivalTest;
using T = ItemType;
using Texts = std::vector<std::string>;

// The tests move stacks between a box and the player's inventory and compare both sides as text,
// in list order. Offline a move is complete when the call returns; online the box only sends
// requests through hooks and takes its contents from setContents. Chests are set up empty and
// permanent, while supply boxes keep the component's defaults and fill themselves once a frame has
// run. Further tests write and read the box record, let supply boxes age, and check what the
// player sees and how a path goes round a box.
class ItemBoxes : public SurvivalTest {
 protected:
  // A chest as a construction brings it: no random contents, no lifetime.
  BoxOfItems* chest(const glm::vec3& at = glm::vec3(0.0f)) {
    eng::Object* o = engine.createObject("Cn_Chest");
    o->setPosition(at);
    auto* box = o->addComponent<BoxOfItems>();
    box->cameFromAirDrop = false;
    // This has to be set before the first frame, since the random contents are filled in when the
    // box starts.
    box->bSetRandomContentsOnStart = false;
    box->boxUITitle = "Chest";
    return box;
  }
  BoxOfItems* supplyBox(const glm::vec3& at) {
    eng::Object* o = engine.createObject("AirDropBox");
    o->setPosition(at);
    return o->addComponent<BoxOfItems>();
  }
  // Unlike slotTexts, this leaves out the place, which has no meaning inside a box.
  static Texts stacks(const BoxOfItems& b) {
    Texts out;
    for (const SlotRef& s : b.items) out.push_back(std::to_string(s->count) + " " + itemTypeName(s->type));
    return out;
  }
};

TEST_F(ItemBoxes, TakingUsesTheLastStackFirst) {
  BoxOfItems* box = chest();
  box->addItem(T::Ammo_9mm, 100);
  box->addItem(T::Ammo_9mm, 80);
  int refreshed = 0;
  // The hook counts how often the trading window is told to refresh; one successful take must do
  // it once, however many stacks it touches.
  survivalHooks().updateTraderItems = [&] { ++refreshed; };
  // No single stack holds 150, so both are drawn on: 180 less 150 leaves 30 in one stack, and the
  // emptied one is removed.
  EXPECT_TRUE(box->tryTakeItem(box->items[0], T::Ammo_9mm, 150));
  EXPECT_EQ(stacks(*box), (Texts{"30 Ammo_9mm"}));
  EXPECT_EQ(inventory().getItemCount(T::Ammo_9mm), 150);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(box->tryTakeItem(box->items[0], T::Ammo_9mm, 31)) << "more than the box holds";
  EXPECT_FALSE(box->tryTakeItem(box->items[0], T::Ammo_9mm, -3));
  EXPECT_EQ(stacks(*box), (Texts{"30 Ammo_9mm"}));
}

TEST_F(ItemBoxes, AWeaponIsTakenWholeWithItsShots) {
  BoxOfItems* box = chest();
  box->addItem(T::WP_Ak47, 20);
  // For a weapon the amount 1 means the gun, not one shot, so all 20 shots come along with it.
  EXPECT_TRUE(box->tryTakeItem(box->items[0], T::WP_Ak47, 1));
  EXPECT_TRUE(box->items.empty());
  EXPECT_EQ(slotTexts(), (Texts{"20 WP_Ak47 Weapon1"}));
}

TEST_F(ItemBoxes, AGunWithAnEmptyClipStaysInTheBoxUntilItIsTaken) {
  BoxOfItems* box = chest();
  inventory().addItem(T::WP_Ak47, 0);
  // The gun goes in with 0 shots, which makes its stack look like one that has been used up.
  ASSERT_TRUE(box->tryAddItem(inventory().slots[0], T::WP_Ak47, 1));
  box->addItem(T::Plank, 40);
  box->addItem(T::WP_Ak47, 25);
  // This take empties the plank stack and removes it. The clean-up must go by more than a count of
  // 0, or the empty gun would vanish too.
  EXPECT_TRUE(box->tryTakeItem(box->items[1], T::Plank, 40));
  EXPECT_EQ(stacks(*box), (Texts{"0 WP_Ak47", "25 WP_Ak47"})) << "a take of something else keeps it";
  // Two guns of one type lie in the box, so the stack passed in decides which one leaves.
  EXPECT_TRUE(box->tryTakeItem(box->items[0], T::WP_Ak47, 1));
  EXPECT_EQ(stacks(*box), (Texts{"25 WP_Ak47"})) << "the stack chosen leaves, not shots of another";
  EXPECT_EQ(slotTexts(), (Texts{"40 Plank Backpack", "0 WP_Ak47 Weapon1"}));
}

TEST_F(ItemBoxes, PuttingInFillsStacksUpToTheBoxLimits) {
  BoxOfItems* box = chest();
  inventory().addItem(T::Plank, 250);
  // The player holds these planks as 200 + 50, so the amount is drawn from more than the slot
  // passed in. A box stack ends at 100, which gives 100, 100 and 50.
  EXPECT_TRUE(box->tryAddItem(inventory().slots[0], T::Plank, 250));
  EXPECT_EQ(stacks(*box), (Texts{"100 Plank", "100 Plank", "50 Plank"}));
  EXPECT_EQ(inventory().getItemCount(T::Plank), 0);

  BoxOfItems* full = chest();
  // 19 of the 20 stacks are full, which leaves one free stack and so room for 100 planks.
  for (int i = 0; i < 19; ++i) full->addItem(T::Stone, 100);
  inventory().addItem(T::Plank, 250);
  EXPECT_EQ(full->calculateAvailablePlaceFor(T::Plank), 100);
  // Unlike an overflowing add to the inventory, putting into a box is all or nothing: the 100 that
  // would fit do not go in either.
  EXPECT_FALSE(full->tryAddItem(inventory().slots[0], T::Plank, 250)) << "room for 100 only";
  EXPECT_EQ(inventory().getItemCount(T::Plank), 250);
  EXPECT_FALSE(full->tryAddItem(inventory().slots[0], T::Plank, 300)) << "more than the player holds";
  EXPECT_FALSE(full->tryAddItem(inventory().slots[0], T::Plank, 0));
  EXPECT_TRUE(full->tryAddItem(inventory().slots[0], T::Plank, 100));
  EXPECT_EQ(full->items.size(), 20u);
}

TEST_F(ItemBoxes, NeitherSideLosesItemsOffline) {
  // A take the inventory cannot hold stays in the box.
  fillBackpack();
  BoxOfItems* box = chest();
  box->addItem(T::Rope, 10);
  // The take must find room in the inventory before it removes anything from the box.
  EXPECT_FALSE(box->tryTakeItem(box->items[0], T::Rope, 10));
  EXPECT_EQ(stacks(*box), (Texts{"10 Rope"}));

  // A weapon goes in as its own stack: it never replaces one already there,
  // and a full box refuses it.
  inventory().deleteAllIventorySlots();
  inventory().addItem(T::WP_Ak47, 30);
  inventory().addItem(T::WP_Ak47, 12);
  box->addItem(T::WP_Ak47, 5);
  EXPECT_TRUE(box->tryAddItem(inventory().slots[0], T::WP_Ak47, 1));
  EXPECT_EQ(stacks(*box), (Texts{"10 Rope", "5 WP_Ak47", "30 WP_Ak47"}));
  // Three stacks and 17 more make 20, the most a box holds; each of these single stones gets a
  // stack of its own.
  for (int i = 0; i < 17; ++i) box->addItem(T::Stone, 1);
  // The first gun has left the inventory, so the one with 12 shots has moved up to index 0.
  const SlotRef second = inventory().slots[0];
  EXPECT_FALSE(box->tryAddItem(second, T::WP_Ak47, 1));
  EXPECT_EQ(inventory().getSlotId(second), 0) << "the player keeps it";
  // Only a slot the player really holds goes in.
  auto stale = std::make_shared<InventorySlot>(InventorySlot{30, T::WP_Ak47, SlotType::Weapon1});
  // This makes room again, so that the refusal below can only come from the slot itself: it looks
  // like a real one but is not in the player's list.
  box->items.pop_back();
  EXPECT_FALSE(box->tryAddItem(stale, T::WP_Ak47, 1));
}

TEST_F(ItemBoxes, OnlineTheServerDecides) {
  // The box treats this state as online: from here on it sends requests instead of moving items.
  RunningGame::netState = 3;
  std::vector<std::string> sent;
  survivalHooks().tryTakeItemFromChest = [&](BoxOfItems& b, T t, int n) {
    sent.push_back("take " + std::to_string(b.netBoxID) + " " + itemTypeName(t) + " " + std::to_string(n));
  };
  survivalHooks().tryAddItemToChest = [&](BoxOfItems& b, T t, int n) {
    sent.push_back("add " + std::to_string(b.netBoxID) + " " + itemTypeName(t) + " " + std::to_string(n));
  };
  survivalHooks().onBoxOpened = [&](BoxOfItems& b) { sent.push_back("open " + std::to_string(b.netBoxID)); };
  BoxOfItems* box = supplyBox({0, 0, 0});
  box->netBoxID = 7;
  frame();
  EXPECT_TRUE(box->items.empty()) << "online a box starts empty";
  box->OnLocalPlayerInteraction();
  // Of the three stacks only the first is valid; the second has a type beyond the table and the
  // third a negative count. One bad stack does not discard the good one.
  box->setContents({{60, T::Ammo_9mm, SlotType::Any}, {5, static_cast<T>(300), SlotType::Any}, {-2, T::Plank}});
  EXPECT_EQ(stacks(*box), (Texts{"60 Ammo_9mm"})) << "bad stacks from the server are refused";
  // False means that the take is not done yet: the request is sent, and neither the box nor the
  // inventory changes.
  EXPECT_FALSE(box->tryTakeItem(box->items[0], T::Ammo_9mm, 40));
  EXPECT_EQ(inventory().getItemCount(T::Ammo_9mm), 0);
  inventory().addItem(T::Plank, 5);
  // Putting in also returns false, but the planks leave the inventory at once, so they cannot be
  // spent again while the request is on its way.
  EXPECT_FALSE(box->tryAddItem(inventory().slots[0], T::Plank, 5));
  EXPECT_EQ(inventory().getItemCount(T::Plank), 0) << "handed over to the server";
  EXPECT_EQ(sent, (Texts{"open 7", "take 7 Ammo_9mm 40", "add 7 Plank 5"}));
  EXPECT_EQ(BoxOfItems::findBoxForID(7), box);
  EXPECT_EQ(BoxOfItems::lastOpenBox.get(), box);
}

TEST_F(ItemBoxes, SupplyBoxesFillThemselvesWithRandomSupplies) {
  for (const AIGameMode mode : {AIGameMode::TeamDeathMatch, AIGameMode::Arena}) {
    RunningGame::aiGameMode = mode;
    int fewest = 100, most = 0;
    for (int i = 0; i < 40; ++i) {
      BoxOfItems* box = supplyBox({0, 0, 0});
      // The box fills itself when it starts, which takes one frame.
      frame();
      const int n = static_cast<int>(box->items.size());
      fewest = std::min(fewest, n);
      most = std::max(most, n);
      for (const SlotRef& s : box->items) {
        ASSERT_NE(System_Items::GetItemInfo(s->type), nullptr);
        EXPECT_GT(s->count, 0);
        if (s->type == T::Ammo_9mm) {
          EXPECT_EQ(s->count % 10, 0);
        }
      }
      // Each box is removed before the next one is made, so the 40 do not pile up in one spot.
      engine.destroyImmediate(box->object());
    }
    // Both ends of the range must come up among the 40 boxes: 2 to 4 stacks in the team mode, 4 to
    // 7 in the arena.
    EXPECT_EQ(fewest, mode == AIGameMode::Arena ? 4 : 2) << gameModeName(mode);
    EXPECT_EQ(most, mode == AIGameMode::Arena ? 7 : 4) << gameModeName(mode);
  }
}

TEST_F(ItemBoxes, TheBoxRecordReadsBackAndTakesConstructionsApart) {
  survivalHooks().constructionCost = [](T t) -> std::optional<ConstructionCost> {
    if (t == T::Cn_Bed) return ConstructionCost{{T::Plank, T::Leaves}, {10, 4}};
    return std::nullopt;
  };
  BoxOfItems* box = chest();
  box->addItem(T::Rope, 7);
  box->addItem(T::Cn_Bed, 2);
  box->addItem(T::WP_Shotgun, 8);
  SaveWriter w;
  box->writeTo(w);
  // The record is a 4-byte number of stacks, then 4 bytes of type and 4 of count for each: 4 + 3 *
  // 8 = 28.
  EXPECT_EQ(w.size(), 4u + 3 * 8);
  EXPECT_EQ(w.bytes()[0], 3);
  // Numbers are written low byte first, so the first type starts at byte 4 and its count at byte
  // 8.
  EXPECT_EQ(w.bytes()[4], static_cast<uint8_t>(T::Rope));
  EXPECT_EQ(w.bytes()[8], 7);

  BoxOfItems* restored = chest();
  SaveReader r(w.bytes());
  ASSERT_TRUE(restored->readFrom(r, 4));
  // The beds are written as beds and only taken apart on reading. Their parts, 2 * 10 planks and 2
  // * 4 leaves, take the beds' position between the rope and the gun.
  EXPECT_EQ(stacks(*restored), (Texts{"7 Rope", "20 Plank", "8 Leaves", "8 WP_Shotgun"}));
  EXPECT_EQ(r.remaining(), 0u);
}

TEST_F(ItemBoxes, OldSavesNumberTheirItemsDifferently) {
  SaveWriter w;
  w.writeI32(3);
  // The same three entries are read twice below, once as version 2 and once as version 3, to show
  // that the version alone decides what a number means.
  for (auto [oldId, count] : {std::pair{1, 40}, std::pair{0, 9}, std::pair{33, 1}}) {
    w.writeI32(oldId);
    w.writeI32(count);
  }
  BoxOfItems* box = chest();
  SaveReader r(w.bytes());
  ASSERT_TRUE(box->readFrom(r, 2));
  EXPECT_EQ(stacks(*box), (Texts{"40 Plank", "1 Cn_Chest"})) << "old 1 is wood, 0 is nothing, 33 the chest";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "chest::readFrom: someone tried to instance the ItemType.None"));

  // The first reader has used up its bytes, so a new one starts over. readRecord only fills the
  // list given to it and touches no box.
  SaveReader asNew(w.bytes());
  std::vector<InventorySlot> parsed;
  ASSERT_TRUE(BoxOfItems::readRecord(asNew, 3, parsed)) << "in version 3 the numbers are today's";
  // Type 0 is dropped in this version as well, so two of the three entries remain.
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].type, T::WP_Ak47);
  EXPECT_EQ(parsed[1].type, T::Zone);
}

TEST_F(ItemBoxes, ABrokenBoxRecordIsRefusedWhole) {
  // The claimed number of stacks is separate from the entries, so a record can promise more than
  // it holds.
  auto record = [](std::vector<std::pair<int, int>> entries, int claimed) {
    SaveWriter w;
    w.writeI32(claimed);
    for (auto [type, count] : entries) {
      w.writeI32(type);
      w.writeI32(count);
    }
    return w.bytes();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int version;
    const char* says;
  };
  // In the first two cases a valid entry precedes the bad one, so they would catch a reader that
  // applies stacks as it goes.
  const std::vector<Case> cases = {
      {"old number past the table", record({{1, 5}, {36, 1}}, 2), 2, "old item number 36 outside 0..35"},
      {"type past the table", record({{1, 5}, {120, 1}}, 2), 4, "item type 120 outside 0..95"},
      {"negative count", record({{16, -4}}, 1), 4, "negative count -4"},
      {"more stacks than bytes", record({{16, 4}}, 1000000), 4, "count of 1000000 entries"},
      {"no count at all", std::vector<uint8_t>{1, 0}, 4, "needs 4 bytes"},
  };
  for (const Case& c : cases) {
    BoxOfItems* box = chest();
    SaveReader r(c.bytes);
    EXPECT_FALSE(box->readFrom(r, c.version)) << c.what;
    // Everything must be parsed and checked before the box is changed.
    EXPECT_TRUE(box->items.empty()) << c.what << ": nothing applied";
    EXPECT_NE(r.error().find(c.says), std::string::npos) << c.what << ": " << r.error();
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "chest::readFrom: the box record is broken")) << c.what;
  }
}

TEST_F(ItemBoxes, ASupplyBoxFarFromThePlayerGoesAfterAMinuteAChestNever) {
  floor();
  Character* me = player({0, 0, 0});
  // Handles can still be asked after the object is gone, where a plain pointer would dangle.
  const eng::Handle<eng::Object> supply = supplyBox({120, 0, 0})->object();
  const eng::Handle<eng::Object> near = supplyBox({50, 0, 0})->object();
  const eng::Handle<eng::Object> kept = chest({150, 0, 0})->object();
  seconds(59);
  EXPECT_TRUE(supply.alive()) << "young boxes stay";
  // This brings the boxes to 61 s, past the limit of 60 s. Only the supply box 120 m away is both
  // old and far enough to go.
  seconds(2);
  EXPECT_FALSE(supply.alive());
  EXPECT_TRUE(near.alive()) << "within 100 m";
  EXPECT_TRUE(kept.alive());
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "removed: 60 s old and the player 120 m away"));
  // The player is removed and a frame run first, because otherwise the move to 500 m would make
  // the old box disappear.
  engine.destroy(me->object());
  frame();
  near->setPosition({500, 0, 0});
  seconds(5);
  EXPECT_TRUE(near.alive()) << "without a player nothing goes";
}

TEST_F(ItemBoxes, WhatThePlayerSeesAndOpens) {
  std::vector<std::string> shown;
  // The hook stands in for the trading window and records whose title it was asked to show.
  survivalHooks().showTrading = [&](IUITrader& t) { shown.push_back(t.getTraderName()); };
  BoxOfItems* box = chest();
  BoxOfItems* drop = supplyBox({0, 0, 0});
  EXPECT_EQ(box->GetHint(), "OPEN");
  EXPECT_EQ(box->GetInteractionIcoType(), 3);
  // The icon tells an air-dropped box (2) from a built chest (3).
  EXPECT_EQ(drop->GetInteractionIcoType(), 2);
  EXPECT_EQ(box->GetInteractionablePosition(), glm::vec3(0, 0.8f, 0)) << "no mesh: 0.8 m above it";
  EXPECT_TRUE(box->GetState()) << "no player yet";
  Character* me = player({5, 1, 0}, AITeam::Zombies);
  EXPECT_FALSE(box->GetState()) << "zombies can't open boxes";
  me->team = AITeam::Survivors;
  EXPECT_TRUE(box->GetState());
  box->OnLocalPlayerInteraction();
  EXPECT_EQ(shown, (Texts{"Chest"}));
  EXPECT_EQ(BoxOfItems::lastOpenBox.get(), box);
}

// A box on the ground cuts its place out of the navigation mesh.
TEST_F(ItemBoxes, APathBendsRoundABox) {
  eng::Object* root = engine.createObject("StaticWorldParent");
  engine.createObject("Floor", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {20, 0.5f, 20});
  auto* surface = root->addComponent<eng::NavMeshSurface>();
  // The mesh is built before the box exists, so the later detour comes from cutting the finished
  // mesh, not from building round the box.
  ASSERT_TRUE(surface->buildNavMesh());
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  // The path runs along x at z = 0, so the largest z of its corners tells how far it strays from
  // the straight line.
  auto widest = [&] {
    eng::NavPath path;
    EXPECT_TRUE(nav.calculatePath({-10, 0, 0}, {10, 0, 0}, eng::kNavAllAreas, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
    float off = 0;
    for (const glm::vec3& c : path.corners) off = std::max(off, std::abs(c.z));
    return off;
  };
  EXPECT_LT(widest(), 0.01f) << "a straight line before";
  BoxOfItems* box = chest();
  // A box 2 m wide, centred on the line, reaches 1 m to either side, so a path round it must have
  // a corner more than 1 m off.
  box->object()->addComponent<eng::BoxCollider>()->setSize({2, 1, 2});
  // The cut reaches the mesh only as frames run.
  frames(2);
  EXPECT_GT(widest(), 1.0f) << "round the 2 m box";
}

}  // namespace
