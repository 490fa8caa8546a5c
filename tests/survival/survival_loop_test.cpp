// The sea-survival loop end to end, on real physics with the sea at 0 m:
// waves of floating items and what the current does with them, a catcher
// net that stops them, the fishing rod from cast to catch, and the
// grappling hook's flight, harvest and haul.
#include "stations_fixture.h"

#include "survival/base_scene.h"
#include "survival/fishing_rod.h"
#include "survival/floating_items.h"
#include "survival/harvest_lock.h"
#include "survival/hook_logic.h"
#include "survival/item_pickup.h"
#include "survival/survival_tools.h"

#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "world/water.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

using survival_test::StationsTest;
using T = ItemType;

// Puts a running sea under the station fixture. Each test then arranges its own items, tools or
// trees and steps real frames or calls the systems by hand, reading the outcome from the sea's
// floating list, the inventory, the toasts and the log.
class SurvivalLoop : public StationsTest {
 protected:
  SurvivalLoop() {
    declareWorldServices();
    registerWorldServiceScenes(engine);
    Core::LoadSystemByName("System_Water");
    frames(3);
    System_Water::SetWaterLevel(0);
    RunningGame::aiGameMode = AIGameMode::OceanSurvival;
    frames(10);  // the start wave has run
    // floatingNow returns a copy, so destroying its items doesn't disturb the list being walked.
    // The frame lets the destruction finish before the list of handles is cleared.
    for (ItemPickup* p : floatingNow()) engine.destroy(p->object());
    frame();
    sea().floating.clear();
    // Holds back the timed waves for the length of a test. A list found empty can still spawn at
    // once, as the first test shows, so don't count on an empty sea after stepping frames.
    sea().timeUntilNextItem = 1000;
  }
  ~SurvivalLoop() override {
    // Both values are statics that outlive this test's engine. This destructor runs before those
    // of the base fixtures, so their tear-down no longer sees a sea mode.
    RunningGame::aiGameMode = AIGameMode::DefendBeach;
    Scene_Play::requestedMapName.clear();
  }
  FloatingItemsSystem& sea() { return *FloatingItemsSystem::Singleton; }
  // Handles whose pickup is already gone are skipped. The raw pointers returned hold only until
  // their objects are destroyed, so call this again after a frame instead of keeping them.
  std::vector<ItemPickup*> floatingNow() {
    std::vector<ItemPickup*> out;
    for (const auto& h : sea().floating)
      if (ItemPickup* p = h.get()) out.push_back(p);
    return out;
  }
  // A tool of the weapon table as the weapons' scene brings it, fitted with
  // its survival parts, and a live copy of it standing at the point.
  eng::Object* tool(T type, const glm::vec3& at) {
    // One manager serves the whole test, and each call appends another template to its table, even
    // for a type already there.
    if (!weapons) weapons = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
    eng::Object* tpl = engine.createTemplate(itemTypeName(type));
    tpl->addComponent<Weapon>()->itemType = type;
    eng::Object* model = engine.createTemplate("Model", tpl);
    // Hook sits two levels below the tool's root, under Model, which is why hookWithHaul goes two
    // parents up to destroy a whole tool.
    if (type == T::WP_Harpoon) engine.createTemplate("Hook", model)->setLocalPosition({-0.9f, 0, 0});
    weapons->weapons.emplace_back(tpl->getComponent<Weapon>());
    // Has to come after the table entry is added and before the copy is made, because the copy
    // takes over the parts fitted to the template.
    fitSurvivalTools(*weapons);
    eng::Object* copy = engine.instantiate(tpl);
    copy->setPosition(at);
    frame();
    return copy;
  }
  eng::Object* tree(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Tree");
    o->setTag("Tree");
    o->setPosition(at);
    o->addComponent<eng::BoxCollider>()->setSize({4, 20, 1});
    return o;
  }
  // A seeded throw at a tree standing in the sea that tears off wood, then two
  // floating items stuck to the hook at rest: the hook, AtTarget, or none.
  HookLogic* hookWithHaul() {
    HookLogic* hook = nullptr;
    // Whether a throw tears off wood depends on the random seed, so seeds are tried in order until
    // the toast appears, giving the same result on every run. Each try moves 3 m along z. Earlier
    // trees stay standing: the one from seed 1, at z 13, is nearest to the throws from 3, 6, 9 and
    // 12, which is four throws against the eight hits that lock a tree.
    for (uint32_t seed = 1; seed < 60 && !toasted("You have harvested wood from tree!"); ++seed) {
      if (hook) engine.destroy(hook->object()->parent()->parent());
      eng::random().seed(seed);
      tree({0, 0, 10 + static_cast<float>(seed) * 3});
      hook = tool(T::WP_Harpoon, {0, 1, static_cast<float>(seed) * 3})->getComponentInChildren<HookLogic>();
      frame();
      // One second held gives 20 + 5 = 25 m of flight, enough for a tree at most 10 m ahead. The
      // target at 30 m lies beyond the tree so that the tree is what stops the hook.
      hook->startHookThrow(1, nullptr, hook->object()->position() + glm::vec3(0, 0, 30));
      for (int i = 0; i < 120 && hook->hookState == HookState::FlyingToTarget; ++i) frame();
    }
    EXPECT_TRUE(toasted("You have harvested wood from tree!"));
    // A null result makes the caller's ASSERT stop the test. A hook resting in water counts as a
    // failure too, since it would not be hanging at a tree.
    if (!hook || hook->hookState != HookState::AtTarget || hook->bTargetWater) return nullptr;
    // A floating item touching the hook in flight is not taken; at rest it sticks.
    for (T type : {T::Scrap, T::Leaves}) {
      ItemPickup* it = itemManager().instantiateItemPickup(type);
      it->object()->setPosition(hook->object()->position() + glm::vec3(0, 0, -3));
      sea().addFloatingItem(*it);
    }
    // With the current still, the loop below alone moves the items. They start 3 m behind the hook
    // and advance 0.2 m a frame, so they reach it after about 15 of the 30 frames; one that has
    // stuck is no longer pushed.
    sea().waterSpeed = 0;
    frame();
    for (int i = 0; i < 30; ++i) {
      for (ItemPickup* p : floatingNow())
        if (!p->attachedToHook) p->object()->setPosition(p->object()->position() + glm::vec3(0, 0, 0.2f));
      frame();
    }
    // Two, not three: the list holds the floating items, while the harvested plank hangs on the
    // hook as a further child. The save test finds all three among the hook's children.
    EXPECT_EQ(hook->pickedUp.size(), 2u);
    return hook->pickedUp.size() == 2 ? hook : nullptr;
  }
  // Null until the first call of tool; the engine owns the object behind it.
  WeaponManager* weapons = nullptr;
};

