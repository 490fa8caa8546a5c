// The four stations: cycles that end at their time offline and never by
// themselves online, the hints, menus, refusals and fixes of each station,
// the server's events, and the save records with what each shows after a read.
#include "stations_fixture.h"

#include "survival/cooker.h"
#include "survival/item_pickup.h"
#include "survival/palm_box.h"
#include "survival/seed_box.h"
#include "survival/water_purifier.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using survival_test::StationsTest;
using T = ItemType;

// Adds nothing to the fixture but the suite name. The base puts the player at (-30, 0.1, -30),
// well away from the stations, which the tests place near the origin.
class Stations : public StationsTest {};

// --- cycles ----------------------------------------------------------------------------------

// A station started and the seconds it needs, read from the station itself.
struct CycleCase {
  const char* name;
  // Places a new station on every call, so the same case can be run once offline and once online
  // without leftovers from the first run.
  std::function<float()> start;  // answers the cycle's length
  std::function<bool()> done;
};

TEST_F(Stations, EachCycleEndsAtItsOwnTimeAndNeverByItselfOnline) {
  // The lambdas capture these by reference: start points them at the station it has just placed
  // and done looks at that same one. So done must not be called before start.
  Cooker* cooker = nullptr;
  WaterPurifier* purifier = nullptr;
  SeedBox* seeds = nullptr;
  PalmBox* palm = nullptr;
  const std::vector<CycleCase> cases = {
      {"cooker",
       [&] {
         cooker = &station<Cooker>(T::Cn_Cooker);
         // Starts directly from the item type. No potato was given to the player, so this path
         // does not ask the backpack, unlike the menu and tryStartCooking.
         cooker->startCooking(T::Potato, false);
         return cooker->timeLeft;
       },
       [&] { return cooker->state == CookerState::Ready; }},
      {"purifier",
       [&] {
         purifier = &station<WaterPurifier>(T::Cn_WaterPurifier);
         purifier->startPurifier(false);
         return purifier->timeLeft;
       },
       [&] { return purifier->state == WaterPurifierState::Ready; }},
      {"seed box",
       [&] {
         seeds = &station<SeedBox>(T::Cn_SeedBox);
         seeds->addSeed(T::Potato, false);
         return seeds->slots[0].totalTime;
       },
       [&] { return seeds->getReadySlotCount() == 1; }},
      {"palm box",
       [&] {
         palm = &station<PalmBox>(T::Cn_PalmBox);
         palm->startGrowing(true);
         return palm->totalGrowTime;
       },
       [&] { return palm->state == PalmBoxState::Ready; }},
  };
  // Lowest and highest cycle length in seconds, in the order of the cases above. The rows must
  // move together with the cases, as only the index links them.
  const float offlineRange[4][2] = {{30, 30}, {30, 30}, {180, 240}, {180, 300}};
  // Online each station starts with one fixed length, so these are compared exactly and not as a
  // range.
  const float online[4] = {99999, 99999, 210, 240};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The previous round left the network game switched on, and the offline lengths hold only with
    // it off.
    RunningGame::netState = 0;
    const float cycle = cases[i].start();
    EXPECT_GE(cycle, offlineRange[i][0]);
    EXPECT_LE(cycle, offlineRange[i][1]);
    // With a 30 s cycle the checks fall at 29.9 s and at 30.1 s, so an end that comes too early
    // and one that comes too late are both caught.
    seconds(cycle - 0.1f);
    EXPECT_FALSE(cases[i].done()) << "0.1 s before its time";
    seconds(0.2f);
    EXPECT_TRUE(cases[i].done()) << "0.1 s after its time";
    RunningGame::netState = 1;
    EXPECT_EQ(cases[i].start(), online[i]);
  }
  // Game speed does not slow a station's timer.
  RunningGame::netState = 0;
  System_Main::gameSpeed = 0.0f;
  Cooker& paused = station<Cooker>(T::Cn_Cooker, {3, 0, 0});
  paused.startCooking(T::Fish, false);
  seconds(31);
  // The speed is shared state that outlives the cooker, so it is put back before the check and
  // later tests do not run at speed 0.
  System_Main::ResetGameSpeed();
  EXPECT_EQ(paused.state, CookerState::Ready);
}

