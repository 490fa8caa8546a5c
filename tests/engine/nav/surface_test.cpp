// Surfaces built from shapes under a root: paths, sampling, rebuilds and removal.
#include "nav_island.h"

#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using navtest::Island;

// GoogleTest makes a new fixture for each test, so no mesh, setting or listener in this world
// carries over from one test to the next.
class SurfaceTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  // Members are initialised in the order they are declared, so engine must stay above nav, which
  // binds to the world of that same engine.
  eng::NavWorld& nav = eng::NavWorld::of(engine);
};

// A surface that builds on creation inside a scene load spreads its tiles
// over frames and holds the scene's loaded notice until the mesh is there;
// the load counts as pending meanwhile.
TEST_F(SurfaceTest, BuiltOnCreationInASceneLoadItHoldsTheLoadedNoticeUntilTheMeshIsThere) {
  // The root is off while its ground is added and goes on as the last step, so a surface that
  // builds on creation already has the collider beneath it.
  engine.registerScene("Field", [](eng::Engine& e, eng::Scene&) {
    eng::Object* root = e.createObject("Field");
    root->setActive(false);
    root->addComponent<eng::NavMeshSurface>()->buildOnCreate = true;
    eng::Object* ground = e.createObject("Ground", root);
    // A box 1 m high centred at y = -0.5 has its top at y = 0. At 400 m wide it reaches 200 m each
    // way, so the sample point (150, 0, 150) lies 50 m inside its edges.
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
    root->setActive(true);
  });
  int notices = 0, framesToNotice = 0;
  // Only the Field scene is counted, so a notice for some other scene cannot end the loop below
  // early.
  engine.onSceneLoaded([&](eng::Scene& s, eng::LoadMode) { notices += s.name() == "Field" ? 1 : 0; });
  engine.loadScene("Field", eng::LoadMode::Additive);
  eng::NavHit hit;
  // The checks run before each step and so see the state in which no notice has come yet. The
  // limit of 600 frames makes a notice that never arrives fail the test instead of hanging it.
  for (; notices == 0 && framesToNotice < 600; ++framesToNotice) {
    EXPECT_GT(engine.pendingSceneLoads(), 0);
    EXPECT_FALSE(nav.samplePosition({150, 0, 150}, 1, eng::kNavAllAreas, hit)) << "the mesh comes whole, with the notice";
    engine.step(1.0f / 60);
  }
  EXPECT_EQ(notices, 1);
  EXPECT_GT(framesToNotice, 2) << "a 400 m field takes more than one frame's share";
  EXPECT_EQ(engine.pendingSceneLoads(), 0);
  EXPECT_TRUE(nav.samplePosition({150, 0, 150}, 1, eng::kNavAllAreas, hit));
  EXPECT_TRUE(engine.find("Field")->getComponent<eng::NavMeshSurface>()->hasData());
  // One more frame shows that the notice is given once and not repeated after the mesh is in
  // place.
  engine.step(1.0f / 60);
  EXPECT_EQ(notices, 1);
}

TEST_F(SurfaceTest, ShoreToShorePathGoesAroundTheBuilding) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavPath path;
  ASSERT_TRUE(nav.calculatePath(Island::ground(-30, 0), Island::ground(30, 0), eng::kNavAllAreas, path));
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
  // A straight path has just its two ends; a third corner means that it bends somewhere. This is
  // an ASSERT because front() and back() are read further down.
  ASSERT_GE(path.corners.size(), 3u) << "the straight line crosses the building";
  float length = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    length += glm::distance(path.corners[i - 1], path.corners[i]);
    // No corner lies inside the building (5 m half size).
    const glm::vec3& c = path.corners[i];
    // A corner is inside only when both x and z are within 5 m of the centre, so one at (0, 6)
    // passes. The loop starts at 1 because each length needs the corner before it, which leaves
    // the start point, near x = -30, unchecked here.
    EXPECT_FALSE(std::fabs(c.x) < 5.0f && std::fabs(c.z) < 5.0f) << c.x << " " << c.z;
  }
  // The straight line is 60 m. The tightest way round the building, by (-5, 5) and (5, 5), is
  // about 25.5 + 10 + 25.5 = 61 m, and the agent's radius adds a little. The upper bound refuses a
  // needless detour.
  EXPECT_GT(length, 60.5f);
  EXPECT_LT(length, 68.0f);
  EXPECT_NEAR(path.corners.front().x, -30, 0.3f);
  EXPECT_NEAR(path.corners.back().x, 30, 0.3f);
}

