// Supply drops: where a plane starts for each map, mode and start time, its
// level flight and drop moment beside its target, the cargo box landing on
// a slope, paratroopers leaving on alternate sides, the player's called drop
// over dry ground and water, the drop areas and the maps without airdrops.
#include "supply_fixture.h"

#include "characters/player/player_hooks.h"
#include "survival/box_of_items.h"
#include "vehicles/vehicle.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include <cmath>

namespace modes_test {
namespace {

class AirDropTest : public SupplyTest {
 protected:
  AirDropTest() {
    manager = loadAirDrops();
    EXPECT_NE(manager, nullptr);
  }
  // Steps until the predicate holds (at most the given seconds); false when it never did.
  template <class F>
  bool until(F done, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  AirDropManager* manager = nullptr;
};

TEST_F(AirDropTest, LaunchPlacesThePlaneByMapModeAndStartTime) {
  // A second template, so that the start time's choice shows.
  eng::Object* second = engine.createTemplate("SecondPlane");
  second->addComponent<AirDropPlane>();
  manager->templatesForPlanes.push_back(second);
  struct Case {
    AIGameMode mode;
    const char* map;
    int startTime;
    float height;
    float bearing;  // degrees from +z toward +x
    const char* templateName;
  };
  const Case cases[] = {
      {AIGameMode::Deathmatch, "RandomIsland-1234", 0, 70, 0, "AirDropPlane(Clone)"},
      {AIGameMode::Deathmatch, "FirstIsland", 90, 100, 90, "AirDropPlane(Clone)"},
      {AIGameMode::Deathmatch, "FirstIsland", 1, 123 % 40 + 90 - 20, 1, "SecondPlane(Clone)"},
      {AIGameMode::TankAttack, "TankLand", 0, 180, 0, "AirDropPlane(Clone)"},
      {AIGameMode::Deathmatch, "WorldTest", 0, 210, 0, "AirDropPlane(Clone)"},
      {AIGameMode::TankAttack, "VelmorCastle2", 0, 160, 0, "AirDropPlane(Clone)"},
      {AIGameMode::Arena, "NewMap", 0, 160, 0, "AirDropPlane(Clone)"},
      // The server's largest start time: bearing 127, height offset 21 - 20, the second template.
      {AIGameMode::Deathmatch, "FirstIsland", 2147483647, 91, 127, "SecondPlane(Clone)"},
      // A negative one counts as 0.
      {AIGameMode::Deathmatch, "FirstIsland", -5, 70, 0, "AirDropPlane(Clone)"},
  };
  const glm::vec3 target(30, 5, -40);
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    Scene_Play::requestedMapName = c.map;
    AirDropPlane* plane = manager->doAirDrop(target, 7, c.startTime, AirDropMode::Items, 1);
    ASSERT_NE(plane, nullptr) << c.map << " " << c.startTime;
    const glm::vec3 p = plane->object()->position();
    const glm::vec2 offset(p.x - target.x, p.z - target.z);
    const float theta = glm::radians(c.bearing);
    EXPECT_NEAR(p.y, c.height, 1e-3f) << c.map << " " << c.startTime;
    EXPECT_GE(glm::length(offset), 1000 - 1e-2f);
    EXPECT_LE(glm::length(offset), 1400 + 1e-2f);
    EXPECT_NEAR(offset.x / glm::length(offset), std::sin(theta), 1e-4f) << c.startTime;
    EXPECT_NEAR(offset.y / glm::length(offset), std::cos(theta), 1e-4f) << c.startTime;
    // Level, straight at the target.
    const glm::vec3 f = plane->object()->forward();
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::vec2(f.x, f.z), -glm::normalize(offset)), 1, 1e-5f);
    EXPECT_EQ(plane->object()->name(), c.templateName) << c.startTime;
    EXPECT_EQ(plane->boxID, 7);
    EXPECT_EQ(plane->startTime, std::max(c.startTime, 0));
  }
  EXPECT_EQ(logLines("airdrop: start time -5 is negative; taken as 0").size(), 1u);
  EXPECT_EQ(logLines("airdrop: plane from (").size(), std::size(cases));
  // No planes over these maps, nor without templates.
  for (const char* map : {"Pizzeria", "B77"}) {
    Scene_Play::requestedMapName = map;
    EXPECT_EQ(manager->doAirDrop(target, 0, 0, AirDropMode::Items, 1), nullptr) << map;
  }
  Scene_Play::requestedMapName = "FirstIsland";
  manager->templatesForPlanes.clear();
  EXPECT_EQ(manager->doAirDrop(target, 0, 0, AirDropMode::Items, 1), nullptr);
  EXPECT_EQ(logLines("airdrop: no plane template, no plane").size(), 1u);
}

