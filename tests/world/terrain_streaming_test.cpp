// Streaming a small island: the disk around the camera is built one cell per
// frame in ring order, the world is prepared exactly once and reports Ready,
// a reset stops the stream, and a cell that never finishes cannot hold the
// world in Loading for ever.
#include "streamed_island_fixture.h"

#include "engine/nav/nav_surface.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class TerrainStreaming : public world_test::StreamedIsland {
 protected:
  void SetUp() override {
    createIsland({100.0f, 50.0f, 200.0f});  // camera cell (0, 1)
    water = engine.createObject("Water");
    water->setPosition({5.0f, 3.0f, 7.0f});
    manager->waterObject = water;
    WorldPreparationHooks::evacuationHeliTerrainLoaded = [this] { ++preparations; };
  }
  // Steps until the world is Ready (or the frame budget runs out), noting
  // how many cells each frame added.
  void streamUntilReady(int budget = 400) {
    for (int i = 0; i < budget && !ready(); ++i) {
      const size_t before = manager->ter.size();
      step();
      maxNewPerFrame = std::max(maxNewPerFrame, manager->ter.size() - before);
    }
  }
  std::vector<std::pair<int, int>> cellOrder() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& h : manager->ter) out.emplace_back(h->x, h->z);
    return out;
  }

  eng::Object* water = nullptr;
  int preparations = 0;  // the helicopter hears of the island once per preparation
  size_t maxNewPerFrame = 0;
};

TEST_F(TerrainStreaming, BuildsTheDiskRingByRingOneCellPerFrameThenPreparesOnce) {
  streamUntilReady();
  ASSERT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Ready);
  EXPECT_TRUE(log.contains("CHosen view dist: "));
  const std::vector<std::pair<int, int>> expected = {{0, 1},  {-1, 0}, {-1, 1}, {-1, 2}, {0, 0},
                                                     {0, 2},  {1, 0},  {1, 1},  {1, 2}};
  EXPECT_EQ(cellOrder(), expected);
  EXPECT_EQ(maxNewPerFrame, 1u);
  EXPECT_EQ(water->position(), glm::vec3(0.0f, 3.0f, 256.0f));
  eng::Object* parent = manager->staticTerrainParent.get();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->name(), "StaticTerrainParent");
  EXPECT_NE(parent->findChild("Cell_-1_2"), nullptr);
  for (const auto& h : manager->ter) EXPECT_FALSE(h->bCoroutineRunning);
  auto* surface = parent->getComponent<eng::NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->hasData());
  EXPECT_NE(parent->getComponent<TerrainStitcher>(), nullptr);
  EXPECT_EQ(engine.find("NavBlocker"), nullptr);  // hidden after the build
  EXPECT_FALSE(TerrainManager::bLoadWithoutCoroutines);
  EXPECT_EQ(preparations, 1);

  // The island is loaded once: a moving camera changes nothing afterwards.
  eng::Camera::main(engine)->object()->setPosition({2000.0f, 50.0f, 2000.0f});
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(cellOrder(), expected);
  EXPECT_EQ(preparations, 1);
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

TEST_F(TerrainStreaming, CellsAreNamedByTheirGridCoordinatesAndFoundByThem) {
  manager->extraSeed = 246;
  streamUntilReady();
  TerrainGridCell* c = manager->findCell(-1, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->object()->name(), "Cell_-1_2");
  EXPECT_EQ(manager->findCell(5, 5), nullptr);
  EXPECT_EQ(manager->findCell_Ter(-1, 2), c->childTerrain.get());
}

TEST_F(TerrainStreaming, AResetDuringTheScanEndsTheStreamWithoutPreparing) {
  for (int i = 0; i < 200 && manager->ter.size() < 3; ++i) step();
  ASSERT_EQ(manager->ter.size(), 3u);
  TerrainManager::bDoingGenerationReset = true;
  for (int i = 0; i < 200; ++i) step();
  EXPECT_EQ(manager->ter.size(), 3u);
  EXPECT_TRUE(log.contains("bDoingGenerationReset detected - exiting coro!"));
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Loading);
  EXPECT_EQ(preparations, 0);
}

TEST_F(TerrainStreaming, ACellThatNeverFinishesDelaysReadyOnlyForABoundedTime) {
  manager->maxCellBuildWaitFrames = 40;
  for (int i = 0; i < 200 && manager->ter.size() < 9; ++i) step();
  ASSERT_EQ(manager->ter.size(), 9u);
  ASSERT_FALSE(manager->ter[0]->bCoroutineRunning);
  manager->ter[0]->bCoroutineRunning = true;  // stuck for good
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Loading);
  streamUntilReady(100);
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Ready);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "cell 0 1 still building"));
  EXPECT_EQ(preparations, 1);
}

TEST_F(TerrainStreaming, WaitsForAMainCamera) {
  engine.destroyImmediate(eng::Camera::main(engine)->object());
  for (int i = 0; i < 30; ++i) step();
  EXPECT_TRUE(manager->ter.empty());
  eng::Object* camObj = engine.createObject("Main Camera");
  camObj->setTag("MainCamera");
  camObj->addComponent<eng::Camera>();
  streamUntilReady();
  EXPECT_EQ(manager->ter.size(), 9u);
  EXPECT_EQ(manager->ter.front()->x, 0);
  EXPECT_EQ(manager->ter.front()->z, 0);
}

}  // namespace