// --- floating items ------------------------------------------------------------------------------

TEST_F(SurvivalLoop, WavesSpawnOnlyInTheSeaModesAndSlowDownWithAHundredPlanks) {
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  // The update and the spawn are called directly, so both ways to an item are shown to respect the
  // mode.
  sea().updateFloatingItems(1);
  sea().spawnNextFloatingItem(0, 0);
  EXPECT_TRUE(sea().floating.empty()) << "nothing in Deathmatch";

  RunningGame::aiGameMode = AIGameMode::SurvivalPeaceNoEnemies;
  sea().updateFloatingItems(1.0f / 60);
  EXPECT_FALSE(sea().floating.empty()) << "an empty list spawns at once, whatever the timer says";

  // 99 and 100 lie on either side of the threshold. The inventory is emptied first so that the
  // count given is the whole count.
  for (int planks : {99, 100}) {
    inventory().deleteAllIventorySlots();
    give(T::Plank, planks);
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 60; ++i) {
      // An expired timer makes an update of zero length draw a new delay, so sixty draws can be
      // sampled without any time passing.
      sea().timeUntilNextItem = -1;
      sea().updateFloatingItems(0);
      lo = std::min(lo, sea().timeUntilNextItem);
      hi = std::max(hi, sea().timeUntilNextItem);
    }
    SCOPED_TRACE(planks);
    EXPECT_GE(lo, planks < 100 ? 5.0f : 20.0f);
    EXPECT_LE(hi, planks < 100 ? 30.0f : 60.0f);
    // The bounds alone would also accept a narrower draw. A delay above 50 cannot come from the 5
    // to 30 range, so this proves that the slower range is in use at 100 planks.
    EXPECT_GT(hi, planks < 100 ? 25.0f : 50.0f);
  }

  // Only barrels on the list: the fifth choice is taken whatever the roll.
  for (const auto& h : sea().floating)
    if (ItemPickup* p = h.get()) engine.destroy(p->object());
  // Lets the destroyed items go, so that the count of 20 below is made up of barrels.
  frame();
  sea().itemTemplates = {T::Barrel};
  for (int i = 0; i < 20; ++i) sea().spawnNextFloatingItem(0, 0);
  const std::vector<ItemPickup*> barrels = floatingNow();
  EXPECT_EQ(barrels.size(), 20u);
  EXPECT_TRUE(std::all_of(barrels.begin(), barrels.end(), [](ItemPickup* p) { return p->itemType == T::Barrel; }));
  sea().itemTemplates = {T::None};
  sea().spawnNextFloatingItem(0, 0);
  EXPECT_EQ(floatingNow().size(), 20u) << "None yields nothing";
}