TEST_F(AirDropTest, APlanePassingBesideItsTargetDropsTheBoxStraightAboveIt) {
  floor(0);
  const glm::vec3 target(10, 0, 20);
  AirDropPlane* plane = manager->doAirDrop(target, 3, 0, AirDropMode::Items, 1);
  ASSERT_NE(plane, nullptr);
  eng::Handle<eng::Object> planeObject = plane->object();
  // The course runs 4 m beside the target.
  planeObject->setPosition(planeObject->position() + glm::vec3(4, 0, 0));
  const glm::vec3 start = planeObject->position();
  frame();
  // 100 m/s of engine time along its nose.
  EXPECT_NEAR(glm::distance(planeObject->position(), start), 100.0f / 60, 1e-3f);
  System_Main::gameSpeed = 0;
  frames(10);
  EXPECT_NEAR(glm::distance(planeObject->position(), start), 100.0f / 60, 1e-3f);
  System_Main::gameSpeed = 1;
  ASSERT_TRUE(until([&] { return plane->bDroppedCargo; }, 20));
  // It dropped once it began to move away, just past the target's line.
  EXPECT_LT(planeObject->position().z, target.z);
  EXPECT_GT(planeObject->position().z, target.z - 3 * 100.0f / 60);
  std::vector<AirDropBox*> boxes = engine.findObjectsOfType<AirDropBox>();
  ASSERT_EQ(boxes.size(), 1u);
  const glm::vec3 b = boxes[0]->object()->position();
  EXPECT_FLOAT_EQ(b.x, target.x);
  EXPECT_FLOAT_EQ(b.z, target.z);
  EXPECT_NEAR(b.y, 70, 1e-3f);
  EXPECT_EQ(boxes[0]->boxID, 3);
  // Once everything is out, it goes 3000 m past the target.
  ASSERT_TRUE(until([&] { return !planeObject.alive(); }, 40));
  EXPECT_EQ(engine.findObjectsOfType<AirDropBox>().size(), 1u);
}

TEST_F(AirDropTest, TheBoxLandsOnASlopeAndStaysWhereItCameToRest) {
  eng::Object* slope = engine.createObject("Slope");
  slope->setPosition({0, 2, 0});
  slope->setEulerAngles({0, 0, 15});
  slope->addComponent<eng::BoxCollider>()->setSize({30, 1, 30});
  eng::Object* o = engine.instantiate(manager->templatesForBoxes[0].get());
  o->setPosition({0, 12, 0});
  auto* box = o->getComponent<AirDropBox>();
  eng::Handle<eng::Object> chute = box->chute;
  frame();
  ASSERT_TRUE(box->rb.alive());
  EXPECT_TRUE(box->rb->freezeRotation());
  EXPECT_FLOAT_EQ(box->rb->mass(), 10);
  EXPECT_GE(box->rb->drag(), 1.5f);
  EXPECT_LE(box->rb->drag(), 2.5f);
  ASSERT_NE(o->getComponent<BoxOfItems>(), nullptr);
  EXPECT_TRUE(o->getComponent<BoxOfItems>()->cameFromAirDrop);
  ASSERT_TRUE(box->smoke.alive());
  EXPECT_FALSE(box->smoke->activeSelf());
  ASSERT_TRUE(until([&] { return box->bLanded; }, 30));
  EXPECT_EQ(o->getComponent<eng::Rigidbody>(), nullptr);
  EXPECT_EQ(logLines("airdrop: box 0 landed at (").size(), 1u);
  EXPECT_TRUE(box->smoke->activeSelf());
  EXPECT_EQ(chute->parent(), nullptr);
  const glm::vec3 rest = o->position();
  EXPECT_LT(rest.y, 6);
  seconds(2);
  EXPECT_EQ(o->position(), rest);
  // The chute sinks 5 m/s and goes below -100; the smoke lasts 120 s; the box stays.
  ASSERT_TRUE(until([&] { return !chute.alive(); }, 25));
  EXPECT_TRUE(box->smoke.alive());
  seconds(120);
  EXPECT_FALSE(box->smoke.alive());
  EXPECT_FLOAT_EQ(box->timeToSmokeRemovalSeconds, -1);
  EXPECT_TRUE(o->activeInHierarchy());
}

TEST_F(AirDropTest, ParatroopersLeaveOneAFrameOnAlternateSides) {
  navFloor();
  bots();
  RunningGame::aiGameMode = AIGameMode::ParachutesAttack;
  const glm::vec3 target(0, 0, 0);
  AirDropPlane* plane = manager->doAirDrop(target, 0, 0, AirDropMode::Enemies, 5);
  ASSERT_NE(plane, nullptr);
  ASSERT_TRUE(until([&] { return plane->bDroppedCargo; }, 20));
  // The plane flies toward -z: its right is -x.
  std::vector<float> sides;
  for (int i = 0; i < 10 && sides.size() < 5; ++i) {
    frame();
    const std::vector<Character*> reds = botsOf(AITeam::Reds);
    while (sides.size() < reds.size()) sides.push_back(reds[sides.size()]->object()->position().x - target.x);
  }
  ASSERT_EQ(sides.size(), 5u);
  for (size_t i = 0; i < sides.size(); ++i) EXPECT_NEAR(sides[i], i % 2 == 0 ? -2 : 2, 0.5f) << i;
  frames(5);
  EXPECT_EQ(botsOf(AITeam::Reds).size(), 5u);
  EXPECT_EQ(plane->modeRepeats, 0);
  for (Character* c : botsOf(AITeam::Reds)) {
    EXPECT_TRUE(c->parachute.alive());
    EXPECT_GT(c->object()->position().y, 50);
  }
}

