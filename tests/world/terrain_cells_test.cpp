// Island cells: the build is deterministic for a seed and matches values
// recorded for two seeds, its seed, rock and steepness rules hold, the pool
// reuses patches, stitched neighbours meet exactly, and the ground queries
// answer from the built colliders and the navigation mesh.
#include "streamed_island_fixture.h"
#include "world/terrain_grid_cell.h"
#include "world/terrain_height_patch.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/texture.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CellSnapshot {
  std::vector<float> heights;
  std::vector<float> splats;
  std::vector<int> grass;
  std::vector<glm::vec3> trees, bushes, objects;
};

// FNV-1a over the bytes of the values.
class Digest {
 public:
  template <class T>
  void add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  template <class T>
  void addAll(const std::vector<T>& values) {
    for (const T& v : values) add(v);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// Digests of what a cell build made, and its counts of candidates and objects.
struct CellRecord {
  std::uint64_t heights, splats, grass, trees, bushes, objects;
  std::size_t treeCount, bushCount, objectCount;
};

std::string describe(const CellRecord& r) {
  const auto hex = [](std::uint64_t v) { return fmt::format("0x{:016x}ull", v); };
  return fmt::format("{{{}, {}, {}, {}, {}, {}, {}, {}, {}}}", hex(r.heights), hex(r.splats), hex(r.grass),
                     hex(r.trees), hex(r.bushes), hex(r.objects), r.treeCount, r.bushCount, r.objectCount);
}

class TerrainCells : public testing::Test {
 protected:
  void SetUp() override {
    TerrainWaterSource::level = [] { return 0.0f; };
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    world_test::giveMapTextures(*manager);
    engine.step(1.0f / 60.0f);  // the manager's own start: a default generation
    manager->extraSeed = 1234;
    ASSERT_TRUE(manager->setupGeneration("1"));
    // Many trees and rocks, so the scatter is exercised on every cell.
    TerrainManager::bAllowTreesOnGround = true;
    TerrainManager::rockInsteadTreeChance = 0.2f;
    TerrainManager::forcedRocksPerPatch = 20;

    eng::Object* rock = engine.createTemplate("Rock");
    rock->setLayer(eng::Layers::fromName("Rock"));
    rock->addComponent<eng::BoxCollider>();
    manager->rocksPrefabs = {rock};
    manager->treePrefabs = {engine.createTemplate("Tree")};
    manager->bushPrefabs = {engine.createTemplate("Bush")};
    parent = engine.createObject("StaticTerrainParent");
    manager->staticTerrainParent = parent;
  }
  void TearDown() override {
    TerrainPool::RemoveAll();
    TerrainWaterSource::level = nullptr;
  }

  TerrainGridCell* startCell(int x, int z) { return manager->addCell(x, z); }
  TerrainGridCell* buildCell(int x, int z) {
    TerrainGridCell* c = startCell(x, z);
    for (int i = 0; i < 10 && c->bCoroutineRunning; ++i) engine.step(1.0f / 60.0f);
    EXPECT_FALSE(c->bCoroutineRunning);
    return c;
  }
  static CellSnapshot snapshot(const TerrainGridCell& c) {
    const eng::TerrainData& td = *c.terrainData;
    const int res = td.heightmapResolution(), a = td.alphamapResolution();
    CellSnapshot s{td.heights(0, 0, res, res).data, td.alphamaps(0, 0, a, a).data,
                   td.detailLayer(0, 0, td.detailResolution(), td.detailResolution(), 0).data,
                   c.treePositions, c.bushPositions, {}};
    for (const auto& h : c.pooledObjects) s.objects.push_back(h->position());
    return s;
  }
  static CellRecord record(const TerrainGridCell& c) {
    const eng::TerrainData& td = *c.terrainData;
    const int res = td.heightmapResolution(), a = td.alphamapResolution(), d = td.detailResolution();
    Digest heights, splats, grass, trees, bushes, objects;
    heights.addAll(td.heights(0, 0, res, res).data);
    splats.addAll(td.alphamaps(0, 0, a, a).data);
    grass.addAll(td.detailLayer(0, 0, d, d, 0).data);
    trees.addAll(c.treePositions);
    bushes.addAll(c.bushPositions);
    for (const auto& h : c.pooledObjects) {
      objects.add(h->position());
      objects.add(h->rotation());
      objects.add(h->localScale());
      objects.add(h->layer());
    }
    return {heights.value(), splats.value(),         grass.value(),           trees.value(),
            bushes.value(),  objects.value(),        c.treePositions.size(), c.bushPositions.size(),
            c.pooledObjects.size()};
  }

  eng::LogCapture log;
  eng::Engine engine;
  TerrainManager* manager = nullptr;
  eng::Object* parent = nullptr;
};

TEST_F(TerrainCells, BuildSpansThreeFramesAndRepeatsForTheSameSeed) {
  TerrainGridCell* first = startCell(0, 0);
  ASSERT_TRUE(first->terrainData);
  EXPECT_TRUE(first->bCoroutineRunning);
  EXPECT_EQ(first->terrainData->terrainLayers().at(0).diffuse->name, "grass0");  // plain grass until the final set
  engine.step(1.0f / 60.0f);
  EXPECT_EQ(first->terrainData->terrainLayers().at(1).diffuse->name, "sand");
  EXPECT_TRUE(first->bCoroutineRunning);
  engine.step(1.0f / 60.0f);
  EXPECT_FALSE(first->bCoroutineRunning);
  EXPECT_FALSE(first->pooledObjects.empty());
  EXPECT_FALSE(first->treePositions.empty());
  for (const auto& h : first->pooledObjects) {
    const glm::vec3 p = h->position();
    EXPECT_TRUE(p.x > -20 && p.x < 276 && p.z > -20 && p.z < 276) << "object outside its cell at " << p.x << " " << p.z;
  }
  const CellSnapshot a = snapshot(*first);

  // Removed and built again: the patch comes back from the pool, the maps and scatter repeat.
  first->prepareToRemove();
  engine.destroy(first->object());
  manager->ter.clear();
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(TerrainPool::objs().at(0)->isFree);
  TerrainGridCell* second = buildCell(0, 0);
  EXPECT_EQ(TerrainPool::objs().size(), 1u);
  EXPECT_TRUE(log.contains("TerrainPool: reusing existing patch!"));
  const CellSnapshot b = snapshot(*second);
  EXPECT_EQ(a.heights, b.heights);
  EXPECT_EQ(a.splats, b.splats);
  EXPECT_EQ(a.grass, b.grass);
  EXPECT_EQ(a.trees, b.trees);
  EXPECT_EQ(a.bushes, b.bushes);
  EXPECT_EQ(a.objects, b.objects);
}

TEST_F(TerrainCells, EachCellDrawsFromItsOwnSeed) {
  // extraSeed + 1000 x + z: x and z are not interchangeable. Heights and maps
  // draw nothing, so right after SetupCell the generator is fresh.
  for (const auto& [x, z] : {std::pair{2, -3}, {-3, 2}, {1, 0}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << x << " " << z);
    const TerrainGridCell* c = startCell(x, z);
    SeededRandom expected(manager->extraSeed + x * 1000 + z);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->newRandGen->Next(0, 1000000), expected.Next(0, 1000000));
  }
}

TEST_F(TerrainCells, TheRockInsteadOfTreeChanceTurnsAcceptedTreePointsIntoRocks) {
  // Every grid point above the sand is accepted; no other rocks are made.
  TerrainManager::bForceTrees = true;
  TerrainManager::bSkipRocks = true;
  TerrainManager::forcedRocksPerPatch = 0;
  const int rockLayer = eng::Layers::fromName("Rock");
  for (const float chance : {1.0f, 0.0f}) {
    SCOPED_TRACE(chance);
    TerrainManager::rockInsteadTreeChance = chance;
    TerrainGridCell* c = buildCell(0, 0);
    int rocks = 0;
    for (const auto& h : c->pooledObjects) rocks += h->layer() == rockLayer ? 1 : 0;
    if (chance == 1.0f) {
      EXPECT_GT(rocks, 0);
      EXPECT_TRUE(c->treePositions.empty());
      EXPECT_TRUE(c->bushPositions.empty());
    } else {
      EXPECT_EQ(rocks, 0);
      EXPECT_FALSE(c->treePositions.empty());
    }
    c->prepareToRemove();
    engine.destroy(c->object());
    manager->ter.clear();
    engine.step(1.0f / 60.0f);
  }
}

TEST_F(TerrainCells, RockWeightRampsFromNoneAt22_5DegreesToFourAt45) {
  const TerrainGridCell* c = buildCell(0, 0);
  const eng::TerrainData& td = *c->terrainData;
  const int a = td.alphamapResolution();
  const eng::AlphaMap m = td.alphamaps(0, 0, a, a);
  int gentle = 0, ramp = 0;
  for (int r = 0; r < a; ++r)
    for (int col = 0; col < a; ++col) {
      const float steep = td.steepness(static_cast<float>(col) / static_cast<float>(a),
                                       static_cast<float>(r) / static_cast<float>(a));
      // Grass and ground weigh 1 together before the weights are divided by
      // their sum, so the rock weight is rock / (grass + ground).
      const float rock = m.at(r, col, 3) / (m.at(r, col, 0) + m.at(r, col, 2));
      const float expected = steep <= 22.5f ? 0.0f : (steep >= 45.0f ? 4.0f : (steep / 90.0f - 0.25f) * 16.0f);
      ASSERT_NEAR(rock, expected, 1e-3f) << "steepness " << steep << " at " << r << " " << col;
      gentle += steep <= 22.5f ? 1 : 0;
      ramp += (steep > 23.0f && steep < 44.0f) ? 1 : 0;
    }
  EXPECT_GT(gentle, 0);
  EXPECT_GT(ramp, 0) << "the cell has slopes on the ramp";
}

TEST_F(TerrainCells, ABuildWhoseManagerIsDestroyedWhileItWaitsEnds) {
  const eng::Handle<TerrainGridCell> cell(startCell(0, 0));
  engine.step(1.0f / 60.0f);  // the final textures; the scatter waits for the next frame
  ASSERT_TRUE(cell->bCoroutineRunning);
  engine.destroyImmediate(manager->object());  // the cells go only at the end of the next frame
  manager = nullptr;
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "TerrainGridCell: no terrain manager; cell 0 0"));
  for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
  EXPECT_FALSE(cell) << "the cells went with the manager's parent object";
}