TEST_F(SurvivalLoop, OnTheOceanItemsStartTwentyMetresUpstreamOfTheRaftAcrossItsWidth) {
  Scene_Play::requestedMapName = "Ocean";
  manager().minX = -2;
  manager().maxX = 3;
  manager().minZ = -2;
  sea().itemTemplates = {T::Plank};
  // The first argument is added to z and the second to x. With 2 m cells, minZ -2 gives -4, less
  // 20 m upstream is -24, plus 0.5 is -23.5. Across, the grid spans -4 to 6 and is widened by 10 m
  // on each side, so x runs from -14 to 16, plus 0.7.
  for (int i = 0; i < 200; ++i) sea().spawnNextFloatingItem(0.5f, 0.7f);
  float lo = 1e9f, hi = -1e9f;
  for (ItemPickup* p : floatingNow()) {
    const glm::vec3 at = p->object()->position();
    EXPECT_FLOAT_EQ(at.z, -24 + 0.5f);
    EXPECT_EQ(at.y, 0.0f);
    lo = std::min(lo, at.x);
    hi = std::max(hi, at.x);
  }
  EXPECT_GE(lo, -14 + 0.7f);
  EXPECT_LE(hi, 16 + 0.7f);
  // 200 draws have to come near both ends, so a spawn crowded around the middle would fail.
  EXPECT_LT(lo, -12.0f);
  EXPECT_GT(hi, 14.0f);

  // Elsewhere: 20 m upstream of the player, at sea level, within twice the grid's width aside.
  Scene_Play::requestedMapName = "RandomIsland-1";
  // Drops the handles but not the objects, so that entry 0 below is the newly spawned item.
  sea().floating.clear();
  const glm::vec3 me = IPlayerCharacter::Singleton->object()->position();
  sea().spawnNextFloatingItem(0.5f, 0.7f);
  const glm::vec3 at = floatingNow().at(0)->object()->position();
  // The 0.5 passed in doesn't show up in z here, unlike on the ocean map.
  EXPECT_FLOAT_EQ(at.z, me.z - 20);
  EXPECT_EQ(at.y, 0.0f);
  // The grid is 3 - (-2) = 5 cells wide, and twice that gives the 10 m.
  EXPECT_LE(std::abs(at.x - me.x), 10.0f);
}

