// The safe zone (placement by map, scale, the horizontal inside test, random
// points and targets), the zone-removal marker against a late zone scene,
// the delayed damage box on the fixed clock, the kill plane and the item
// spawn box.
#include "modes_fixture.h"

#include "characters/body/character_hooks.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

namespace modes_test {
namespace {

class ZoneTest : public ModesTest {
 protected:
  ZoneTest() { registerGameZoneScene(engine); }
  ~ZoneTest() override { System_GameZone::singleton = nullptr; }

  // The zone's scene loaded as the zone service loads it.
  GameZone* loadZone(const std::string& map = "B77") {
    Scene_Play::requestedMapName = map;
    System_GameZone::singleton = &service;
    engine.loadScene(System_GameZone::kScene, eng::LoadMode::Additive);
    frame();
    return System_GameZone::gameZone.get();
  }
  System_GameZone service;
};

TEST_F(ZoneTest, TheZoneIsPlacedAndSizedByTheMap) {
  struct Case {
    std::string map;
    glm::vec3 centre;
    float radius;
    float heightAfter;
  };
  const Case cases[] = {
      {"WorldTest", {970, 0, 534}, 1600, 800},
      {"RandomIsland", {0, 0, 0}, 1500, 800},
      {"RandomIsland_Q3M", {0, 0, 0}, 1500, 800},
      {"RandomIsland-1234", {657, 0, 485}, 1000, 2000},  // names compare whole
      {"DoubleIsland", {657, 0, 485}, 1000, 2000},
  };
  for (const Case& c : cases) {
    GameZone* zone = loadZone(c.map);
    ASSERT_NE(zone, nullptr) << c.map;
    EXPECT_EQ(zone->object()->position(), c.centre) << c.map;
    EXPECT_EQ(zone->radius, c.radius) << c.map;
    // The first scale is set before the height changes.
    EXPECT_EQ(zone->object()->localScale(), glm::vec3(2 * c.radius, 2000, 2 * c.radius)) << c.map;
    zone->SetRadius(10);
    EXPECT_EQ(zone->object()->localScale(), glm::vec3(20, c.heightAfter, 20)) << c.map;
    engine.unloadScene(System_GameZone::kScene);
    frame();
    EXPECT_FALSE(System_GameZone::gameZone.alive());
  }
}

TEST_F(ZoneTest, InsideIsDecidedOnTheGroundPlaneOnly) {
  EXPECT_FALSE(System_GameZone::isWithinGameZone({657, 0, 485}));  // no zone yet
  GameZone* zone = loadZone();
  zone->SetRadius(100);
  EXPECT_TRUE(System_GameZone::isWithinGameZone({657, 1000, 485}));
  EXPECT_TRUE(System_GameZone::isWithinGameZone({757, -50, 485}));  // on the rim
  EXPECT_FALSE(System_GameZone::isWithinGameZone({757.1f, 0, 485}));
  EXPECT_TRUE(CharacterModeHooks::gameZoneExists());
  EXPECT_TRUE(CharacterModeHooks::isWithinGameZone({700, 0, 500}));
  // Without the service the zone counts as absent.
  System_GameZone::singleton = nullptr;
  EXPECT_FALSE(System_GameZone::isWithinGameZone({657, 0, 485}));
}

TEST_F(ZoneTest, RandomPointsAndTargets) {
  // Without the zone: whole numbers anywhere in the cube of 2000 m round the origin.
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = System_GameZone::getRandomPointWithinZone(1);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(p[a], -1000);
      EXPECT_LE(p[a], 999);
      EXPECT_EQ(p[a], std::floor(p[a]));
    }
  }
  EXPECT_EQ(System_GameZone::getRandomTargetWithinZone(1), nullptr);
  GameZone* zone = loadZone();
  zone->SetRadius(100);
  // Markers exist but none lies inside: a point of the disc scaled by 0.15.
  eng::Object* outside = engine.createObject("Target");
  outside->setPosition({0, 0, 0});
  std::vector<eng::Object*> targets{outside};
  ModesBotHooks::randomTargets = [&] { return std::optional(targets); };
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = System_GameZone::getRandomPointWithinZone(0.15f);
    EXPECT_LE(glm::distance(glm::vec2(p.x, p.z), glm::vec2(657, 485)), 15.0f);
    EXPECT_EQ(p.y, 0);
  }
  EXPECT_EQ(System_GameZone::getRandomTargetWithinZone(1), nullptr);
  // One marker inside: every random point and target is that marker.
  eng::Object* inside = engine.createObject("Target");
  inside->setPosition({660, 12, 490});
  targets = {outside, inside, outside};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(System_GameZone::getRandomPointWithinZone(1), glm::vec3(660, 12, 490));
    EXPECT_EQ(System_GameZone::getRandomTargetWithinZone(1), inside);
  }
}