// --- save records ------------------------------------------------------------------------------

TEST_F(Stations, ARecordWrittenMidCycleResumesWithTheSameTimeAndLook) {
  Cooker& cooker = station<Cooker>(T::Cn_Cooker);
  // The menu takes the fish from the backpack and refuses without one, so it has to be given
  // first.
  give(T::Fish2, 1);
  cooker.OnActionChoosed(1, "cod", "Cook cod fish");
  WaterPurifier& purifier = station<WaterPurifier>(T::Cn_WaterPurifier, {2, 0, 0});
  purifier.startPurifier(false);
  SeedBox& seeds = station<SeedBox>(T::Cn_SeedBox, {4, 0, 0});
  seeds.addSeed(T::Potato, false);
  PalmBox& palm = station<PalmBox>(T::Cn_PalmBox, {6, 0, 0});
  palm.startGrowing(true);
  seconds(10);

  Cooker& cooker2 = station<Cooker>(T::Cn_Cooker, {0, 0, 3});
  // The record is taken and read with no frame in between, so the two cookers can be compared
  // closely although the first goes on cooking.
  ASSERT_TRUE(readInto(cooker2, recordOf(cooker)));
  EXPECT_EQ(cooker2.state, CookerState::Cooking);
  EXPECT_EQ(cooker2.cookingType, T::Fish2);
  EXPECT_FLOAT_EQ(cooker2.timeLeft, cooker.timeLeft);
  EXPECT_NEAR(cooker2.timeLeft, 20, 0.1f) << "10 s and the frames that placed the others";
  EXPECT_TRUE(shown(cooker2.object(), "Fire"));
  ASSERT_TRUE(cooker2.cookingObj);
  EXPECT_EQ(cooker2.cookingObj->getComponent<ItemPickup>()->itemType, T::Fish2) << "the raw fish on the fire";

  WaterPurifier& purifier2 = station<WaterPurifier>(T::Cn_WaterPurifier, {2, 0, 3});
  ASSERT_TRUE(readInto(purifier2, recordOf(purifier)));
  EXPECT_EQ(purifier2.state, WaterPurifierState::Purifying);
  EXPECT_FLOAT_EQ(purifier2.timeLeft, purifier.timeLeft);
  // While purifying, the source mug holds its water and the target mug stands there empty; the
  // target's water is shown once the station is ready.
  for (const char* part : {"Fire", "mug_water_src", "mug_body_dst"}) EXPECT_TRUE(shown(purifier2.object(), part)) << part;
  EXPECT_FALSE(shown(purifier2.object(), "mug_water_dst"));

  SeedBox& seeds2 = station<SeedBox>(T::Cn_SeedBox, {4, 0, 3});
  ASSERT_TRUE(readInto(seeds2, recordOf(seeds)));
  const SeedBoxSlot& s = seeds2.slots[0];
  EXPECT_EQ(s.type, T::Potato);
  EXPECT_FLOAT_EQ(s.totalTime, seeds.slots[0].totalTime);
  EXPECT_NEAR(s.timeLeft, seeds.slots[0].timeLeft, 0.02f) << "one growing step after the read";
  ASSERT_TRUE(s.inst);
  EXPECT_NEAR(s.inst->localScale().x, seeds.slots[0].inst->localScale().x, 0.001f);
  EXPECT_GT(s.inst->localScale().x, 0.0f);
  // Only slot 0 was planted. The record covers the free slots too, and they must come back free.
  EXPECT_TRUE(seeds2.slots[1].isFree());

  PalmBox& palm2 = station<PalmBox>(T::Cn_PalmBox, {6, 0, 3});
  ASSERT_TRUE(readInto(palm2, recordOf(palm)));
  EXPECT_EQ(palm2.state, PalmBoxState::Growing);
  EXPECT_EQ(palm2.axeHitsLeftToDestroyTree, 15);
  EXPECT_FLOAT_EQ(palm2.nowGrowTime, palm.nowGrowTime);
  EXPECT_TRUE(palm2.palmModel->activeSelf());
  EXPECT_NEAR(palm2.palmModel->localScale().x, palm.palmModel->localScale().x, 0.001f);

  // Halfway grown shows at half of the double size, and keeps growing.
  SaveWriter half;
  // A palm record is the state, the axe hits left, the whole grow time and the current one. Here
  // 120 of 240 is one half, and half of the full size 2.0 gives the scale 1.0.
  for (int32_t v : {1, 15}) half.writeI32(v);
  half.writeF32(240);
  half.writeF32(120);
  ASSERT_TRUE(readInto(palm2, half.bytes()));
  EXPECT_FLOAT_EQ(palm2.palmModel->localScale().x, 1.0f);
  seconds(1);
  EXPECT_GT(palm2.palmModel->localScale().x, 1.0f);
}

