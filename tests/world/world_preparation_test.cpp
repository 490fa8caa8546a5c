// World preparation lays out the markers the game mode needs and hands the
// map to the player; the world reports Ready before the markers go down.
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ModeCase {
  const char* name;
  bool online;
  NetGameTypeForWorld netType;
  AIGameMode mode;
  MapSource source;
  const char* calls;  // the hooks in call order
};

class WorldPreparation : public testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    using H = WorldPreparationHooks;
    H::resetAll();
    const ModeCase& c = GetParam();
    H::isNetworkGame = [c] { return c.online; };
    H::netGameType = [c] { return c.netType; };
    H::aiGameMode = [c] { return c.mode; };
    H::lastMapSource = [c] { return c.source; };
    H::startCoopZombieGame = [this] { note(Ready() ? "zombies-late " : "zombies "); };
    H::setupTeamGameSpawns = [this] { note("teams "); };
    H::spawnRandomPointsOnTerrain = [this](TerrainMarkerKind k, int n) {
      note((k == TerrainMarkerKind::AnySpawn ? "spawn" : "target") + std::to_string(n) + " ");
    };
    H::forceEverybodyRespawn = [this](bool) { note("respawn "); };
    H::makeSureThatPlayerIsOverTerrain = [this] { note("over "); };
    H::distributeRandomSurvivalItems = [this](int n) { note("items" + std::to_string(n) + " "); };
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->staticTerrainParent = engine.createObject("StaticTerrainParent");
  }
  void TearDown() override {
    WorldPreparationHooks::resetAll();
    TerrainPool::RemoveAll();
  }
  static bool Ready() { return TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready; }
  void note(const std::string& s) { calls += s; }

  eng::LogCapture log;
  eng::Engine engine;
  TerrainManager* manager = nullptr;
  std::string calls;
};

TEST_P(WorldPreparation, MarkersAndHandOverFollowTheMode) {
  manager->onWorldPrepare();
  EXPECT_TRUE(Ready());
  EXPECT_EQ(calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WorldPreparation,
    testing::Values(
        ModeCase{"OfflineOceanNewBase", false, NetGameTypeForWorld::Other, AIGameMode::OceanSurvival,
                 MapSource::Created, "over items30 over "},
        ModeCase{"OfflineLoadedBase", false, NetGameTypeForWorld::Other, AIGameMode::SurvivalPeaceNoEnemies,
                 MapSource::Loaded, "items5 over "},
        ModeCase{"OfflineDeathmatch", false, NetGameTypeForWorld::Other, AIGameMode::Deathmatch, MapSource::None,
                 "spawn200 target250 respawn over over over "},
        ModeCase{"OfflineTeamDeathmatch", false, NetGameTypeForWorld::Other, AIGameMode::TeamDeathMatch,
                 MapSource::None, "spawn200 teams target250 respawn over over over "},
        ModeCase{"OfflineCoopZombies", false, NetGameTypeForWorld::Other, AIGameMode::CoopZombies, MapSource::None,
                 "zombies spawn200 teams target250 respawn over over over "},
        ModeCase{"OnlineTeamGame", true, NetGameTypeForWorld::ROUNDS_TDM, AIGameMode::Deathmatch, MapSource::None,
                 "teams target250 respawn over over over "},
        ModeCase{"OnlineFreeForAll", true, NetGameTypeForWorld::Other, AIGameMode::OceanSurvival, MapSource::None,
                 "spawn200 target250 respawn over over over "}),
    [](const testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

}  // namespace
