// Raiding boats on a flat test sea: the launch far out on a clear course,
// the travel test against rocks and solid starts, the raiders on the floor
// pieces and spots, ramming the base, running aground, a second hit, a boat
// whose raiders are shot, an empty boat, the links it lays when it stops,
// and its sinking once nobody is near.
#include "supply_fixture.h"

#include "survival/build_system.h"
#include "survival/buildable.h"
#include "vehicles/player_vehicle_controller.h"

#include "engine/nav/nav_link.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

namespace modes_test {
namespace {

class BoatsTest : public SupplyTest {
 protected:
  const float kWater;

  explicit BoatsTest(float water = 0) : kWater(water) {
    addWater(kWater);
    seaBed = floor(kWater - 5, 0, "Terrain");
    build = engine.createObject("BuildSystem")->addComponent<BuildSystem>();
    frame();
    // The base: a 6 x 6 m raft at the origin, its floor 0.5 m above the water.
    base = engine.createObject("Base", build->staticWorldParent.get());
    base->setLayer(eng::Layers::fromName("Buildable"));
    base->setPosition({0, kWater - 0.25f, 0});
    base->addComponent<eng::BoxCollider>()->setSize({6, 1.5f, 6});
    base->addComponent<Buildable>()->type = BuildableType::Floor;
    manager = loadBoats();
    EXPECT_NE(manager, nullptr);
    ai = bots();
  }

  // A boat of the stand-in template at p (on the water), sailing at the target.
  EnemyBoat* boatAt(const glm::vec3& p, const glm::vec3& target, int maxEnemies) {
    eng::Object* o = engine.instantiate(manager->pfbBoats[0].get());
    auto* boat = o->getComponent<EnemyBoat>();
    boat->maxEnemies = maxEnemies;
    boat->target = target;
    o->setPosition({p.x, kWater - 0.8f, p.z});
    o->setLocalScale(glm::vec3(2));
    frame();
    return boat;
  }
  // Frames until the boat's state is reached; the seconds that took, or -1.
  float secondsUntil(EnemyBoat* boat, EnemyBoatState state, float maxSeconds = 20) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (boat->state == state) return static_cast<float>(i) / 60;
      frame();
    }
    return -1;
  }
  void killPassengers(EnemyBoat* boat) {
    for (const auto& h : boat->passengers)
      if (Character* c = h->ch.get()) c->applyDamage_offline(nullptr, 10000, ItemType::WP_Ak47);
  }

  eng::Object* seaBed = nullptr;
  eng::Object* base = nullptr;
  BuildSystem* build = nullptr;
  EnemyBoatsManager* manager = nullptr;
  AIManager* ai = nullptr;
};

TEST_F(BoatsTest, TheTravelTestRefusesSolidStartsAndRocksOnTheCourse) {
  const int rock = 29;
  box({100, 5, 0}, {8, 10, 8}, rock);                                 // a rock out at sea, east
  box({0, 5, 100}, {8, 10, 8}, rock);                                 // and one 6 m short of a course's end, north
  box({-100, 5, 0}, {8, 10, 8}, 0);                                   // a plain obstacle, west
  struct Case {
    glm::vec3 s, e;
    bool can;
  };
  const Case cases[] = {
      {{200, 0, 0}, {0, 0, 0}, false},     // the rock blocks the course
      {{100, 0, 0}, {0, 0, 0}, false},     // the start lies in the rock
      {{0, 0, 0}, {30, 0, 0}, false},      // the start lies on the base
      {{0, 0, 200}, {0, 0, 96}, true},     // the rock is within 10 m of the end
      {{-200, 0, 0}, {-20, 0, 0}, true},   // only rocks block a course
      {{0, 0, -200}, {0, 0, -20}, true},   // open sea
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemyBoatsManager::canTravel(c.s, c.e), c.can) << c.s.x << " " << c.s.z << " -> " << c.e.x << " " << c.e.z;
  EXPECT_EQ(logLines("Boat can't travel because start is in solid!").size(), 2u);
}