TEST_F(Stations, BrokenRecordsReadAsTheNearestSoundStateOrNotAtAll) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A state outside 0..2 is Empty; a negative time is 0; a time past the cycle is the cycle.
  Cooker& cooker = station<Cooker>(T::Cn_Cooker);
  SaveWriter odd;
  odd.writeI32(7);
  odd.writeI32(static_cast<int32_t>(T::Potato));
  odd.writeF32(5);
  ASSERT_TRUE(readInto(cooker, odd.bytes()));
  EXPECT_EQ(cooker.state, CookerState::Empty);
  // The record names a potato, but an empty cooker must show no food, whatever type was stored
  // with it.
  EXPECT_FALSE(cooker.cookingObj);

  WaterPurifier& purifier = station<WaterPurifier>(T::Cn_WaterPurifier, {2, 0, 0});
  // A purifier record is the state and the time left. The huge time is cut to the 30 s of a full
  // cycle, so a damaged file cannot block the station for years.
  SaveWriter late;
  late.writeI32(1);
  late.writeF32(1e9f);
  ASSERT_TRUE(readInto(purifier, late.bytes()));
  EXPECT_EQ(purifier.timeLeft, 30.0f);

  // A palm takes at most a new palm's 15 hits, and no fewer than none.
  PalmBox& palm = station<PalmBox>(T::Cn_PalmBox, {6, 0, 0});
  for (auto [stored, kept] : {std::pair{1000000, 15}, std::pair{-5, 0}, std::pair{7, 7}}) {
    SaveWriter hits;
    hits.writeI32(static_cast<int32_t>(PalmBoxState::Ready));
    hits.writeI32(stored);
    hits.writeF32(200);
    hits.writeF32(0);
    ASSERT_TRUE(readInto(palm, hits.bytes()));
    EXPECT_EQ(palm.axeHitsLeftToDestroyTree, kept) << stored;
  }

  // A slot whose whole time is 0 is grown; a NaN time starts its cycle again.
  SeedBox& seeds = station<SeedBox>(T::Cn_SeedBox, {4, 0, 0});
  SaveWriter slots;
  // Slot 0 has a NaN time left and starts again at 200 s. Slot 1 has -3 of 0 and slot 2 has 0 of
  // 0, and both count as grown, which makes the two ready slots checked below.
  for (auto [left, total] : {std::pair{nan, 200.0f}, std::pair{-3.0f, 0.0f}, std::pair{0.0f, 0.0f}}) {
    slots.writeI32(static_cast<int32_t>(T::Potato));
    slots.writeF32(left);
    slots.writeF32(total);
  }
  ASSERT_TRUE(readInto(seeds, slots.bytes()));
  // Not compared with 200 itself, because reading may already take a small growing step off the
  // time.
  EXPECT_GT(seeds.slots[0].timeLeft, 199.0f);
  EXPECT_EQ(seeds.getReadySlotCount(), 2);
  EXPECT_FLOAT_EQ(seeds.slots[1].inst->localScale().x, 1.0f) << "full size, no division by 0";

  // Cut short or naming an unknown item: refused, logged, the station untouched.
  const std::vector<uint8_t> whole = recordOf(seeds);
  // A slot takes 12 bytes, so the whole record has 36. Twenty bytes end inside slot 1, after its
  // time left and before its whole time: slot 0 is complete, yet nothing of the record may be
  // applied.
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 20);
  EXPECT_FALSE(readInto(seeds, cut));
  EXPECT_EQ(seeds.getReadySlotCount(), 2);
  SaveWriter unknown;
  unknown.writeI32(999);
  // Eight floats after the i32 make the full 36 bytes, so the record is not too short and it is
  // the unknown type 999 that gets it refused.
  for (int i = 0; i < 8; ++i) unknown.writeF32(0);
  EXPECT_FALSE(readInto(seeds, unknown.bytes()));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "SeedBox: the station record is broken"));
  EXPECT_EQ(seeds.getReadySlotCount(), 2);

  // Old files number items differently: old 16 is the tench (Fish).
  SaveWriter old;
  old.writeI32(1);
  old.writeI32(16);
  old.writeF32(12);
  // The 2 is the file version. The helper passes 4 by default, under which the item number is not
  // translated from the old numbering.
  ASSERT_TRUE(readInto(cooker, old.bytes(), 2));
  EXPECT_EQ(cooker.cookingType, T::Fish);
}

