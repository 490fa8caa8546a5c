// Free-placed constructions with the wrench: the slope they accept, the
// cost and cooldown, the ghost that runs no station, supply drops kept off
// cookers and palm boxes, the fourth axe hit, the server's station events,
// and placements from saves and the server that are not numbers.
#include "building_fixture.h"

#include "survival/box_of_items.h"

#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

#include <limits>

namespace {

using survival_test::BuildingTest;
using T = ItemType;

// Plays the wrench end to end: the fixture equips it, a tilted slab or flat ground gives the aim
// something to meet, and a frame later the ghost's state decides whether an attack places
// anything. Tests that are not about aiming create constructions straight through the system, with
// no stock in the inventory. Placed pieces are then looked up by position, network id or base
// interface, which is how hits and server events reach them. Checks read the system's lists, the
// toasts and the log, so a refusal has to show in the right one of these or in none.
class Constructions : public BuildingTest {
 protected:
  Constructions() {
    // The player stands about 42 m from the origin, clear of the slabs and pieces the tests put
    // near it.
    playerWith(T::WP_Wrench, {-30, 0.1f, -30});
    frames(2);
  }
  // A 6 m square slab on the default layer, tilted about z, its centre at the point.
  void slope(const glm::vec3& at, float degrees) {
    eng::Object* o = engine.createObject("Slope");
    o->setPosition(at);
    o->setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    // The box is centred on the object, so its top face lies 0.25 m from the given point along the
    // tilted normal, not at the point itself.
    o->addComponent<eng::BoxCollider>()->setSize({6, 0.5f, 6});
  }
  void aim(const glm::vec3& p) {
    // The frame is part of aiming: callers read bCurrentPlaceOK and the ghost right afterwards and
    // need both to reflect the new aim.
    aimAt(p);
    frame();
  }
  glm::vec4 ghostTint() {
    // The search includes inactive objects because the ghost may be hidden. It needs a current
    // ghost with a renderer and at least one material.
    const auto* mr = constructing().tempObject->getComponentInChildren<eng::MeshRenderer>(true);
    return mr->sharedMaterials().at(0)->color();
  }
  Constructable* placedAt(const glm::vec3& p) {
    // Goes past the aim, the cost and the cooldown, so several cookers can be made in one frame. A
    // refused placement comes back as null.
    eng::Object* o = constructing().instantiateConstructable(T::Cn_Cooker, p, glm::vec3(0.0f));
    return o ? o->getComponent<Constructable>() : nullptr;
  }
};

TEST_F(Constructions, ATwentyDegreeSlopeTakesAConstructionAndThirtyDegreesDoNot) {
  // The two angles bracket the limit. The slabs' centres are 20 m apart and each reaches about 3
  // m, so an aim at one cannot meet the other.
  slope({0, 0, 0}, 20);
  slope({20, 0, 0}, 30);
  giveBuildingStock();
  frame();
  ASSERT_EQ(constructing().getActiveBuildableType(), T::Cn_Cooker);

  aim({20, 0, 0});
  EXPECT_FALSE(constructing().bCurrentPlaceOK);
  EXPECT_EQ(ghostTint(), glm::vec4(1, 0, 0, 1));
  // Attacking on a red ghost must place nothing. The attack on the gentler slope follows one frame
  // later and succeeds, which also shows that a refused attack starts no cooldown.
  constructing().onPlayerAttackDownAfterInterval();
  EXPECT_TRUE(constructing().placedConstructions().empty());
  EXPECT_TRUE(toasts.empty()) << "a slope too steep is refused silently";

  aim({0, 0, 0});
  EXPECT_TRUE(constructing().bCurrentPlaceOK);
  EXPECT_EQ(ghostTint(), glm::vec4(0, 1, 0, 1));
  constructing().onPlayerAttackDownAfterInterval();
  ASSERT_EQ(constructing().placedConstructions().size(), 1u);
  const Constructable* cooker = constructing().placedConstructions()[0];
  EXPECT_EQ(cooker->type, T::Cn_Cooker);
  // Straight above the centre, the tilted top face is 0.25 / cos 20° = 0.266 m up. The 0.01 m
  // tolerance is tight enough to reject 0.25, the height of an untilted slab.
  EXPECT_LT(glm::distance(cooker->object()->position(), glm::vec3(0, 0.25f / std::cos(glm::radians(20.0f)), 0)), 0.01f)
      << "on the slope's top face";
  EXPECT_EQ(inventory().getItemCount(T::Stone), 46);
  EXPECT_EQ(inventory().getItemCount(T::Scrap), 48);
  EXPECT_FALSE(constructing().tempObject->activeSelf()) << "hidden after the placement";
  EXPECT_TRUE(log.contains("Constructing: placed Cn_Cooker at"));

  // Only one frame has passed since the placement, so the cooldown is the reason this attack adds
  // nothing.
  aim({1, 0, 0});
  constructing().onPlayerAttackDownAfterInterval();
  EXPECT_EQ(constructing().placedConstructions().size(), 1u) << "within the 0.5 s cooldown";
  // The aim is not repeated: it still holds after the wait, and the same attack now goes through.
  seconds(0.5f);
  constructing().onPlayerAttackDownAfterInterval();
  EXPECT_EQ(constructing().placedConstructions().size(), 2u);
}

TEST_F(Constructions, TheGhostRunsNoStationAndAHiddenGhostExplainsItself) {
  constructing().setupBuildable(5);
  ASSERT_EQ(constructing().getActiveBuildableType(), T::Cn_Chest);
  // The chest is used because it carries a BoxOfItems, a working station that must stay switched
  // off while the piece is only a preview.
  const eng::Object* g = constructing().tempObject.get();
  EXPECT_FALSE(g->getComponent<BoxOfItems>()->enabled());
  EXPECT_EQ(g->layer(), eng::Layers::fromName("BuildableDisabled"));
  EXPECT_EQ(g->localScale(), glm::vec3(1.0f)) << "constructions keep their own size";
  // There is no ground in this test yet, so the ghost has nowhere to go and stays at its parking
  // place.
  EXPECT_EQ(g->position(), BuildSystem::kParkedGhost);
  std::vector<eng::Collider*> colliders;
  // Inactive children are included, so a collider on a hidden part is checked as well.
  g->getComponentsInChildren(colliders, true);
  for (const eng::Collider* c : colliders) EXPECT_FALSE(c->enabled());

  // With the flag forced on while the ghost is still parked, the attack gets past the slope check
  // and has to explain itself with a toast, unlike the silent refusal of a steep slope.
  constructing().bCurrentPlaceOK = true;  // as after a flat aim, before the ghost was remade
  constructing().onPlayerAttackDownAfterInterval();
  EXPECT_EQ(toasts.back(), "You can't constructed Cn_Chest here, please look around for better position. ");

  // Now the spot is good but the inventory holds no stock, so the refusal comes from the cost and
  // goes to the log.
  ground(-5, 5, -5, 5);
  frame();
  aim({0, 0, 0});
  constructing().onPlayerAttackDownAfterInterval();
  EXPECT_TRUE(log.contains("Cannot afford that!"));
  EXPECT_TRUE(constructing().placedConstructions().empty());
}

TEST_F(Constructions, SupplyDropsKeepTwoMetresOffCookersAndPalmBoxes) {
  EXPECT_TRUE(ConstructingSystem::canAirDropToThisPosXZ({0, 0, 0}));
  placedAt({0, 0, 0});
  constructing().instantiateConstructable(T::Cn_Chest, {10, 0, 0}, glm::vec3(0.0f));
  constructing().instantiateConstructable(T::Cn_PalmBox, {-10, 0, 0}, glm::vec3(0.0f));
  // 1.9 m and 2.1 m bracket the two-metre limit. The 30 m of height would put this point far
  // outside it if y were counted.
  EXPECT_FALSE(ConstructingSystem::canAirDropToThisPosXZ({1.9f, 30, 0})) << "heights are ignored";
  EXPECT_TRUE(ConstructingSystem::canAirDropToThisPosXZ({2.1f, 0, 0}));
  // One metre from the chest would be refused if chests counted; the cooker and the palm box are
  // 10 m or more away.
  EXPECT_TRUE(ConstructingSystem::canAirDropToThisPosXZ({10, 0, 1.0f})) << "beside a chest";
  EXPECT_FALSE(ConstructingSystem::canAirDropToThisPosXZ({-10, 0, 1.9f}));
}

TEST_F(Constructions, TheFourthAxeHitDestroysAConstruction) {
  Constructable* cooker = placedAt({3, 0, 3});
  // The handle can still be asked after the object is gone, when the raw pointer must no longer be
  // followed.
  eng::Handle<Constructable> handle = cooker;
  for (int hit = 1; hit <= 3; ++hit) {
    cooker->onAxeHit();
    EXPECT_EQ(toasts.back(), "You have hit constructable with an axe. Hit it few more times to destroy it.");
  }
  // A frame runs before the check because destruction takes effect with the frame; without it a
  // piece already destroyed by the third hit could still look alive.
  frame();
  ASSERT_TRUE(handle.alive());
  cooker->onAxeHit();
  EXPECT_EQ(toasts.back(), "You have destroyed the constructable!");
  frame();
  EXPECT_FALSE(handle.alive());
  EXPECT_EQ(constructing().constructed.size(), 1u) << "the entry stays until the next check";
  // The dead entry is still in the list here, so the lookup has to skip it. checkForDeletedObjects
  // is what removes it.
  EXPECT_EQ(constructing().findConstructibleAtPos(T::Cn_Cooker, {3, 0, 3}), nullptr);
  constructing().checkForDeletedObjects();
  EXPECT_TRUE(constructing().constructed.empty());
}

// A station that records the server's events it is given.
class RecordingStation : public eng::Component, public IConstructionStation {
  ENG_TYPE(RecordingStation, eng::Component)

