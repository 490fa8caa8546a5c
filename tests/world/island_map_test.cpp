// A generated-island map played from the menu: the play scene loads the
// island scene of the map name, the terrain follows the name's seed, the
// disk of cells is streamed ring by ring, and the world is prepared into a
// navigable island that reports Ready.
#include "world/island_game_fixture.h"

#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_preparation.h"
#include "world/world_services.h"

#include "engine/nav/nav_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IslandMap : public world_test::IslandGame {
 protected:
  // What preparation placed on the island, in creation order: ruins, item
  // boxes and gems by tag, markers by name, each with its position.
  std::vector<std::string> placedContent() const {
    std::vector<std::string> out;
    engine.forEachObjectIncludingTemplates([&out](eng::Object* o) {
      const bool content = o->compareTag("Ruins") || o->compareTag("Items") || o->name().starts_with("SpawnPoint") ||
                           o->name().starts_with("RandomTarget");
      if (o->isTemplate() || !content) return;
      const glm::vec3 p = o->position();
      out.push_back(fmt::format("{} {} {:.2f} {:.2f} {:.2f}", o->name(), o->tag(), p.x, p.y, p.z));
    });
    return out;
  }
  int countStartingWith(const std::vector<std::string>& content, const std::string& prefix) const {
    int n = 0;
    for (const auto& c : content) n += c.starts_with(prefix) ? 1 : 0;
    return n;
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

  // Furnished for an offline deathmatch: the ring of 16 columns plus the
  // single ruins, ten boxes and ten gems; free spawn and target markers.
  const std::vector<std::string> content = placedContent();
  EXPECT_EQ(countStartingWith(content, "RuinColumn(Clone)"), 16 + 2);
  EXPECT_EQ(countStartingWith(content, "ItemBox(Clone) Items"), 10);
  EXPECT_EQ(countStartingWith(content, "Gem(Clone) Ruins"), TerrainManager::lvl_gemsCount);
  EXPECT_GT(countStartingWith(content, "SpawnPoint(Clone)"), 0);
  EXPECT_GT(countStartingWith(content, "RandomTarget(Clone)"), 0);
  EXPECT_EQ(countStartingWith(content, "SpawnPoint_"), 0) << "team groups only in team games";

  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "World state: Ready (frame"));
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, "")) << "the island loads without an error";
}

// Back to the menu and onto the same island again: the same seed furnishes
// it the same way.
TEST_F(IslandMap, TheSameSeedPlacesTheSameContentOnASecondVisit) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  const std::vector<std::string> first = placedContent();
  ASSERT_FALSE(first.empty());

  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu", 60));
  EXPECT_NE(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Ready) << "the island went with its scene";
  EXPECT_TRUE(placedContent().empty());
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  EXPECT_EQ(placedContent(), first);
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