// --- the cooker ---------------------------------------------------------------------------------

TEST_F(Stations, TheCookerCooksWhatItsMenuNamesAndHandsTheFoodOver) {
  Cooker& cooker = station<Cooker>(T::Cn_Cooker);
  EXPECT_EQ(cooker.GetHint(), "USE COOKER");
  for (auto [action, name] : {std::pair{"cod", "cod fish"}, std::pair{"tench", "tench fish"}, std::pair{"potato", "potato"}}) {
    // The index is 0 for all three, so it is the action's name that picks the food. With an empty
    // backpack each is refused with its own message and the cooker stays empty.
    cooker.OnActionChoosed(0, action, "");
    EXPECT_EQ(toasts.back(), std::string("Can't start cooking because you don't have ") + name + "!");
    EXPECT_EQ(cooker.state, CookerState::Empty);
  }
  give(T::Fish2, 1);
  cooker.OnActionChoosed(1, "cod", "Cook cod fish");
  EXPECT_EQ(toasts.back(), "Cooking started! Now wait a bit...");
  EXPECT_EQ(cooker.cookingType, T::Fish2) << "the cod is Fish2";
  EXPECT_EQ(count(T::Fish2), 0);
  EXPECT_FALSE(cooker.GetState()) << "not offered while cooking";
  const eng::Object* raw = cooker.cookingObj.get();
  ASSERT_NE(raw, nullptr);
  EXPECT_NEAR(raw->position().y, cooker.object()->position().y + 0.8f, 1e-4f);
  EXPECT_FALSE(raw->getComponent<ItemPickup>()->enabled()) << "not taken by touch";

  seconds(30.1f);
  EXPECT_EQ(cooker.state, CookerState::Ready);
  EXPECT_EQ(cooker.GetHint(), "PICK UP COOKED FOOD");
  EXPECT_FALSE(shown(cooker.object(), "Fire"));
  ASSERT_TRUE(cooker.cookingObj);
  // The raw fish was replaced when the time ran out: the object on the cooker is now the cooked
  // type that belongs to Fish2.
  EXPECT_EQ(cooker.cookingObj->getComponent<ItemPickup>()->itemType, T::Fish2_Cooked);
  cooker.OnLocalPlayerInteraction();
  EXPECT_EQ(cooker.state, CookerState::Empty);
  EXPECT_EQ(count(T::Fish2_Cooked), 1);

  // A potato lies turned 90 degrees about x, raw and cooked.
  give(T::Potato, 1);
  cooker.tryStartCooking(T::Potato);
  const glm::quat turned = eng::quatFromEuler({90, 0, 0});
  // A quaternion and its negative are the same rotation, so the dot product is compared without
  // its sign. Above 0.9999 the two rotations differ by less than about 1.7 degrees.
  EXPECT_GT(std::fabs(glm::dot(cooker.cookingObj->rotation(), turned)), 0.9999f);
  seconds(30.1f);
  EXPECT_GT(std::fabs(glm::dot(cooker.cookingObj->rotation(), turned)), 0.9999f);

  // The server's events: ready with its own type, then taken.
  cooker.netEventFoodTakenFromCooker();
  EXPECT_EQ(cooker.state, CookerState::Empty);
  EXPECT_FALSE(cooker.cookingObj);
  // The event names the raw type, and the cooker turns it into the cooked one: Fish shows as
  // Fish_Cooked. It needs no cooking before it.
  cooker.netEventCookerReadey(T::Fish);
  EXPECT_EQ(cooker.cookingObj->getComponent<ItemPickup>()->itemType, T::Fish_Cooked);
}

