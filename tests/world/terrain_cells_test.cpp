// Island cells: the build is deterministic for a seed, the pool reuses
// patches, stitched neighbours meet exactly, and the ground queries answer
// from the built colliders and the navigation mesh.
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

#include <gtest/gtest.h>

#include <string>

namespace {

struct CellSnapshot {
  std::vector<float> heights;
  std::vector<float> splats;
  std::vector<int> grass;
  std::vector<glm::vec3> trees, bushes, objects;
};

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