TEST_F(SurvivalLoop, TheCurrentCarriesItemsIntoANetAndClearsThemFarDownstream) {
  sea().itemTemplates = {T::Scrap};
  sea().waterSpeed = 3;
  // A catcher net across the current, its net 0.35 m under the frame.
  Buildable* catcher = place(BuildableType::Floor_Catcher, 0, 0, 0);
  ASSERT_NE(catcher, nullptr);
  const glm::vec3 net = catcher->object()->findChild("Net")->position();
  ItemPickup* drifting = itemManager().instantiateItemPickup(T::Scrap);
  // Six metres upstream at 3 m/s takes two seconds, which leaves a second to spare in the three
  // that follow.
  drifting->object()->setPosition(net - glm::vec3(0, 0, 6));
  sea().addFloatingItem(*drifting);
  seconds(3);
  ASSERT_TRUE(drifting->ownerNet) << "caught by the net";
  const glm::vec3 caught = drifting->object()->position();
  EXPECT_LT(std::abs(caught.z - net.z), 1.5f);
  seconds(2);
  // Exact equality is meant: a free item would have moved 6 m in these two seconds.
  EXPECT_EQ(drifting->object()->position(), caught) << "the current no longer moves it";
  EXPECT_TRUE(log.contains("Catcher net caught Scrap"));

  // 101 m downstream along the current is gone; the caught item stays listed.
  const glm::vec3 me = IPlayerCharacter::Singleton->object()->position();
  ItemPickup* far = itemManager().instantiateItemPickup(T::Scrap);
  far->object()->setPosition(me + glm::vec3(0, 0, 101));
  sea().addFloatingItem(*far);
  // The handle is taken while the pickup still lives; the raw pointer must not be used once the
  // item has been cleared.
  const eng::Handle<eng::Object> farObject = far->object();
  frames(2);
  EXPECT_FALSE(farObject.alive());
  EXPECT_TRUE(sea().isFloatingItem(*drifting));
  // With the current turned, downstream is along the current, not along z.
  sea().waterDirection = {1, 0, 0};
  ItemPickup* east = itemManager().instantiateItemPickup(T::Scrap);
  // Level with the player in z, so a check that measured distance along z alone would keep this
  // item.
  east->object()->setPosition(me + glm::vec3(101, 0, 0));
  sea().addFloatingItem(*east);
  const eng::Handle<eng::Object> eastObject = east->object();
  frames(2);
  EXPECT_FALSE(eastObject.alive());
}

// --- the fishing rod --------------------------------------------------------------------------------