TEST_F(AirDropTest, TheCalledDropFindsDryFreeGroundAndOtherwiseSaysSo) {
  addWater(5);
  floor(0);  // the sea bed
  // A dry island 60 m east, its top at 8.
  box({60, 4, 0}, {24, 8, 24});
  spawn({0, 0.1f, 0});
  manager->doAirDropForPlayer();
  std::vector<AirDropPlane*> planes = engine.findObjectsOfType<AirDropPlane>();
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_GT(planes[0]->target.x, 48 - 1e-3f);
  EXPECT_LT(planes[0]->target.x, 72 + 1e-3f);
  EXPECT_NEAR(planes[0]->target.y, 8, 1e-3f);
  EXPECT_LT(AirDropManager::airRay.origin.y, 1001);
  // The same from the player's extras.
  ASSERT_TRUE(PlayerExtrasHooks::airDropForPlayer);
  PlayerExtrasHooks::airDropForPlayer();
  EXPECT_EQ(engine.findObjectsOfType<AirDropPlane>().size(), 2u);
  // With the island gone nothing is dry: no plane.
  engine.destroyImmediate(engine.find("Box"));
  manager->doAirDropForPlayer();
  EXPECT_EQ(engine.findObjectsOfType<AirDropPlane>().size(), 2u);
  // Ground is found on "Pizzeria", but no plane flies there: no promise of one either.
  removeWater();
  Scene_Play::requestedMapName = "Pizzeria";
  manager->doAirDropForPlayer();
  EXPECT_EQ(engine.findObjectsOfType<AirDropPlane>().size(), 2u);
  EXPECT_EQ(logLines("airdrop: no plane for the player's call").size(), 2u);
  Scene_Play::requestedMapName = "B77";
  manager->doAirDropForPlayer();
  EXPECT_EQ(logLines("airdrop: no plane for the player's call").size(), 2u);
}

TEST_F(AirDropTest, TheRefereeReachesTheManagerAndTheDropAreasThroughItsRegistry) {
  ASSERT_TRUE(RefereeRegistries::hasAirDropManager());
  EXPECT_EQ(RefereeRegistries::dropAreas(), -1);
  ASSERT_TRUE(RefereeRegistries::doAirDrop({0, 0, 0}, 0, 0, AirDropMode::Items, 1));
  eng::Object* areaObject = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "DropArea");
  areaObject->addComponent<eng::BoxCollider>();
  areaObject->setPosition({100, 3, -50});
  areaObject->setLocalScale({10, 2, 4});
  eng::Object* holder = engine.createObject("Areas");
  holder->setActive(false);
  auto* areas = holder->addComponent<AirDropSpawnAreaManager>();
  areas->spawnAreas = {areaObject->getComponent<eng::BoxCollider>()};
  holder->setActive(true);
  EXPECT_EQ(RefereeRegistries::dropAreas(), 1);
  EXPECT_FALSE(areaObject->getComponent<eng::MeshRenderer>()->enabled());
  EXPECT_EQ(areaObject->layer(), eng::Layers::fromName("AirDropSpawnArea"));
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 p = RefereeRegistries::randomPointInDropArea(0);
    EXPECT_EQ(p.y, 0);
    EXPECT_GE(p.x, 95 - 1e-3f);
    EXPECT_LE(p.x, 105 + 1e-3f);
    EXPECT_GE(p.z, -52 - 1e-3f);
    EXPECT_LE(p.z, -48 + 1e-3f);
  }
  EXPECT_EQ(RefereeRegistries::randomPointInDropArea(3), glm::vec3(0.0f));
  // A map that removes airdrops takes the manager away for good.
  engine.createObject("NoAirDrops")->addComponent<RemoveAirDropsSystem>();
  frames(2);
  EXPECT_FALSE(RefereeRegistries::hasAirDropManager());
  EXPECT_FALSE(RefereeRegistries::doAirDrop({0, 0, 0}, 0, 0, AirDropMode::Items, 1));
  EXPECT_EQ(engine.find("NoAirDrops"), nullptr);
}

TEST_F(AirDropTest, ARiderOfThePlaneIsInAPlane) {
  AirDropPlane* plane = manager->doAirDrop({0, 0, 0}, 0, 0, AirDropMode::Items, 1);
  ASSERT_NE(plane, nullptr);
  ASSERT_TRUE(PlayerModeHooks::isAirDropPlane);
  EXPECT_TRUE(PlayerModeHooks::isAirDropPlane(*plane));
  EXPECT_EQ(plane->GetSeatLocalPosition(2), glm::vec3(0, -1, 0));
  frame();
  // It never joins the vehicles.
  EXPECT_TRUE(Vehicle::allVehs.empty());
}

}  // namespace
}  // namespace modes_test
