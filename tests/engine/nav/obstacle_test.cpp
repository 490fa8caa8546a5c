// Carving obstacles: switched on they close what they cover, switched off it opens again.
#include "nav_island.h"

#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_obstacle_shape.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

using Ground = float (*)(float x, float z);

// Nearest mesh points on a grid around (x, z), bit for bit: where the mesh
// lies under a cut and around it.
std::vector<glm::vec4> meshAround(eng::NavWorld& nav, float x, float z, Ground ground) {
  std::vector<glm::vec4> out;
  for (float dz = -2.7f; dz <= 2.75f; dz += 0.3f)
    for (float dx = -2.7f; dx <= 2.75f; dx += 0.3f) {
      eng::NavHit hit;
      const glm::vec3 p(x + dx, ground(x + dx, z + dz), z + dz);
      const bool on = nav.samplePosition(p, 1.0f, eng::kNavAllAreas, hit);
      out.push_back(on ? glm::vec4(hit.position, 1) : glm::vec4(0));
    }
  return out;
}

int firstDifference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int>(i);
  return -1;
}

// A cut lowered from high above the dome onto it, one world taking it through
// NavWorld (which keeps moves that cut nothing from the tile cache) and one
// handing every move to its tile cache: the meshes agree at every step, and
// the first world rebuilds nothing while the cut hangs over the ground.
TEST(FallingCut, TheMeshIsTheSameAsWhenEveryMoveRebuildsAndHighMovesRebuildNothing) {
  using Type = eng::nav::ObstacleShape::Type;
  struct Case {
    const char* what;
    Type type;
    float x, z;  // where it comes down
    Ground ground;
  };
  const Ground dome = navtest::islandHeight;
  const Ground roof = [](float, float) { return 8.0f; };  // the house's flat top
  const Case cases[] = {
      {"cylinder on the slope", Type::Cylinder, -20, -15, dome},
      {"box on the slope", Type::Box, -20, -15, dome},
      {"turned box on the slope", Type::OrientedBox, -20, -15, dome},
      {"cylinder on the roof", Type::Cylinder, 0.5f, -0.5f, roof},
      {"turned box on the roof", Type::OrientedBox, 0.5f, -0.5f, roof},
  };
  // The cut of a case with its lowest point at height y.
  auto at = [](const Case& c, float y) {
    eng::nav::ObstacleShape s;
    s.type = c.type;
    switch (c.type) {
      case Type::Cylinder:
        s.a = {c.x, y, c.z};
        s.radius = 1.5f;
        s.height = 2;
        break;
      case Type::Box:
        s.a = {c.x - 1.5f, y, c.z - 1.5f};
        s.b = {c.x + 1.5f, y + 2, c.z + 1};
        break;
      case Type::OrientedBox:
        s.a = {c.x, y + 1, c.z};
        s.b = {1.0f, 1, 0.6f};
        s.yaw = 0.6f;
        break;
    }
    return s;
  };
  for (const Case& c : cases) {
    const float cx = c.x, cz = c.z;
    float groundTop = -INFINITY;  // highest ground under the cut
    for (float dz = -1.5f; dz <= 1.5f; dz += 0.1f)
      for (float dx = -1.5f; dx <= 1.5f; dx += 0.1f) groundTop = std::max(groundTop, c.ground(cx + dx, cz + dz));
    eng::Engine engine, sentEngine;
    eng::NavWorld& nav = eng::NavWorld::of(engine);
    eng::NavWorld& sentNav = eng::NavWorld::of(sentEngine);
    Island island(engine), sentIsland(sentEngine);
    ASSERT_TRUE(island.surface->buildNavMesh());
    std::vector<eng::NavSource> sources;
    eng::collectNavSources(*sentIsland.root, sources);
    eng::nav::SurfaceData sent(sentNav);
    ASSERT_TRUE(sent.build(sources, "sent"));
    // The first grid point where the two meshes differ, -1 when none.
    auto differ = [&] {
      return firstDifference(meshAround(nav, cx, cz, c.ground), meshAround(sentNav, cx, cz, c.ground));
    };
    ASSERT_EQ(differ(), -1) << c.what << ": built alike";

    const float top = groundTop + 6;
    const int id = nav.addObstacle(at(c, top));
    auto sentRef = sent.addObstacle(at(c, top));
    sent.processPending();
    const uint64_t hanging = nav.version();
    int rebuilds = 0;
    for (float y = top; y >= groundTop - 0.6f; y -= 0.05f) {
      nav.moveObstacle(id, at(c, y));
      sent.removeObstacle(sentRef);
      sentRef = sent.addObstacle(at(c, y));
      ASSERT_TRUE(sent.processPending());
      const uint64_t before = nav.version();
      ASSERT_EQ(differ(), -1) << c.what << " at " << y;
      if (nav.version() != before) ++rebuilds;
      if (y > groundTop + 1) {
        EXPECT_EQ(nav.version(), hanging) << c.what << " at " << y << " rebuilt tiles";
      }
    }
    EXPECT_GT(rebuilds, 0) << c.what;
    eng::NavHit hit;
    EXPECT_FALSE(nav.samplePosition({cx, groundTop, cz}, 0.5f, eng::kNavAllAreas, hit)) << c.what << ": landed, cut";

    // Lifted clear again, then a post grows under it and its surface is built
    // anew: the hanging cut now reaches the post's top.
    nav.moveObstacle(id, at(c, top));
    sent.removeObstacle(sentRef);
    sentRef = sent.addObstacle(at(c, top));
    for (Island* i : {&island, &sentIsland})
      i->root->engine().createObject("Post", i->root)->addComponent<eng::NavGeometry>()->addBox(
          {cx, top / 2, cz}, {1.2f, top / 2 + 0.3f, 1.2f});
    ASSERT_TRUE(island.surface->updateNavMesh());
    sources.clear();
    eng::collectNavSources(*sentIsland.root, sources);
    ASSERT_TRUE(sent.update(sources, "sent"));
    sent.removeObstacle(sentRef);  // its tiles were replaced: it is added to the new ones
    sentRef = sent.addObstacle(at(c, top));
    sent.processPending();
    EXPECT_EQ(differ(), -1) << c.what << ": on the post";
    const glm::vec3 postTop(cx, top + 0.3f, cz);
    EXPECT_FALSE(nav.samplePosition(postTop, 0.5f, eng::kNavAllAreas, hit)) << c.what << ": the post's top is cut";

    nav.removeObstacle(id);
    sent.removeObstacle(sentRef);
    sent.processPending();
    EXPECT_EQ(differ(), -1) << c.what << ": removed";
    EXPECT_TRUE(nav.samplePosition(postTop, 0.5f, eng::kNavAllAreas, hit)) << c.what << ": the post's top is open";
  }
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