TEST_F(SurfaceTest, PathStatusAgreesWithFullPaths) {
  Island island(engine, /*wall=*/true);
  ASSERT_TRUE(island.surface->buildNavMesh());
  struct Case {
    const char* what;
    glm::vec3 from, to;
    eng::NavPathStatus status;
  };
  // The roof has a mesh but no way up to it, so the path ends short and is Partial. Inside the
  // building and out at sea there is no mesh close enough to place the end on, which makes the
  // whole query Invalid.
  const Case cases[] = {
      {"shore to shore", Island::ground(-30, 0), Island::ground(30, 0), eng::NavPathStatus::Complete},
      {"through the gap in the wall", Island::ground(-30, 20), Island::ground(-30, 0), eng::NavPathStatus::Complete},
      {"onto the unreachable roof", Island::ground(-30, 0), {0, 8, 0}, eng::NavPathStatus::Partial},
      {"from inside the building", {0, 3.9f, 0}, Island::ground(30, 0), eng::NavPathStatus::Invalid},
      {"to the open sea", Island::ground(30, 0), {200, 0, 0}, eng::NavPathStatus::Invalid},
      {"a point to itself", Island::ground(12, -20), Island::ground(12, -20), eng::NavPathStatus::Complete},
  };
  for (const Case& c : cases) {
    // A new path for each case, so that a status left by the case before cannot pass for this
    // one's.
    eng::NavPath path;
    const bool found = nav.calculatePath(c.from, c.to, eng::kNavAllAreas, path);
    EXPECT_EQ(path.status, c.status) << c.what;
    // A partial path still counts as found; just an invalid one makes calculatePath return false.
    EXPECT_EQ(found, c.status != eng::NavPathStatus::Invalid) << c.what;
    // pathStatus answers without handing out corners, and callers may use either, so both must
    // agree on every case.
    EXPECT_EQ(nav.pathStatus(c.from, c.to, eng::kNavAllAreas), c.status) << c.what;
  }
}

TEST_F(SurfaceTest, SamplingFindsTheSurfaceUnderAPoint) {
  Island island(engine, /*wall=*/false, /*house=*/false);  // a roof would be nearer than the ground
  ASSERT_TRUE(island.surface->buildNavMesh());
  const glm::vec3 ground = Island::ground(-25, 20);
  struct Case {
    const char* what;
    glm::vec3 from;
    float maxDistance;
    uint32_t mask;
    bool found;
  };
  // The search distance is measured to the mesh: from 100 m up, a reach of 50 m finds nothing and
  // 10000 m does. Bit n of the mask admits area n, so 1u << 3 shuts out this ground, which is area
  // 0. The point at sea is some 460 m from the shore, well past its reach of 100 m.
  const Case cases[] = {
      {"100 m above", ground + glm::vec3(0, 100, 0), 10000, eng::kNavAllAreas, true},
      {"just above", ground + glm::vec3(0, 0.5f, 0), 1, eng::kNavAllAreas, true},
      {"100 m above, looking 50 m", ground + glm::vec3(0, 100, 0), 50, eng::kNavAllAreas, false},
      {"only on area 3", ground + glm::vec3(0, 1, 0), 10, 1u << 3, false},
      {"far out at sea", {500, 0, 0}, 100, eng::kNavAllAreas, false},
  };
  for (const Case& c : cases) {
    eng::NavHit hit;
    // A wrong answer stops the test here, because the checks below read a hit that is filled in
    // only when something was found.
    ASSERT_EQ(nav.samplePosition(c.from, c.maxDistance, c.mask, hit), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, ground.x, 0.05f) << c.what;
    EXPECT_NEAR(hit.position.z, ground.z, 0.05f) << c.what;
    EXPECT_NEAR(hit.position.y, ground.y, 0.4f) << c.what;
    // The distance is the full one in three dimensions, height included: about 100 for the point
    // 100 m above, although x and z hardly move.
    EXPECT_NEAR(hit.distance, glm::distance(c.from, hit.position), 1e-3f) << c.what;
    EXPECT_EQ(hit.area, 0) << c.what;
  }
  // A wide search from far away ends on the nearest shore.
  eng::NavHit hit;
  ASSERT_TRUE(nav.samplePosition({500, 100, 0}, 10000, eng::kNavAllAreas, hit));
  EXPECT_NEAR(hit.position.x, 40, 1.0f) << "the shore, less the agent radius";
  EXPECT_NEAR(hit.position.z, 0, 0.5f);
}