TEST_F(BoatsTest, ABoatIsLaunchedAtTheFarClipOnACourseToThePlayerAndNotWithoutOne) {
  spawn({40, 4.1f, 0});
  camera->getComponent<eng::Camera>()->farClipPlane = 300;
  const glm::vec3 player = PlayerCharacter::Singleton()->object()->position();
  ASSERT_FALSE(manager->doRandomBoatAttack(2, true, 20));
  ASSERT_EQ(EnemyBoat::countBoats(), 0);  // it starts next frame
  frame();
  ASSERT_EQ(EnemyBoat::countBoats(), 1);
  EnemyBoat* boat = EnemyBoat::allBoats[0];
  const glm::vec3 p = boat->object()->position();
  EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(player.x, player.z)), 300, 35);
  EXPECT_NEAR(p.y, kWater - 0.8f, 0.01f);
  EXPECT_EQ(boat->object()->localScale(), glm::vec3(2));
  EXPECT_FLOAT_EQ(boat->target.x, player.x);
  EXPECT_FLOAT_EQ(boat->target.z, player.z);
  EXPECT_FLOAT_EQ(boat->target.y, EnemyBoat::kTargetHeight);
  EXPECT_TRUE(boat->bOnlyPistols);
  ASSERT_EQ(boat->passengers.size(), 2u);
  for (const auto& h : boat->passengers) {
    const ItemType w = h->wantedWeapon;
    EXPECT_TRUE(w == ItemType::WP_Makarov || w == ItemType::WP_Revolver) << itemTypeName(w);
    EXPECT_TRUE(h->object()->isChildOf(boat->object()));
  }
  EXPECT_EQ(logLines("enemy boat: from (").size(), 1u);
  // Solid ground all round: no course in 20 tries, no boat.
  box({0, 3, 0}, {5000, 1, 5000});
  EXPECT_TRUE(manager->doRandomBoatAttack(2, false, 20));
  EXPECT_EQ(logLines("Boat can't travel because start is in solid!").size(), 20u);
  // On "Ocean" no test: it comes from d + the raft radius at the origin.
  Scene_Play::requestedMapName = "Ocean";
  EXPECT_FALSE(manager->doRandomBoatAttack(1, false, 20));
  frame();
  ASSERT_EQ(EnemyBoat::countBoats(), 2);
  const glm::vec3 q = EnemyBoat::allBoats[1]->object()->position();
  EXPECT_NEAR(glm::length(glm::vec2(q.x, q.z)), 300 + build->getRaftRadius(), 35);
  EXPECT_EQ(glm::vec2(EnemyBoat::allBoats[1]->target.x, EnemyBoat::allBoats[1]->target.z), glm::vec2(0));
  // Without templates no boat comes.
  manager->pfbBoats.clear();
  EXPECT_TRUE(manager->doRandomBoatAttack(1, false, 20));
  EXPECT_EQ(logLines("enemy boats: no boat template, no boat").size(), 1u);
  // Removing the enemies takes the boats.
  ASSERT_TRUE(PlayerModeHooks::removeAllEnemyBoats);
  PlayerModeHooks::removeAllEnemyBoats();
  frame();
  EXPECT_EQ(EnemyBoat::countBoats(), 0);
}

// The sea of a generated island lies well above 0.
class HighSeaBoats : public BoatsTest {
 protected:
  HighSeaBoats() : BoatsTest(24.2f) {}
};

TEST_F(HighSeaBoats, ABoatSailsAtTheSurfaceOfASeaAboveZero) {
  spawn({40, kWater + 4.1f, 0});
  camera->getComponent<eng::Camera>()->farClipPlane = 120;
  ASSERT_FALSE(manager->doRandomBoatAttack(1, true, 20)) << "the course is tested at the surface, above the sea bed";
  frame();
  ASSERT_EQ(EnemyBoat::countBoats(), 1);
  EnemyBoat* boat = EnemyBoat::allBoats[0];
  EXPECT_FLOAT_EQ(boat->target.y, kWater + EnemyBoat::kTargetHeight);
  float lowest = boat->object()->position().y;
  for (int i = 0; i < 600 && boat->state == EnemyBoatState::Approaching; ++i) {
    frame();
    lowest = std::min(lowest, boat->object()->position().y);
  }
  EXPECT_GT(lowest, kWater - 1) << "it never dives under the water";
}