TEST_F(Stations, CookedFoodTheBackpackRefusesStaysOnTheCooker) {
  Cooker& cooker = station<Cooker>(T::Cn_Cooker);
  // The event brings the cooker to Ready at once, without waiting out a cycle.
  cooker.netEventCookerReadey(T::Potato);
  fillBackpack();
  cooker.OnLocalPlayerInteraction();
  EXPECT_EQ(cooker.state, CookerState::Ready);
  // The food must still be there as an object, not just as a state, or the refused pickup would
  // have destroyed it.
  ASSERT_TRUE(cooker.cookingObj);
  EXPECT_EQ(count(T::Potato_Cooked), 0);
}

// --- the purifier ----------------------------------------------------------------------------------

TEST_F(Stations, ThePurifierTurnsSaltWaterIntoDrinkableWaterAndKeepsWhatFindsNoRoom) {
  WaterPurifier& purifier = station<WaterPurifier>(T::Cn_WaterPurifier);
  EXPECT_FALSE(shown(purifier.object(), "Fire"));
  purifier.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "Can't start water distillation, you need to have mug of saltwater.");
  EXPECT_EQ(purifier.state, WaterPurifierState::Empty);
  give(T::SaltWaterMug, 1);
  purifier.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "Water distillation started! Now wait a bit...");
  EXPECT_FALSE(purifier.GetState());
  seconds(30.1f);
  EXPECT_TRUE(log.contains("PURRREADY!!"));
  // A finished purifier rests at -1, not at 0 or at whatever the last frame left over.
  EXPECT_EQ(purifier.timeLeft, -1.0f);
  EXPECT_EQ(purifier.GetHint(), "PICK UP DRINKABLE WATER");
  EXPECT_TRUE(shown(purifier.object(), "mug_water_dst"));
  EXPECT_FALSE(shown(purifier.object(), "Fire"));

  fillBackpack();
  purifier.OnLocalPlayerInteraction();
  EXPECT_EQ(purifier.state, WaterPurifierState::Ready) << "the water stays in the purifier";
  // Emptying the backpack makes room, so the same use that was refused a moment ago now hands the
  // water over and frees the station.
  inventory().deleteAllIventorySlots();
  purifier.OnLocalPlayerInteraction();
  EXPECT_EQ(count(T::DrinkableWaterMug), 1);
  EXPECT_EQ(purifier.state, WaterPurifierState::Empty);
}

// --- the seed box -----------------------------------------------------------------------------------

