// Carving obstacles: switched on they close what they cover, switched off it opens again.
#include "nav_island.h"

#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"

#include <gtest/gtest.h>

namespace {

using navtest::Island;

class ObstacleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(island.surface->buildNavMesh()); }
  void frame() { engine.step(1.0f / 60.0f); }
  eng::NavPathStatus acrossTheWall() {
    return nav.pathStatus(Island::ground(-30, 20), Island::ground(-30, 0), eng::kNavAllAreas);
  }
  // A door object standing in the middle of the wall's gap.
  eng::Object* door() {
    eng::Object* d = engine.createObject("Door");
    d->setPosition(Island::ground((navtest::kGapX0 + navtest::kGapX1) * 0.5f, navtest::kWallZ));
    return d;
  }

  eng::Engine engine;
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  Island island{engine, /*wall=*/true};
};

TEST_F(ObstacleTest, CarvingAcrossTheGapMakesThePathPartialUntilSwitchedOff) {
  struct Case {
    const char* what;
    bool capsule;
  };
  for (const Case& c : {Case{"box", false}, Case{"capsule", true}}) {
    eng::Object* d = door();
    auto* ob = d->addComponent<eng::NavMeshObstacle>();
    if (c.capsule) ob->setCapsule({0, 1, 0}, 1.5f, 2.0f);
    else ob->setBox({0, 1, 0}, {3.0f, 2.0f, 0.3f});
    EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete) << c.what << ": not carving yet";

    ob->setCarving(true);
    EXPECT_TRUE(ob->isCarving());
    eng::NavPath path;
    ASSERT_TRUE(nav.calculatePath(Island::ground(-30, 20), Island::ground(-30, 0), eng::kNavAllAreas, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::Partial) << c.what;
    EXPECT_GT(path.corners.back().z, navtest::kWallZ) << c.what << ": the path ends before the wall";
    EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Partial) << c.what;

    ob->setCarving(false);
    EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete) << c.what << ": re-opened";
    ob->setCarving(true);
    EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Partial) << c.what;
    ob->setEnabled(false);
    EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete) << c.what << ": a disabled obstacle does not carve";
    engine.destroyImmediate(d);
  }
}

TEST_F(ObstacleTest, TheCutFollowsAMovingObject) {
  eng::Object* d = door();
  auto* ob = d->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 1, 0}, {3.0f, 2.0f, 0.3f});
  ob->setCarving(true);
  ASSERT_EQ(acrossTheWall(), eng::NavPathStatus::Partial);
  d->setPosition(Island::ground(-10, 25));  // swung out of the way
  frame();
  EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete);
  eng::NavHit hit;
  EXPECT_FALSE(nav.samplePosition(Island::ground(-10, 25), 0.5f, eng::kNavAllAreas, hit)) << "cut at its new place";
}

TEST_F(ObstacleTest, TurnedBoxCutsAlongItsOwnAxes) {
  // A long thin box turned 90 degrees lies across the gap; unturned it lies along it and leaves room.
  eng::Object* d = door();
  auto* ob = d->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 1, 0}, {0.2f, 2.0f, 4.0f});  // thin along x, long along z
  ob->setCarving(true);
  EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete);
  d->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  frame();
  EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Partial);

  // Turned by 30 degrees, the long side runs along yaw 30 (towards +x), not its mirror.
  eng::Object* post = engine.createObject("Post");
  post->setPosition(Island::ground(-15, -20));
  post->setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
  auto* cut = post->addComponent<eng::NavMeshObstacle>();
  cut->setBox({0, 1, 0}, {0.2f, 2.0f, 8.0f});
  cut->setCarving(true);
  const float s = std::sin(glm::radians(30.0f)) * 3.0f, c = std::cos(glm::radians(30.0f)) * 3.0f;
  eng::NavHit hit;
  EXPECT_FALSE(nav.samplePosition(Island::ground(-15 + s, -20 + c), 0.2f, eng::kNavAllAreas, hit));
  EXPECT_TRUE(nav.samplePosition(Island::ground(-15 - s, -20 + c), 0.2f, eng::kNavAllAreas, hit));
}

TEST_F(ObstacleTest, CarvingSurvivesARebuild) {
  auto* ob = door()->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 1, 0}, {3.0f, 2.0f, 0.3f});
  ob->setCarving(true);
  ASSERT_EQ(acrossTheWall(), eng::NavPathStatus::Partial);
  // A crate next to the door changes the door's tile, which is built anew.
  engine.createObject("Crate", island.root)
      ->addComponent<eng::NavGeometry>()
      ->addBox(Island::ground(navtest::kGapX1 + 2, navtest::kWallZ + 3), {0.5f, 1, 0.5f});
  ASSERT_TRUE(island.surface->updateNavMesh());
  ASSERT_GT(island.surface->tilesBuiltLast(), 0);
  EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Partial) << "an open door stays cut after the base changes";
  ob->setCarving(false);
  EXPECT_EQ(acrossTheWall(), eng::NavPathStatus::Complete);
}

TEST(NavGrowth, ANavmeshThatGrowsKeepsEverySurfaceAndCut) {
  eng::Engine engine;
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  eng::NavSettings s = nav.settings();
  s.tileSize = 16;  // 3.2 m tiles: the island takes about 700 of the first 1024
  ASSERT_TRUE(nav.setSettings(s));
  Island island(engine, /*wall=*/true);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::Object* door = engine.createObject("Door");
  door->setPosition(Island::ground((navtest::kGapX0 + navtest::kGapX1) * 0.5f, navtest::kWallZ));
  auto* ob = door->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 1, 0}, {3.0f, 2.0f, 0.3f});
  ob->setCarving(true);
  const glm::vec3 north = Island::ground(-30, 20), south = Island::ground(-30, 0);
  ASSERT_EQ(nav.pathStatus(north, south, eng::kNavAllAreas), eng::NavPathStatus::Partial);

  // A 120 m field needs 1444 more tiles.
  eng::LogCapture log;
  eng::Object* field = engine.createObject("Field");
  engine.createObject("Ground", field)->addComponent<eng::NavGeometry>()->addBox({160, -0.5f, 0}, {60, 0.5f, 60});
  ASSERT_TRUE(field->addComponent<eng::NavMeshSurface>()->buildNavMesh());
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "the navmesh grows"));
  EXPECT_GT(nav.tileCount(), 1024);
  eng::NavHit hit;
  EXPECT_TRUE(nav.samplePosition({200, 0, 50}, 1, eng::kNavAllAreas, hit));
  EXPECT_EQ(nav.pathStatus(north, south, eng::kNavAllAreas), eng::NavPathStatus::Partial) << "still cut";
  EXPECT_EQ(nav.pathStatus(Island::ground(-30, 0), Island::ground(30, 0), eng::kNavAllAreas),
            eng::NavPathStatus::Complete);
  ob->setCarving(false);
  EXPECT_EQ(nav.pathStatus(north, south, eng::kNavAllAreas), eng::NavPathStatus::Complete);
}

}  // namespace