TEST_F(BoatsTest, EveryPlaceGetsARaiderWhenThereAreMoreRaidersThanPlaces) {
  EnemyBoat* boat = boatAt({0, 0, -60}, {0, 0, -200}, 10);
  // Two floor pieces and four passenger spots.
  EXPECT_EQ(boat->passengers.size(), 6u);
  EXPECT_EQ(boat->countAlivePassengers(), 6);
  for (const auto& h : boat->passengers) EXPECT_EQ(h->ch->team, AITeam::Blues);
}

TEST_F(BoatsTest, ARamStopsTheBoatHalfASecondLaterAndItsRaidersWalkOffOverLinks) {
  EnemyBoat* boat = boatAt({0, 0, -30}, {0, 0, 0}, 3);
  ASSERT_EQ(boat->passengers.size(), 3u);
  // 4 m/s straight at the target.
  const glm::vec3 start = boat->object()->position();
  seconds(1);
  EXPECT_NEAR(glm::distance(boat->object()->position(), start), 4, 0.1f);
  EXPECT_NEAR(boat->object()->eulerAngles().y, 0, 0.01f);
  // Until it touches the base.
  for (int i = 0; i < 60 * 20 && boat->timeUntilStop < 0; ++i) frame();
  ASSERT_GE(boat->timeUntilStop, 0);
  EXPECT_FLOAT_EQ(boat->timeUntilStop, 0.5f - 1.0f / 60);
  // A second hit meanwhile does not extend the wait.
  boat->onTriggerEnter(seaBed->getComponent<eng::Collider>());
  EXPECT_LT(boat->timeUntilStop, 0.5f);
  const float waited = secondsUntil(boat, EnemyBoatState::Stopped);
  EXPECT_NEAR(waited, 0.5f - 1.0f / 60, 1.5f / 60);
  EXPECT_EQ(boat->object()->parent(), build->staticWorldParent.get());
  EXPECT_FALSE(boat->bc.alive());
  EXPECT_EQ(boat->object()->getComponent<eng::Rigidbody>(), nullptr);
  for (const auto& h : boat->passengers) EXPECT_EQ(h->object()->parent()->parent(), nullptr);
  // Links from its bow onto the base, none where only water lies within reach.
  const std::vector<eng::NavMeshLink*> links = boat->object()->getComponents<eng::NavMeshLink>();
  ASSERT_FALSE(links.empty());
  for (const eng::NavMeshLink* l : links) {
    const glm::vec3 end = boat->object()->position() + boat->object()->rotation() * l->endPoint();
    EXPECT_TRUE(std::isfinite(end.x + end.y + end.z));
    EXPECT_LT(glm::distance(boat->object()->position() + boat->object()->rotation() * l->startPoint(), end), 3.01f);
  }
  EXPECT_EQ(logLines("enemy boat: stopped at (").size(), 1u);
  // While its raiders are aboard it waits; with them dead it sinks and goes.
  seconds(3);
  EXPECT_EQ(boat->state, EnemyBoatState::Stopped);
  killPassengers(boat);
  EXPECT_GE(secondsUntil(boat, EnemyBoatState::Sinking, 2), 0);
  EXPECT_EQ(boat->object()->parent(), nullptr);
  const float top = boat->object()->position().y;
  seconds(1);
  EXPECT_NEAR(boat->object()->position().y, top - 1, 0.05f);
  EXPECT_EQ(EnemyBoat::countBoats(), 1);
  seconds(102);
  EXPECT_EQ(EnemyBoat::countBoats(), 0);
}