TEST_F(SurfaceTest, AreasOfShapesReachSamplingAndPaths) {
  eng::Object* root = engine.createObject("Root");
  auto* g = engine.createObject("Ground", root)->addComponent<eng::NavGeometry>();
  // Each box is centred 10 m from the middle with a half size of 10, so they meet at x = 0: area 0
  // covers x from -20 to 0 and area 5 from 0 to 20, both with their top at y = 0.
  g->addBox({-10, -0.5f, 0}, {10, 0.5f, 5}, /*area=*/0);
  g->addBox({10, -0.5f, 0}, {10, 0.5f, 5}, /*area=*/5);
  ASSERT_TRUE(root->addComponent<eng::NavMeshSurface>()->buildNavMesh());
  eng::NavHit hit;
  ASSERT_TRUE(nav.samplePosition({15, 1, 0}, 2, eng::kNavAllAreas, hit));
  EXPECT_EQ(hit.area, 5);
  // The nearest ground of area 0 is 15 m away at x = 0, far beyond the 2 m search, so the mask
  // leaves nothing to find.
  EXPECT_FALSE(nav.samplePosition({15, 1, 0}, 2, 1u << 0, hit)) << "area 5 is not in the mask";
  EXPECT_EQ(nav.pathStatus({-15, 0, 0}, {15, 0, 0}, eng::kNavAllAreas), eng::NavPathStatus::Complete);
  EXPECT_EQ(nav.pathStatus({-15, 0, 0}, {15, 0, 0}, 1u << 0), eng::NavPathStatus::Invalid)
      << "the end lies on an area outside the mask";
}

TEST_F(SurfaceTest, RebuildAfterAddingAFloorJoinsTheSides) {
  navtest::GapSlabs slabs(engine);
  eng::NavMeshSurface* surface = slabs.surface;
  int notices = 0;
  // The count goes to 1 with the build and to 2 with the update. Adding the floor in between must
  // not raise it, since a new shape changes nothing until the surface is updated.
  nav.addRebuildListener([&] { ++notices; });
  ASSERT_TRUE(surface->buildNavMesh());
  EXPECT_EQ(notices, 1);
  const glm::vec3 west(-15, 0, 0), east(15, 0, 0);
  EXPECT_EQ(nav.pathStatus(west, east, eng::kNavAllAreas), eng::NavPathStatus::Partial) << "a 4 m gap";

  slabs.addFloor(engine);
  EXPECT_EQ(nav.pathStatus(west, east, eng::kNavAllAreas), eng::NavPathStatus::Partial) << "not before the update";
  ASSERT_TRUE(surface->updateNavMesh());
  EXPECT_EQ(notices, 2);
  eng::NavPath path;
  ASSERT_TRUE(nav.calculatePath(west, east, eng::kNavAllAreas, path));
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
  for (const glm::vec3& c : path.corners) EXPECT_LT(std::fabs(c.z), 1.5f) << "the way leads over the floor";
}