// Saved bases and every client of an online game rebuild the island from its
// seed, so a cell must come out bit for bit the same on every machine and
// compiler: a fused multiply-add, a changed draw order or a changed placement
// rule shows here as a digest that no longer matches the recorded one.
TEST_F(TerrainCells, CellsOfTwoSeedsMatchTheirRecordedValues) {
  struct Case {
    int playerSeed, x, z;
    CellRecord recorded;
  };
  const Case cases[] = {
      // The big coast island (level 10), and the README's island (level 5).
      {1239, 0, -1, {0xde57a6ee4cdc7c09ull, 0x2ead807e05cd9553ull, 0x384de14c65c97e44ull, 0xcf59157a85b6eda2ull,
                     0x16c65378ca222252ull, 0x6cddf72b1af050e1ull, 18, 13, 32}},
      {1239, -1, 0, {0x19ffe0c2d1ca69ccull, 0x6a4e3190b4549a22ull, 0x49f42ba6641f03f4ull, 0x70969dcc20f64182ull,
                     0x7c520d6895d20885ull, 0x03c03f6584fa3250ull, 59, 57, 126}},
      {1234, -1, 0, {0x7f1827dd7bc56119ull, 0x5ac19f4dcba4d668ull, 0xf06688f93752c1e4ull, 0x71e43dabe3bd0990ull,
                     0x5d080d4b1c57d351ull, 0x3bbf479cdf2af994ull, 2, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.playerSeed << ", cell " << c.x << " " << c.z);
    // The generation a played map sets up for the player seed (its own presets, no test overrides).
    manager->extraSeed = c.playerSeed / 10 + 123;
    ASSERT_TRUE(manager->setupGeneration(std::to_string(c.playerSeed % 10 + 1)));
    const CellRecord got = record(*buildCell(c.x, c.z));
    const CellRecord& want = c.recorded;
    EXPECT_EQ(got.heights, want.heights) << "heights";
    EXPECT_EQ(got.splats, want.splats) << "splat weights";
    EXPECT_EQ(got.grass, want.grass) << "grass map";
    EXPECT_EQ(got.trees, want.trees) << "tree positions";
    EXPECT_EQ(got.bushes, want.bushes) << "bush positions";
    EXPECT_EQ(got.objects, want.objects) << "placed rocks, trees and bushes";
    EXPECT_EQ(got.treeCount, want.treeCount);
    EXPECT_EQ(got.bushCount, want.bushCount);
    EXPECT_EQ(got.objectCount, want.objectCount);
    if (HasFailure()) ADD_FAILURE() << "now " << describe(got);
  }
}

TEST_F(TerrainCells, SplatWeightsSumToOneAndGrassFollowsTheGrassWeight) {
  TerrainGridCell* c = buildCell(0, 0);
  const eng::TerrainData& td = *c->terrainData;
  const int a = td.alphamapResolution();
  const eng::AlphaMap m = td.alphamaps(0, 0, a, a);
  const eng::Grid<int> g = td.detailLayer(0, 0, a, a, 0);
  int grassOn = 0;
  for (int r = 0; r < a; ++r)
    for (int col = 0; col < a; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m.at(r, col, k);
      ASSERT_NEAR(sum, 1.0f, 1e-4f);
      ASSERT_EQ(g.at(r, col), m.at(r, col, 0) >= 0.95f ? 1 : 0);
      grassOn += g.at(r, col);
    }
  EXPECT_GT(grassOn, 0);
}

TEST_F(TerrainCells, FlatCellGetsAPlaneAndNoPatch) {
  TerrainGridCell* c = startCell(40, 40);  // far out at sea: noise -1 everywhere
  EXPECT_FALSE(c->bCoroutineRunning);
  EXPECT_EQ(c->tpo, nullptr);
  EXPECT_TRUE(TerrainPool::objs().empty());
  ASSERT_EQ(c->object()->childCount(), 1);
  EXPECT_NE(c->object()->child(0)->getComponent<eng::BoxCollider>(), nullptr);
}

TEST_F(TerrainCells, PoolHandsOutTheFirstFreeEntryAndClears) {
  auto a = TerrainPool::AllocTerrain();
  EXPECT_EQ(TerrainPool::AllocTerrain(), a);  // the caller did not claim it
  a->isFree = false;
  auto b = TerrainPool::AllocTerrain();
  EXPECT_NE(b, a);
  EXPECT_EQ(b->terrainData->heightmapResolution(), 129);
  EXPECT_EQ(b->terrainData->size(), glm::vec3(256, TerrainManager::terrainMaxHeight, 256));
  b->isFree = false;
  TerrainPool::MarkAllPoolPatchesAsFree();
  for (const auto& e : TerrainPool::objs()) {
    EXPECT_TRUE(e->isFree);
    EXPECT_FALSE(e->childTerrainObject->activeSelf());
    EXPECT_EQ(e->childTerrainObject->position().y, -10000.0f);
  }
  TerrainPool::RemoveAll();
  EXPECT_TRUE(TerrainPool::objs().empty());
}

TEST_F(TerrainCells, StitchedNeighboursShareTheirSeams) {
  // The three cells that meet at the island's centre.
  TerrainGridCell* c00 = buildCell(-1, -1);
  TerrainGridCell* c10 = buildCell(0, -1);
  TerrainGridCell* c01 = buildCell(-1, 0);
  ASSERT_TRUE(c00->terrainData && c10->terrainData && c01->terrainData);
  const eng::Grid<float> rightBefore = c10->terrainData->heights(0, 0, 129, 129);
  parent->addComponent<TerrainStitcher>();
  engine.step(1.0f / 60.0f);
  const eng::Grid<float> h00 = c00->terrainData->heights(0, 0, 129, 129);
  const eng::Grid<float> h10 = c10->terrainData->heights(0, 0, 129, 129);
  const eng::Grid<float> h01 = c01->terrainData->heights(0, 0, 129, 129);
  for (int i = 0; i < 129; ++i) {
    ASSERT_EQ(h00.at(i, 128), h10.at(i, 0)) << "row " << i;
    ASSERT_EQ(h10.at(i, 0), rightBefore.at(i, 0));  // the right cell's edge is the one kept
    ASSERT_EQ(h01.at(0, i), h00.at(128, i)) << "column " << i;
  }
  EXPECT_EQ(c00->childTerrain->rightNeighbor(), c10->childTerrain.get());
  EXPECT_EQ(c00->childTerrain->topNeighbor(), c01->childTerrain.get());
  EXPECT_EQ(c10->childTerrain->leftNeighbor(), c00->childTerrain.get());
}

TEST_F(TerrainCells, RaysFindTheBuiltGround) {
  TerrainGridCell* c = buildCell(0, 0);
  for (const auto& [lx, lz] : {std::pair{64.0f, 64.0f}, {128.0f, 32.0f}, {200.0f, 180.0f}}) {
    const glm::vec3 p = manager->getPosAt(lx, lz);
    const float expected = c->getLocalHeightAt(lx, lz) + c->oY;
    EXPECT_NEAR(p.y, expected, 0.05f) << lx << " " << lz;
    EXPECT_NEAR(p.y, manager->SampleHeightAt(lx, lz), 0.05f);
  }
  // No collider below: the ground query answers height 0, the rock test true.
  EXPECT_EQ(manager->getPosAt(-1000, -1000), glm::vec3(-1000, 0, -1000));
  EXPECT_TRUE(manager->isRockPoint({-1000, 0, -1000}));
  EXPECT_EQ(manager->SampleHeightAt(9000, 9000), TerrainManager::terrainYOfs);
}

TEST_F(TerrainCells, RandomGroundPointIsOnLand) {
  for (float margin : {0.0f, 5.0f}) {
    glm::vec3 o;
    ASSERT_TRUE(manager->findRandomGroundPoint(o, margin));
    EXPECT_GT(o.y, TerrainManager::getWaterLevel() + margin);
    EXPECT_EQ(o.y, manager->SampleHeightAt(o.x, o.z));
  }
  glm::vec3 edge = manager->findNearEdgePosition();
  EXPECT_GT(edge.y, 1.0f);
  EXPECT_TRUE(log.contains("Spawner success at try "));
}

TEST_F(TerrainCells, ReachabilityOverTheBuiltNavmesh) {
  buildCell(0, 0);
  glm::vec3 none;
  EXPECT_FALSE(manager->getRandomPointOnTerrain({128, 0, 128}, 100, 0, none));
  EXPECT_TRUE(manager->isMainPointReachable({5000, 0, 5000}));  // no main point yet
  auto* surface = parent->addComponent<eng::NavMeshSurface>();
  ASSERT_TRUE(surface->buildNavMesh());
  glm::vec3 a, b;
  ASSERT_TRUE(manager->getRandomPointOnTerrain({20, 0, 20}, 15, 200, a));
  ASSERT_TRUE(manager->getRandomPointOnTerrain({20, 0, 20}, 15, 200, b));
  EXPECT_GE(a.y, 0.0f);
  EXPECT_TRUE(manager->isReachable(a, b));
  EXPECT_FALSE(manager->isReachable(a, {5000, 0, 5000}));
}

TEST(TerrainQueries, WithoutAManagerWaterQueriesLogAndAnswerDefaults) {
  eng::LogCapture log;
  EXPECT_EQ(TerrainManager::getWaterLevel(), 0.0f);
  EXPECT_FALSE(TerrainManager::isUnderWater({0, -100, 0}));
  EXPECT_TRUE(log.contains("getWaterLevel: ERROR: no instance set yet!"));
  EXPECT_TRUE(log.contains("isUnderWater: ERROR: no instance set yet!"));
}

TEST(TerrainQueries, PathWithinDistance) {
  struct Case {
    std::vector<glm::vec3> path;
    glm::vec3 point;
    float rad;
    bool within;
  } cases[] = {
      {{{0, 0, 0}}, {0, 0, 0}, 10, false},                       // a single point is no path
      {{{0, 0, 0}, {10, 0, 0}}, {5, 50, 1}, 2, true},            // beside the segment, height ignored
      {{{0, 0, 0}, {10, 0, 0}}, {13, 0, 0}, 2, false},           // past the end: distance to the end
      {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, {11, 0, 5}, 2, true},
  };
  for (const Case& c : cases) EXPECT_EQ(TerrainManager::isPathWithinDist(c.path, c.rad, c.point), c.within);
}

}  // namespace