TEST_F(SurvivalLoop, APullBeforeTheBiteReelsInNothingAndAfterItTheFishArrivesAtTheTip) {
  eng::Object* rodObject = tool(T::FishingRod, {0, 2, 0});
  auto* rod = rodObject->getComponent<FishingRod>();
  ASSERT_NE(rod, nullptr);
  ASSERT_TRUE(rod->endPoint) << "the rod's tip";
  // Later casts ignore the returned pointer and go on using f, so this test relies on the rod
  // reusing one float for all its casts.
  auto cast = [&] {
    rod->doThrow({0, 0, 1});
    frame();
    return rod->inst.get();
  };
  FishingRodFloater* f = cast();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(rod->isFloaterThrown());
  EXPECT_EQ(f->state, FishingRoadFloaterState::Thrown);
  rod->doPull();
  EXPECT_EQ(f->state, FishingRoadFloaterState::TakenOut_NoFish) << "pulled while flying";
  // Gives the float time to travel back, so that the next cast starts from a rod at rest.
  seconds(3);
  EXPECT_EQ(f->state, FishingRoadFloaterState::None);
  EXPECT_FALSE(rod->isFloaterThrown());

  cast();
  for (int i = 0; i < 600 && f->state == FishingRoadFloaterState::Thrown; ++i) frame();
  ASSERT_EQ(f->state, FishingRoadFloaterState::Waiting);
  EXPECT_EQ(f->object()->position().y, 0.0f) << "resting on the water";
  EXPECT_GE(f->timeLeftUntilFish, 2.9f);
  rod->doPull();
  seconds(4);
  EXPECT_EQ(count(T::Fish) + count(T::Fish2), 0) << "pulled while waiting";

  cast();
  for (int i = 0; i < 1200 && f->state != FishingRoadFloaterState::CaughtByFish; ++i) frame();
  ASSERT_EQ(f->state, FishingRoadFloaterState::CaughtByFish) << "a bite within 10 s";
  const float dipStart = f->object()->position().y;
  // A quarter of a second at 1 m/s is 0.25 m; the tolerance of 0.02 covers one frame's travel,
  // about 0.017 m.
  seconds(0.25f);
  EXPECT_NEAR(f->object()->position().y, dipStart - 0.25f, 0.02f) << "pulled under at 1 m/s";
  rod->doPull();
  ASSERT_EQ(f->state, FishingRoadFloaterState::TakenOut_Fish);
  EXPECT_NE(f->object()->getComponentInChildren<ItemPickup>(true), nullptr) << "the fish dangles from the float";
  float lastDistance = 1e9f;
  // The second condition ends the loop if the float comes home without a fish, so a failure shows
  // up in the count below instead of hanging the test.
  while (count(T::Fish) + count(T::Fish2) == 0 && f->state != FishingRoadFloaterState::None) {
    lastDistance = glm::length(f->object()->position() - rod->endPoint->position());
    frame();
  }
  EXPECT_EQ(count(T::Fish) + count(T::Fish2), 1);
  // The distance was measured before the last frame, so it may exceed the 0.1 m reach by one
  // frame's travel at 5 m/s, about 0.083 m.
  EXPECT_LT(lastDistance, 0.1f + 5.0f / 60 + 1e-3f) << "added only when the float reached the tip";
  EXPECT_EQ(toasts.back(), "Congratulations! You have caught fish!");

  // About 51 % cod over many catches.
  eng::random().seed(2026);
  int cod = 0;
  for (int i = 0; i < 2000; ++i) {
    // Setting the state by hand skips the cast and the wait, so each pass is just the draw of the
    // fish. The dangling fish is removed every time, and a frame every 200 passes lets the engine
    // catch up with the destruction.
    f->state = FishingRoadFloaterState::CaughtByFishAndStopped;
    f->onTakeOut();
    cod += f->fishType == T::Fish2;
    f->destroyAllChildren();
    if (i % 200 == 0) frame();
  }
  EXPECT_NEAR(cod / 2000.0, 0.51, 0.03);

  // Put away with the float out: the float goes, no fish.
  f->state = FishingRoadFloaterState::None;
  cast();
  // f dangles once the rod and its float are destroyed, so the check goes through a handle.
  const eng::Handle<eng::Object> floatObject = f->object();
  engine.destroy(rodObject);
  frames(2);
  EXPECT_FALSE(floatObject.alive());
}

TEST_F(SurvivalLoop, AFishCaughtWithAFullBackpackLiesInTheWorld) {
  FishingRod* rod = tool(T::FishingRod, {0, 2, 0})->getComponent<FishingRod>();
  rod->doThrow({0, 0, 1});
  frame();
  FishingRodFloater* f = rod->inst.get();
  ASSERT_NE(f, nullptr);
  fillBackpack();
  IPlayerCharacter::Singleton->object()->setPosition({0, 1, 0});  // the angler stands by the rod
  f->state = FishingRoadFloaterState::CaughtByFishAndStopped;
  f->onTakeOut();
  // Copied now, because the float is reeled in before the type is compared.
  const T fish = f->fishType;
  ASSERT_TRUE(fish == T::Fish || fish == T::Fish2);
  for (int i = 0; i < 600 && f->state != FishingRoadFloaterState::None; ++i) frame();
  frame();
  EXPECT_EQ(count(fish), 0);
  std::vector<ItemPickup*> lying;
  // Templates and inactive pickups are of the same component type and would spoil the count of
  // what really lies in the world.
  for (ItemPickup* p : engine.findObjectsOfType<ItemPickup>())
    if (p->itemType == fish && !p->object()->isTemplate() && p->object()->activeInHierarchy()) lying.push_back(p);
  ASSERT_EQ(lying.size(), 1u) << "the catch is not lost";
  EXPECT_EQ(lying[0]->count, 1);
  EXPECT_TRUE(log.contains("found no place in the inventory: a pickup at"));
}