TEST_F(SurfaceTest, UpdateRebuildsOnlyTheTilesThatChanged) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  // The first build has no earlier tiles to keep, so it makes all of them; this count is the
  // baseline for the updates that follow.
  const int all = island.surface->tileCount();
  EXPECT_EQ(island.surface->tilesBuiltLast(), all);
  // An update with nothing to do still succeeds: true means that the surface has a mesh, not that
  // any tile was built.
  ASSERT_TRUE(island.surface->updateNavMesh());
  EXPECT_EQ(island.surface->tilesBuiltLast(), 0) << "nothing changed";

  // A wall across the island's south-west corner: only the tiles it touches are built.
  eng::Object* wall = engine.createObject("Wall", island.root);
  wall->setPosition(Island::ground(-25, -25));
  wall->addComponent<eng::NavGeometry>()->addBox({0, 1, 0}, {8, 3, 0.5f});
  ASSERT_TRUE(island.surface->updateNavMesh());
  EXPECT_GT(island.surface->tilesBuiltLast(), 0);
  // The wall is 16 m long and 1 m thick, so it can touch just a few tiles. A higher count would
  // mean that unchanged tiles are being built again.
  EXPECT_LE(island.surface->tilesBuiltLast(), 4);
  // Rebuilt tiles take the place of the old ones, so the total stays the same.
  EXPECT_EQ(island.surface->tileCount(), all);
  eng::NavHit hit;
  // The wall is 0.5 m thick to each side of this point, so a search of 0.3 m cannot reach the open
  // ground beside it. A larger radius would find that ground and hide a stale tile.
  EXPECT_FALSE(nav.samplePosition(Island::ground(-25, -25), 0.3f, eng::kNavAllAreas, hit)) << "under the wall";
  EXPECT_EQ(nav.pathStatus(Island::ground(-30, 0), Island::ground(30, 0), eng::kNavAllAreas),
            eng::NavPathStatus::Complete);

  // Moving it rebuilds where it was and where it is; removing it restores the ground.
  wall->setPosition(Island::ground(25, 25));
  // The update must remember where the wall stood. Looking only at its present place would leave a
  // hole in the old tiles.
  ASSERT_TRUE(island.surface->updateNavMesh());
  EXPECT_TRUE(nav.samplePosition(Island::ground(-25, -25), 0.3f, eng::kNavAllAreas, hit));
  EXPECT_FALSE(nav.samplePosition(Island::ground(25, 25), 0.3f, eng::kNavAllAreas, hit));
  // Destroyed at once and not at the end of a frame, since no step runs before the update that
  // must see it gone.
  engine.destroyImmediate(wall);
  ASSERT_TRUE(island.surface->updateNavMesh());
  EXPECT_TRUE(nav.samplePosition(Island::ground(25, 25), 0.3f, eng::kNavAllAreas, hit));
}

TEST_F(SurfaceTest, RemovedDataIsGoneAtOnce) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  int notices = 0;
  nav.addRebuildListener([&] { ++notices; });
  const glm::vec3 p = Island::ground(-20, -20);
  eng::NavHit hit;
  ASSERT_TRUE(nav.samplePosition(p, 1, eng::kNavAllAreas, hit));
  // No step follows: the notice, the flags and the queries must all reflect the removal as soon as
  // this call returns. The world has no data either, as this was its one surface.
  island.surface->removeData();
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(island.surface->hasData());
  EXPECT_FALSE(nav.hasData());
  EXPECT_FALSE(nav.samplePosition(p, 1, eng::kNavAllAreas, hit));
  EXPECT_EQ(nav.pathStatus(p, Island::ground(20, 20), eng::kNavAllAreas), eng::NavPathStatus::Invalid);
  // Building again after a removal starts afresh; destroying the surface removes its data too.
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_TRUE(nav.samplePosition(p, 1, eng::kNavAllAreas, hit));
  // This destroys the surface component alone. The island's objects and shapes stay, so the mesh
  // can vanish only because its surface did.
  engine.destroyImmediate(island.surface);
  EXPECT_FALSE(nav.samplePosition(p, 1, eng::kNavAllAreas, hit));
}

TEST_F(SurfaceTest, TwoSurfacesShareOneMesh) {
  // The island and a base on its own root: both answer queries, and each goes alone.
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::Object* base = engine.createObject("StaticWorldParent");
  // The deck's top is at y = 20.5 and its near edge at z = 54, high above the island and beyond
  // its shore. With no way between the two, a path from one to the other can only be Partial.
  base->setPosition({0, 20, 60});
  engine.createObject("Deck", base)->addComponent<eng::NavGeometry>()->addBox({0, 0, 0}, {6, 0.5f, 6});
  auto* baseSurface = base->addComponent<eng::NavMeshSurface>();
  ASSERT_TRUE(baseSurface->buildNavMesh());
  eng::NavHit hit;
  EXPECT_TRUE(nav.samplePosition({0, 21, 60}, 1, eng::kNavAllAreas, hit));
  EXPECT_TRUE(nav.samplePosition(Island::ground(-20, -20), 1, eng::kNavAllAreas, hit));
  EXPECT_EQ(nav.pathStatus({0, 20.5f, 58}, Island::ground(0, 30), eng::kNavAllAreas), eng::NavPathStatus::Partial);
  // Tiles belong to the surface that built them, so taking the base away must leave the island's
  // queries as they were.
  baseSurface->removeData();
  EXPECT_FALSE(nav.samplePosition({0, 21, 60}, 1, eng::kNavAllAreas, hit));
  EXPECT_TRUE(nav.samplePosition(Island::ground(-20, -20), 1, eng::kNavAllAreas, hit));
}