TEST_F(BoatsTest, RunningAgroundStopsTheBoatThreeQuartersOfASecondLater) {
  // A sand bank (terrain) across the course, its top above the water.
  eng::Object* bank = box({0, -1, -40}, {20, 2, 4});
  bank->setTag("Terrain");
  EnemyBoat* boat = boatAt({0, 0, -60}, {0, 0, 0}, 1);
  for (int i = 0; i < 60 * 20 && boat->timeUntilStop < 0; ++i) frame();
  ASSERT_GE(boat->timeUntilStop, 0);
  EXPECT_NEAR(secondsUntil(boat, EnemyBoatState::Stopped), 0.75f - 1.0f / 60, 1.5f / 60);
  EXPECT_LT(boat->object()->position().z, -40);
}

TEST_F(BoatsTest, ABoatWithoutLivingRaidersStopsWhereItIs) {
  EnemyBoat* empty = boatAt({30, 0, -60}, {30, 0, 0}, 0);
  EXPECT_EQ(empty->state, EnemyBoatState::Stopped);
  EnemyBoat* boat = boatAt({-30, 0, -60}, {-30, 0, 0}, 2);
  seconds(1);
  ASSERT_EQ(boat->state, EnemyBoatState::Approaching);
  killPassengers(boat);
  frame();
  EXPECT_EQ(boat->state, EnemyBoatState::Stopped);
  const glm::vec3 p = boat->object()->position();
  seconds(1);
  EXPECT_EQ(boat->object()->position(), p);
  // Far from everybody, both sink.
  EXPECT_GE(secondsUntil(boat, EnemyBoatState::Sinking, 2), 0);
  EXPECT_EQ(empty->state, EnemyBoatState::Sinking);
}

TEST_F(BoatsTest, AThinHullStillGetsFiniteLinks) {
  EnemyBoat* boat = boatAt({0, 0, -5.5f}, {0, 0, -200}, 0);
  ASSERT_EQ(boat->state, EnemyBoatState::Stopped);
  eng::Object* o = engine.createObject("Thin");
  o->setPosition({0, kWater, -3.4f});
  auto* thin = o->addComponent<eng::BoxCollider>();
  thin->setSize({0.2f, 0.5f, 0.2f});
  auto* probe = o->addComponent<EnemyBoat>();
  probe->bc = thin;
  probe->genNavLinks();
  const std::vector<eng::NavMeshLink*> links = o->getComponents<eng::NavMeshLink>();
  ASSERT_FALSE(links.empty());
  for (const eng::NavMeshLink* l : links)
    EXPECT_TRUE(std::isfinite(l->startPoint().x + l->endPoint().x + l->endPoint().z));
}

TEST(EnemyBoatWeapons, TheDrawPicksTheRaidersWeapon) {
  struct Case {
    bool pistols;
    int r;
    ItemType weapon;
  };
  const Case cases[] = {
      {true, 0, ItemType::WP_Revolver},   {true, 50, ItemType::WP_Revolver},
      {true, 51, ItemType::WP_Makarov},   {true, 99, ItemType::WP_Makarov},
      {false, 0, ItemType::WP_Makarov},   {false, 9, ItemType::WP_Makarov},
      {false, 10, ItemType::WP_Revolver}, {false, 20, ItemType::WP_G36},
      {false, 39, ItemType::WP_G36},      {false, 40, ItemType::WP_Ak47},
      {false, 60, ItemType::WP_Shotgun},  {false, 70, ItemType::WP_Sniper},
      {false, 80, ItemType::WP_HeavyMachineGun}, {false, 90, ItemType::WP_Enfield},
      {false, 93, ItemType::WP_Enfield},  {false, 94, ItemType::WP_Flamer},
      {false, 96, ItemType::WP_Flamer},   {false, 97, ItemType::WP_Bazooka},
      {false, 99, ItemType::WP_Bazooka},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemyBoat::enemyWeaponForDraw(c.pistols, c.r), c.weapon) << c.pistols << " " << c.r;
}

}  // namespace
}  // namespace modes_test
