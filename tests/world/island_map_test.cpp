// A generated-island map played from the menu: the play scene loads the
// island scene of the map name, the terrain follows the name's seed, the
// disk of cells is streamed ring by ring, and the world is prepared into a
// navigable island that reports Ready.
#include "core/game_fixture.h"

#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_preparation.h"
#include "world/world_services.h"

#include "engine/nav/nav_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IslandMap : public game_test::GameFixture {
 protected:
  IslandMap() {
    declareWorldServices();
    registerWorldServiceScenes(engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
  ~IslandMap() override {
    TerrainPool::RemoveAll();
    WorldPreparationHooks::resetAll();
    Scene_Play::pref_prefered_seed = 0;
  }
  // Steps until the world is Ready; the frame count it took, or -1.
  int playUntilReady(int budget = 900) {
    for (int i = 0; i < budget; ++i) {
      frame();
      if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) return i + 1;
    }
    return -1;
  }
};

TEST_F(IslandMap, APlayedRandomIslandStreamsPreparesAndReportsReady) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  EXPECT_EQ(Scene_Play::pref_randomTerrainVQTLevel, 4);
  EXPECT_EQ(Scene_Play::pref_randomTerrainVQTSeed, 246);

  ASSERT_GT(playUntilReady(), 0) << "the world never became Ready";
  eng::Scene* map = engine.sceneByName("Additive_RandomIsland-1234");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(engine.activeScene(), map) << "the map scene is the active scene";

  TerrainManager* tm = TerrainManager::instance.get();
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->extraSeed, 246);
  // Level 5 islands are a 3 x 3 disk, laid out from the camera cell outward.
  std::vector<std::string> cells;
  for (const auto& c : tm->ter) cells.push_back(c->object()->name());
  EXPECT_EQ(cells, (std::vector<std::string>{"Cell_0_0", "Cell_-1_-1", "Cell_-1_0", "Cell_-1_1", "Cell_0_-1",
                                             "Cell_0_1", "Cell_1_-1", "Cell_1_0", "Cell_1_1"}));
  bool blockerHidden = false;
  for (eng::Object* root : map->roots())
    if (root->name() == "NavBlocker") blockerHidden = !root->activeSelf();
  EXPECT_TRUE(blockerHidden) << "hidden once the navigation mesh stands";

  // The island is walkable: from its best-connected point to random ground.
  ASSERT_TRUE(tm->mainPoint.has_value());
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  int complete = 0;
  for (int i = 0; i < 5; ++i) {
    glm::vec3 ground;
    ASSERT_TRUE(tm->findRandomGroundPoint(ground, 5.0f));
    if (!tm->isMainPointReachable(ground)) continue;
    eng::NavPath path;
    ASSERT_TRUE(nav.calculatePath(tm->mainPoint->p, ground, eng::kNavAllAreas, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
    ++complete;
  }
  EXPECT_GT(complete, 0) << "no random ground point was reachable from the main point";

  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "World state: Ready (frame"));
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, "")) << "the island loads without an error";
}

TEST_F(IslandMap, AMapNameWithABadSeedStartsNothing) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  EXPECT_FALSE(startOfflineGameOnMap("RandomIsland-12x"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "12x"));
  EXPECT_FALSE(startOfflineGameOnMap(""));
  frame();
  frame();
  EXPECT_EQ(engine.sceneByName("Play"), nullptr);
}

}  // namespace