TEST_F(SurfaceTest, BadShapesAreSkippedWithAWarning) {
  eng::LogCapture log;
  eng::Object* root = engine.createObject("Root");
  auto* g = engine.createObject("Ground", root)->addComponent<eng::NavGeometry>();
  // The one good shape, with its top at y = 0. The build must succeed on it while each bad shape
  // below is left out with a warning of its own.
  g->addBox({0, -0.5f, 0}, {10, 0.5f, 10});
  g->addHeightfield(3, 3, {0, 0, 0, 0}, {0, 0, 0}, {10, 10});  // four heights for nine samples
  g->addMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});                 // index out of range
  g->addBox({0, 0, 0}, {1, 1, 1}, /*area=*/40);
  ASSERT_TRUE(root->addComponent<eng::NavMeshSurface>()->buildNavMesh());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "height count does not match the grid"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "index out of range"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "area outside 0..23"));
  eng::NavHit hit;
  EXPECT_TRUE(nav.samplePosition({5, 0, 5}, 1, eng::kNavAllAreas, hit));
}

TEST_F(SurfaceTest, FarOrBrokenInputIsRefusedWithoutHarm) {
  eng::LogCapture log;
  Island island(engine);
  // A shape 1000 km out would need a grid of millions of tiles.
  engine.createObject("Far", island.root)->addComponent<eng::NavGeometry>()->addBox({1e6f, 0, 0}, {5, 1, 5});
  // The far shape is dropped with a warning and the rest is built; one stray object must not cost
  // the island its mesh.
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "beyond 100 km"));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares false with everything, so a plain test for "too large" lets it through. The other
  // two are finite but far outside any grid, one sideways and one downwards.
  const glm::vec3 bad[] = {{nan, 0, 0}, {1e30f, 0, 0}, {0, -1e30f, 0}};
  const glm::vec3 good = Island::ground(-20, -20);
  eng::NavHit hit;
  eng::NavPath path;
  for (const glm::vec3& p : bad) {
    EXPECT_FALSE(nav.samplePosition(p, 10, eng::kNavAllAreas, hit));
    EXPECT_FALSE(nav.calculatePath(p, good, eng::kNavAllAreas, path));
    EXPECT_EQ(nav.pathStatus(good, p, eng::kNavAllAreas), eng::NavPathStatus::Invalid);
  }
  // A radius is only an upper limit on the search, so a huge one is valid, while NaN is no limit
  // at all and is refused.
  EXPECT_TRUE(nav.samplePosition(good, 1e30f, eng::kNavAllAreas, hit)) << "a huge search radius is fine";
  EXPECT_FALSE(nav.samplePosition(good, nan, eng::kNavAllAreas, hit));

  eng::Object* bot = engine.createObject("Agent");
  bot->setPosition(good);
  auto* agent = bot->addComponent<eng::NavMeshAgent>();
  for (const glm::vec3& p : bad) {
    EXPECT_FALSE(agent->setDestination(p));
    EXPECT_FALSE(agent->warp(p));
  }
  // Each refused warp must leave the agent where it stood, still on the mesh.
  EXPECT_TRUE(agent->isOnNavMesh());

  eng::Object* thing = engine.createObject("Thing");
  thing->setPosition(good);
  auto* ob = thing->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 0, 0}, {1e9f, 1, 1});
  ob->setCarving(true);
  // The wish to carve is accepted, but a box this large is not cut into the mesh; the obstacle
  // reports that and logs a warning.
  EXPECT_FALSE(ob->isCarving());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "does not carve"));
  auto* link = thing->addComponent<eng::NavMeshLink>();
  link->setPoints({0, 0, 0}, {nan, 0, 0});
  EXPECT_FALSE(link->registered());
  // One frame with the refused obstacle and link in the world, to show that neither spoils the
  // mesh when the world updates.
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(nav.samplePosition(good, 1, eng::kNavAllAreas, hit));
}