TEST_F(Stations, TheSeedBoxHarvestsFirstAndPlantsOnTheNextUse) {
  SeedBox& box = station<SeedBox>(T::Cn_SeedBox);
  EXPECT_EQ(box.GetHint(), "Plant potato (3 slots left)");
  box.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "You don't have any potatoes to plant!");
  give(T::Potato, 3);
  // One use plants one potato in one slot, so three uses fill the box and leave the backpack
  // without potatoes. The count after the harvest relies on that.
  for (int i = 0; i < 3; ++i) box.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "Potato planted, wait for it to grow!");
  EXPECT_FALSE(box.GetState()) << "all growing, none ready";
  EXPECT_EQ(box.GetHint(), "");
  // The plant of slot i stands at the box's child i, so the order of the children in the model
  // must match the order of the slots.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(box.slots[i].inst->position(), box.object()->child(i)->position()) << "slot " << i;

  // Only two of the three slots are finished, so the harvest also has to leave a growing one
  // alone.
  box.netEventSeedboxSlotFinished(0);
  box.netEventSeedboxSlotFinished(1);
  EXPECT_EQ(box.GetHint(), "Pick up 4 potatos.");
  EXPECT_FLOAT_EQ(box.slots[0].inst->localScale().x, 1.0f) << "the server's finished slot is full size";
  box.OnLocalPlayerInteraction();
  // Two ready slots give two potatoes each, and none were left from planting. The same use plants
  // nothing, or the count would be 3.
  EXPECT_EQ(count(T::Potato), 4);
  EXPECT_EQ(box.getFreeSlots(), 2);
  box.OnLocalPlayerInteraction();
  EXPECT_EQ(count(T::Potato), 3) << "planting needed a second use";

  // The server's slot index is checked.
  box.netEventSeedboxSlotStarted(5, 10);
  box.netEventSeedboxSlotTaken(-1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "SeedBox: slot started for slot 5 refused"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "SeedBox: slot taken for slot -1 refused"));
  // Slot 2 still holds its own growing potato, and the event overwrites its timing. The whole time
  // becomes the online 210 s, and 105 of 210 puts the plant at half size.
  box.netEventSeedboxSlotStarted(2, 105);
  EXPECT_EQ(box.slots[2].totalTime, 210.0f);
  EXPECT_FLOAT_EQ(box.slots[2].inst->localScale().x, 0.5f);
}

// --- the palm box ------------------------------------------------------------------------------------

TEST_F(Stations, AGrownPalmTakesFifteenAxeHitsEachGivingLeavesOrWood) {
  PalmBox& palm = station<PalmBox>(T::Cn_PalmBox);
  EXPECT_EQ(palm.GetHint(), "Plant palm tree");
  palm.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "You don't have any palm seeds.");
  give(T::Seeds, 1);
  palm.OnLocalPlayerInteraction();
  EXPECT_EQ(toasts.back(), "Palm planted! Wait until it grows...");
  EXPECT_EQ(palm.state, PalmBoxState::Growing);
  palm.onAxeHit(true);
  EXPECT_EQ(palm.axeHitsLeftToDestroyTree, 15) << "a growing palm ignores the axe";
  // The grow time differs from palm to palm, so the wait is taken from this palm and not from a
  // constant.
  seconds(palm.totalGrowTime + 0.1f);
  EXPECT_EQ(palm.GetHint(), "Equip axe and attack palm to harvest!");
  EXPECT_FLOAT_EQ(palm.palmModel->localScale().x, 2.0f);

  for (int hit = 1; hit <= 15; ++hit) {
    // A hit's yield is seen only as the change in the backpack. Leaves and planks are added up
    // because either may come, and the message then tells which it was.
    const int before = count(T::Leaves) + count(T::Plank);
    palm.onAxeHit(true);
    const int got = count(T::Leaves) + count(T::Plank) - before;
    const std::string& m = toasts.back();
    const std::string ending = hit < 15 ? " from the tree." : " from the tree, and you have destroyed the tree.";
    EXPECT_TRUE(m.ends_with(ending)) << m;
    const bool wood = m.find(" wood") != std::string::npos;
    // Rebuilds the expected wording from the real gain: 3 planks read "3 woods", 1 plank "1 wood",
    // while leaves keep one form even for a single one.
    const std::string amount = std::to_string(got) + (wood ? (got > 1 ? " woods" : " wood") : " leaves");
    EXPECT_EQ(m.substr(0, m.size() - ending.size()), "You've harvested " + amount) << "hit " << hit;
    EXPECT_GE(got, 1);
    // The upper bound depends on the kind: up to 5 wood or up to 2 leaves. No hit comes back
    // empty.
    EXPECT_LE(got, wood ? 5 : 2);
  }
  // The fifteenth hit uses up the palm: the box is empty again and the model is hidden.
  EXPECT_EQ(palm.state, PalmBoxState::Empty);
  EXPECT_FALSE(palm.palmModel->activeSelf());
}

}  // namespace