TEST_F(SurvivalLoop, ACastOntoTheShoreStopsAndReelsInEmpty) {
  ground(-5, 5, 3, 10, 1);
  FishingRod* rod = tool(T::FishingRod, {0, 2, 0})->getComponent<FishingRod>();
  rod->doThrow({0, 0, 1});
  seconds(3);
  ASSERT_EQ(rod->inst->state, FishingRoadFloaterState::HitObstacle);
  EXPECT_TRUE(toasted("You can only fish in water."));
  rod->doPull();
  seconds(3);
  EXPECT_EQ(rod->inst->state, FishingRoadFloaterState::None);
  EXPECT_EQ(count(T::Fish) + count(T::Fish2), 0);
}

// --- the grappling hook -------------------------------------------------------------------------------

TEST_F(SurvivalLoop, TheHookFliesTwentyMetresPlusFiveASecondHeldThenDropsIntoTheSea) {
  struct Case {
    float held, flight;
  };
  float x = 0;
  // 0.1 s gives 20 + 0.5 m, 16 s gives 20 + 80 and so just reaches the 100 m limit, and 40 s would
  // give 220 but is held at 100.
  for (const Case& c : {Case{0.1f, 20.5f}, Case{16, 100}, Case{40, 100}}) {
    SCOPED_TRACE(c.held);
    x += 10;  // clear of the hooks already thrown
    HookLogic* hook = tool(T::WP_Harpoon, {x, 30, 0})->getComponentInChildren<HookLogic>();
    ASSERT_NE(hook, nullptr);
    eng::Object* h = hook->object();
    const glm::vec3 start = h->position();
    // The target lies far beyond any of the flights, so the time held decides where the hook
    // drops, not the target.
    hook->startHookThrow(c.held, nullptr, start + glm::vec3(0, 0, 500));
    EXPECT_EQ(hook->hookState, HookState::FlyingToTarget);
    EXPECT_FLOAT_EQ(hook->distBeforeFall, c.flight);
    float dropAt = -1;
    float lastY = start.y, beforeLastY = start.y;
    for (int i = 0; i < 60 * 20 && hook->hookState == HookState::FlyingToTarget; ++i) {
      // After the loop lastY is the height at the start of the final frame and beforeLastY the
      // height one frame earlier. That earlier height must still be at or above the water.
      beforeLastY = lastY;
      lastY = h->position().y;
      frame();
      if (dropAt < 0 && h->position().y < start.y - 1e-4f) dropAt = h->position().z - start.z;
    }
    EXPECT_GE(dropAt, c.flight);
    // Two frames at 40 m/s, about 1.33 m, are allowed between reaching the distance and the first
    // visible fall.
    EXPECT_LE(dropAt, c.flight + 2 * 40.0f / 60);
    ASSERT_EQ(hook->hookState, HookState::AtTarget);
    EXPECT_TRUE(hook->bTargetWater);
    EXPECT_LT(h->position().y, 0.0f);
    EXPECT_GE(beforeLastY, 0.0f) << "it stops in the first frame that starts below the water";
  }
}

TEST_F(SurvivalLoop, TwoFloatingItemsAndAHarvestedPlankComeBackAsThreeItems) {
  HookLogic* hook = hookWithHaul();
  ASSERT_NE(hook, nullptr);
  hook->onHookPulledOut();
  EXPECT_EQ(hook->hookState, HookState::InHand);
  EXPECT_EQ(count(T::Plank), 1);
  EXPECT_EQ(count(T::Scrap), 1);
  EXPECT_EQ(count(T::Leaves), 1);
  EXPECT_TRUE(hook->pickedUp.empty());
}