TEST_F(SurfaceTest, NothingWalkableLeavesNoData) {
  eng::LogCapture log;
  eng::Object* root = engine.createObject("Root");
  auto* surface = root->addComponent<eng::NavMeshSurface>();
  // With no shapes under the root the build returns false and logs why, and the surface stays
  // without data.
  EXPECT_FALSE(surface->buildNavMesh());
  EXPECT_FALSE(surface->hasData());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "nothing walkable"));
}

TEST_F(SurfaceTest, CollectorsArePluggable) {
  // A collector stands for another kind of geometry (the physics colliders).
  const int id = eng::addNavSourceCollector([](const eng::Object& root, std::vector<eng::NavSource>& out) {
    if (root.name() == "Colliders")
      out.push_back(eng::NavSource::box({0, -0.5f, 0}, {8, 0.5f, 8}, root.localToWorld()));
  });
  eng::Object* root = engine.createObject("Colliders");
  root->setPosition({100, 0, 0});
  auto* surface = root->addComponent<eng::NavMeshSurface>();
  ASSERT_TRUE(surface->buildNavMesh());
  eng::NavHit hit;
  EXPECT_TRUE(nav.samplePosition({104, 0, 0}, 1, eng::kNavAllAreas, hit));
  eng::removeNavSourceCollector(id);
  // With the collector gone the update finds no shapes. It returns false and also drops the old
  // mesh, so the sample that worked above now fails.
  EXPECT_FALSE(surface->updateNavMesh());
  EXPECT_FALSE(nav.samplePosition({104, 0, 0}, 1, eng::kNavAllAreas, hit));
}

TEST(SurfaceBuild, SameMeshOnAnyNumberOfWorkers) {
  // Each call uses an engine of its own, because settings can change only while there is no mesh;
  // they are set before the island is built.
  auto corners = [](int threads) {
    eng::Engine e;
    eng::NavWorld& world = eng::NavWorld::of(e);
    eng::NavSettings s = world.settings();
    s.buildThreads = threads;
    s.tileSize = 32;  // many small tiles, so that the workers share them out
    EXPECT_TRUE(world.setSettings(s));
    Island island(e, /*wall=*/true);
    EXPECT_TRUE(island.surface->buildNavMesh());
    std::vector<glm::vec3> out;
    eng::NavPath path;
    // Three crossings are joined into one list: two diagonals, which have to pass the wall, and
    // one straight across past the building.
    for (float z : {-30.0f, 0.0f, 30.0f}) {
      world.calculatePath(Island::ground(-30, z), Island::ground(30, -z), eng::kNavAllAreas, path);
      out.insert(out.end(), path.corners.begin(), path.corners.end());
    }
    return out;
  };
  const auto one = corners(1);
  // Three paths without a bend would give 6 corners, so more than 6 proves that there is something
  // to compare, and not two empty lists.
  EXPECT_GT(one.size(), 6u);
  // The comparison is exact, with no tolerance: the order in which workers finish must not change
  // even the last bit of a corner.
  EXPECT_EQ(corners(6), one);
}

TEST_F(SurfaceTest, SettingsAreFixedWhileDataExists) {
  eng::LogCapture log;
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavSettings s = nav.settings();
  s.cellSize = 0.3f;
  // The same settings are refused here and accepted after removeData, so it is the existing mesh
  // that blocks them and not their values.
  EXPECT_FALSE(nav.setSettings(s));
  island.surface->removeData();
  EXPECT_TRUE(nav.setSettings(s));
  s.tileSize = 1000;
  // This is refused though no data exists. The build below shows that a refused change leaves the
  // world usable.
  EXPECT_FALSE(nav.setSettings(s)) << "tiles are at most 250 cells";
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_EQ(nav.pathStatus(Island::ground(-30, 0), Island::ground(30, 0), eng::kNavAllAreas),
            eng::NavPathStatus::Complete);
}

}  // namespace