TEST_F(ZoneTest, TheRemovalMarkerOutlastsAZoneSceneThatLoads1Point5SecondsLate) {
  eng::Object* marker = engine.createObject("NoZoneHere");
  marker->addComponent<DeleteGameZone>();
  frame();
  seconds(1.5f);
  ASSERT_NE(marker, nullptr);
  GameZone* zone = loadZone();
  ASSERT_NE(zone, nullptr);
  seconds(0.6f);
  EXPECT_FALSE(System_GameZone::gameZone.alive());
  EXPECT_EQ(engine.find("GameZone"), nullptr);
  EXPECT_EQ(engine.find("NoZoneHere"), nullptr);
}

TEST_F(ZoneTest, TheDamageBoxHurtsFromThirtySecondsOnEverySecond) {
  floor();
  eng::Object* box = engine.createObject("DamageBox");
  box->setPosition({0, 0, 0});
  auto* collider = box->addComponent<eng::BoxCollider>();
  collider->setTrigger(true);
  collider->setCenter({0, 2, 0});
  collider->setSize({10, 4, 10});
  box->addComponent<DelayedDamageZone>();
  Character* in = bot({1, 0.5f, 1});
  Character* out = bot({20, 0.5f, 0});
  in->spawnImmunityTimeLeft = out->spawnImmunityTimeLeft = 0;
  frame();
  const float start = in->health;
  seconds(29.5f);
  EXPECT_EQ(in->health, start);
  seconds(1);
  EXPECT_FLOAT_EQ(in->health, start - 10);
  seconds(2);
  EXPECT_FLOAT_EQ(in->health, start - 30);
  EXPECT_EQ(out->health, start);

  // A point exactly on a face is outside; the box turns with its object.
  EXPECT_FALSE(DelayedDamageZone::PointInOABB({5, 1, 0}, *collider));
  EXPECT_TRUE(DelayedDamageZone::PointInOABB({4.99f, 1, 0}, *collider));
  EXPECT_FALSE(DelayedDamageZone::PointInOABB({0, 4, 0}, *collider));
  box->setEulerAngles({0, 45, 0});
  EXPECT_FALSE(DelayedDamageZone::PointInOABB({4.9f, 1, 4.9f}, *collider));
  EXPECT_TRUE(DelayedDamageZone::PointInOABB({0, 1, 6.9f}, *collider));
}

TEST_F(ZoneTest, TheKillPlaneHidesItselfAndGivesItsHeight) {
  EXPECT_FALSE(CharacterModeHooks::killPlaneY().has_value());
  eng::Object* plane = eng::createPrimitive(engine, eng::PrimitiveType::Plane, "KillPlane");
  plane->setPosition({0, -12.5f, 0});
  plane->addComponent<eng::BoxCollider>();
  plane->addComponent<KillBelowThisPlaneY>();
  frame();
  EXPECT_FALSE(plane->getComponent<eng::MeshRenderer>()->enabled());
  EXPECT_FALSE(plane->getComponent<eng::BoxCollider>()->enabled());
  EXPECT_EQ(CharacterModeHooks::killPlaneY(), -12.5f);
}

TEST_F(ZoneTest, TheItemBox) {
  // No mesh at all: a box of no size at the marker, and every point is there.
  eng::Object* empty = engine.createObject("ItemsSpawnBox");
  empty->setPosition({3, 4, 5});
  empty->addComponent<ItemsSpawnBox>();
  EXPECT_EQ(ItemsSpawnBox::worldBounds.extents, glm::vec3(0.0f));
  EXPECT_EQ(ItemsSpawnBox::getRandomPos(), glm::vec3(3, 4, 5));
  engine.destroy(empty);
  frame();

  // A 1 m cube on the marker and one 10 m off along x (its own rotation and scale ignored).
  auto makeBox = [&](float scale) {
    eng::Object* o = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "ItemsSpawnBox");
    o->setActive(false);
    o->setPosition({100, 0, 100});
    o->setLocalScale(glm::vec3(scale));
    eng::Object* side = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Side", o);
    side->setLocalPosition({10, 0, 0});
    side->setLocalScale({5, 5, 5});
    side->setLocalEulerAngles({0, 30, 0});
    o->addComponent<ItemsSpawnBox>();
    o->setActive(true);
    return o;
  };
  eng::Object* unscaled = makeBox(1);
  EXPECT_EQ(ItemsSpawnBox::bounds.center, glm::vec3(5, 0, 0));
  EXPECT_EQ(ItemsSpawnBox::bounds.extents, glm::vec3(5.5f, 0.5f, 0.5f));
  EXPECT_EQ(ItemsSpawnBox::worldBounds.center, glm::vec3(105, 0, 100));
  for (int i = 0; i < 100; ++i) {
    const glm::vec3 p = ItemsSpawnBox::getRandomPos();
    EXPECT_LE(std::abs(p.x - 105), 0.8f * 5.5f / 2 + 1e-4f);
    EXPECT_LE(std::abs(p.z - 100), 0.8f * 0.5f / 2 + 1e-4f);
  }
  engine.destroy(unscaled);
  frame();
  makeBox(2);
  // Twice the spread, the same centre offset from the marker.
  EXPECT_EQ(ItemsSpawnBox::worldBounds.center, glm::vec3(105, 0, 100));
  EXPECT_EQ(ItemsSpawnBox::worldBounds.extents, glm::vec3(11, 1, 1));
}

}  // namespace
}  // namespace modes_test