 public:
  // Each event becomes one text, so a single comparison covers the arguments, the order and any
  // extra event.
  std::vector<std::string> heard;
  void netEventStartCooker(ItemType t) override { heard.push_back("start " + itemTypeName(t)); }
  void netEventSeedboxSlotStarted(int slot, float time) override {
    heard.push_back("slot " + std::to_string(slot) + " " + std::to_string(static_cast<int>(time)));
  }
  void netEventSetTorchState(bool on) override { heard.push_back(on ? "torch on" : "torch off"); }
};

TEST_F(Constructions, StationEventsReachTheStationOnTheConstruction) {
  Constructable* bare = placedAt({0, 0, 0});
  bare->netEventStartCooker(T::Fish);  // its own cooker takes it; the other construction hears nothing
  Constructable* c = placedAt({5, 0, 0});
  c->netTurrID = 42;
  // The recorder joins a cooker that already exists and has a station of its own, and must hear
  // the events all the same.
  auto* station = c->object()->addComponent<RecordingStation>();
  ASSERT_EQ(constructing().findConstructibleByNetID(42), c);
  constructing().findConstructibleByNetID(42)->netEventStartCooker(T::Fish);
  c->netEventSeedboxSlotStarted(2, 30.0f);
  c->netEventSetTorchState(false);
  EXPECT_EQ(station->heard, (std::vector<std::string>{"start Fish", "slot 2 30", "torch off"}));
  EXPECT_EQ(constructing().findConstructibleAtPos(T::Cn_Cooker, {5.3f, 0, 0}), c) << "within about 0.32 m";
  EXPECT_EQ(constructing().findConstructibleAtPos(T::Cn_Cooker, {5.4f, 0, 0}), nullptr);
}

TEST_F(Constructions, PlacementsThatAreNotNumbersAreRefusedWithALogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One bad value goes into the position and one into the rotation, since either must be enough
  // for a refusal.
  EXPECT_EQ(constructing().instantiateConstructable(T::Cn_Bed, {nan, 0, 0}, glm::vec3(0.0f)), nullptr);
  EXPECT_EQ(constructing().instantiateConstructable(T::Cn_Bed, {0, 0, 0}, {0, inf, 0}), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Constructing: a Cn_Bed at"));
  EXPECT_EQ(constructing().instantiateConstructable(T::Fish, {0, 0, 0}, glm::vec3(0.0f)), nullptr)
      << "no template of that type";
  EXPECT_TRUE(constructing().placedConstructions().empty());
  // The same type with finite values is accepted, so the nulls above came from the numbers and not
  // from a missing bed template.
  eng::Object* bed = constructing().instantiateConstructable(T::Cn_Bed, {1, 2, 3}, {0, 90, 0});
  ASSERT_NE(bed, nullptr);
  EXPECT_EQ(bed->position(), glm::vec3(1, 2, 3));
}

TEST_F(Constructions, WeaponsFindBuiltPiecesAndConstructionsThroughTheirBases) {
  // What bullets and axes look up on the object they hit.
  Buildable* floorPiece = place(BuildableType::Floor, 3, 0, 3);
  place(BuildableType::Floor, 4, 0, 3);  // the last floor of a base takes no damage
  // The lookup asks for the base interface and starts at the object itself, so the code that hits
  // a piece need not know its concrete type.
  IBuildable* piece = floorPiece->object()->getComponentInParent<IBuildable>();
  ASSERT_EQ(piece, floorPiece);
  piece->onAxeHit(true);
  EXPECT_EQ(floorPiece->health, Buildable::kFullHealth - Buildable::kAxeDamage);
  EXPECT_EQ(CharacterSurvivalHooks::buildableLayer(), BuildSystem::layer_buildable);
  Constructable* cooker = placedAt({8, 0, 0});
  EXPECT_EQ(cooker->object()->getComponentInParent<IConstructable>(), cooker);
  eng::Object* palm = constructing().instantiateConstructable(T::Cn_PalmBox, {12, 0, 0}, glm::vec3(0.0f));
  EXPECT_NE(palm->getComponentInParent<IPalmBox>(), nullptr);

  // The axe's aim tints a built piece and restores it; anything else is left alone, silently.
  CharacterSurvivalHooks::setObjectColor(floorPiece->object(), {0.5f, 0.5f, 0.5f, 1});
  CharacterSurvivalHooks::restoreObjectColor(floorPiece->object());
  eng::Object* rock = engine.createObject("Rock");
  // The rock is no built piece, so tinting and restoring it must not even log the missing
  // template.
  CharacterSurvivalHooks::setObjectColor(rock, {0.5f, 0.5f, 0.5f, 1});
  CharacterSurvivalHooks::restoreObjectColor(rock);
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "no template found"));
}

class ConstructionsOutsideSurvival : public BuildingTest {
 protected:
  // The base fixture takes the game style. With None the list is empty and the cooker has no
  // template, while the default style in Constructions starts with the cooker active.
  ConstructionsOutsideSurvival() : BuildingTest(RaftGameStyle::None) {}
};

TEST_F(ConstructionsOutsideSurvival, TheSurvivalConstructionsAreNotOffered) {
  EXPECT_EQ(constructing().getAvailableBuildables(), 0);
  EXPECT_EQ(constructing().findConstructableTemplate(T::Cn_Cooker), nullptr);
}

}  // namespace