TEST_F(SurvivalLoop, TheHooksHaulIsSavedAtThePlayersFeetAndWhatTheBackpackRefusesLeavesTheCurrent) {
  HookLogic* hook = hookWithHaul();
  ASSERT_NE(hook, nullptr);
  eng::Object* player = IPlayerCharacter::Singleton->object();
  player->setPosition({0, 1, 0});
  // A save while the hook is out: the three items are the player's, not the sea's.
  const BaseSave s = captureBase(engine);
  std::vector<std::string> haul;
  for (const WorldItemRecord& r : s.items) {
    // Other records of the save are passed over: the haul is recognised by lying exactly half a
    // metre above the player's position.
    if (glm::distance(r.position, player->position() + glm::vec3(0, 0.5f, 0)) > 1e-4f) continue;
    haul.push_back(itemTypeName(r.type));
    EXPECT_FALSE(r.floating) << itemTypeName(r.type) << " would drift off after a load";
  }
  std::sort(haul.begin(), haul.end());
  EXPECT_EQ(haul, (std::vector<std::string>{"Leaves", "Plank", "Scrap"}));

  // Pulled back into a full backpack: the haul falls where the hook dropped it
  // and the current no longer carries it.
  fillBackpack();
  // hookWithHaul left the current at zero. At 0.5 m/s an item still carried would drift 1.5 m in
  // the three seconds below, well past the 0.5 m allowed.
  sea().waterSpeed = 0.5f;
  std::vector<ItemPickup*> carried;
  hook->object()->getComponentsInChildren(carried, false);
  ASSERT_EQ(carried.size(), 3u);
  // Handles, because a pickup might be destroyed while the frames run; the loop below then fails
  // cleanly instead of reading a dead pointer.
  std::vector<eng::Handle<ItemPickup>> kept(carried.begin(), carried.end());
  std::vector<glm::vec3> from;
  for (ItemPickup* p : carried) from.push_back(p->object()->position());
  hook->onHookPulledOut();
  seconds(3);
  for (size_t i = 0; i < kept.size(); ++i) {
    ItemPickup* p = kept[i].get();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(sea().isFloatingItem(*p)) << itemTypeName(p->itemType);
    const glm::vec3 d = p->object()->position() - from[i];
    EXPECT_LT(glm::length(glm::vec2(d.x, d.z)), 0.5f) << itemTypeName(p->itemType) << " drifted";
    EXPECT_LT(d.y, -0.5f) << itemTypeName(p->itemType) << " hangs in the air";
  }
}

TEST_F(SurvivalLoop, TheHookStopsAtANearTargetInTheAirAndSaysWhenATreeIsLocked) {
  HookLogic* hook = tool(T::WP_Harpoon, {0, 5, 0})->getComponentInChildren<HookLogic>();
  const glm::vec3 start = hook->object()->position();
  // Four seconds held would carry the hook 40 m, so stopping after 8 m is due to the target.
  hook->startHookThrow(4, nullptr, start + glm::vec3(0, 0, 8));
  seconds(1);
  EXPECT_EQ(hook->hookState, HookState::AtTarget);
  EXPECT_FALSE(hook->bTargetWater);
  EXPECT_NEAR(hook->object()->position().y, 5.0f, 0.01f) << "in the air";
  // Brings the hook back to the hand before it is thrown again.
  hook->onHookPulledOut();

  eng::Object* t = tree({0, 0, 6});
  for (int i = 0; i < 8; ++i) HarvestableObjectCounter::recordHit(t);  // the eighth hit in a minute locks it
  hook->startHookThrow(1, nullptr, start + glm::vec3(0, 0, 30));
  seconds(1);
  EXPECT_EQ(hook->hookState, HookState::AtTarget);
  EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(),
                          [](const std::string& s) { return s.starts_with("Harvestable cooldown: "); }));
}

}  // namespace
