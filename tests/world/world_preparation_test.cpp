// World preparation lays out the markers the game mode needs and hands the
// map to the player; the world reports Ready before the markers go down, and
// the helicopter is sent last, once the player's body has been placed.
// (The island here is bare, so the layouts place nothing; the test reads
// what each was asked for.)
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/content_seams.h"
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs the world preparation once per game mode and compares the order of its outward calls with
// one expected string. The fixture answers the mode questions from the case and replaces the other
// hooks with recorders that append a word to a shared list. The marker layouts have no hook, so
// their words are taken from log messages. Hooks, seams and the terrain pool are static state,
// which is why they are cleared around each case.
struct ModeCase {
  const char* name;
  bool online;
  NetGameTypeForWorld netType;
  AIGameMode mode;
  MapSource source;
  // Words separated by spaces, with one more space at the end because joined() adds one after each
  // word.
  const char* calls;  // what was laid out or called, in order
};

class WorldPreparation : public testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    using H = WorldPreparationHooks;
    H::resetAll();
    SurvivalItemSeams::resetAll();
    const ModeCase& c = GetParam();
    // Captures a copy of the whole case, not a reference to it.
    H::isNetworkGame = [c] { return c.online; };
    H::netGameType = [c] { return c.netType; };
    H::aiGameMode = [c] { return c.mode; };
    H::lastMapSource = [c] { return c.source; };
    // Records the order relative to the Ready state: if the zombie game started after the world
    // was reported Ready, the word would differ and the comparison would fail.
    H::startCoopZombieGame = [this] { note(Ready() ? "zombies-late" : "zombies"); };
    H::forceEverybodyRespawn = [this](bool) { note("respawn"); };
    H::makeSureThatPlayerIsOverTerrain = [this] { note("over"); };
    H::evacuationHeliTerrainLoaded = [this] { note("heli"); };
    // Starter items arrive one by one; a run of them reads "itemsN".
    SurvivalItemSeams::instantiateItemPickup = [this](ItemType, const glm::vec3&, int) -> eng::Object* {
      // rfind at position 0 tests for the prefix. The first item adds "items0" and the next line
      // makes it "items1"; thirty in a row end as "items30". Any other call in between starts a
      // new run.
      if (calls.empty() || calls.back().rfind("items", 0) != 0) calls.emplace_back("items0");
      calls.back() = "items" + std::to_string(std::stoi(calls.back().substr(5)) + 1);
      return nullptr;
    };
    // The marker layouts report what they were asked for in the log.
    markerLog = eng::addLogHandler([this](eng::LogLevel, std::string_view msg, std::string_view) {
      // The name is what stands between the first and the last quote; messages without two quotes
      // are ignored.
      const size_t q1 = msg.find('"'), q2 = msg.rfind('"');
      if (q1 == std::string_view::npos || q2 <= q1) return;
      const std::string name(msg.substr(q1 + 1, q2 - q1 - 1));
      if (msg.starts_with("setupSpawnsGroup: ")) note(name);
      if (!msg.starts_with("spawnRandomPointsOnTerrain: ")) return;
      const size_t of = msg.find(" of ");
      // Takes the number between " of " and the space before the quote. For a message ending in:
      // of 200 "AnySpawn", the word becomes "AnySpawn200".
      note(name + std::string(msg.substr(of + 4, q1 - 1 - (of + 4))));
    });
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->staticTerrainParent = engine.createObject("StaticTerrainParent");
    // The template names matter: they appear in the log messages and so become the words in the
    // expected strings.
    manager->pfb_anySpawn = engine.createTemplate("AnySpawn");
    manager->pfb_randomTarget = engine.createTemplate("Target");
    manager->pfb_spawnBlue = engine.createTemplate("Blue");
    manager->pfb_spawnRed = engine.createTemplate("Red");
  }
  void TearDown() override {
    // The handler captures this fixture, so it must go before the fixture is destroyed.
    eng::removeLogHandler(markerLog);
    WorldPreparationHooks::resetAll();
    SurvivalItemSeams::resetAll();
    // Runs while the engine member still exists, since members are destroyed only after TearDown.
    TerrainPool::RemoveAll();
  }
  static bool Ready() { return TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready; }
  void note(const std::string& s) { calls.push_back(s); }
  std::string joined() const {
    std::string out;
    for (const std::string& c : calls) out += c + " ";
    return out;
  }

  // Declared before the engine, so it is built first and outlives it.
  eng::LogCapture log;
  eng::Engine engine;
  TerrainManager* manager = nullptr;
  std::vector<std::string> calls;
  int markerLog = 0;
};

TEST_P(WorldPreparation, MarkersAndHandOverFollowTheMode) {
  manager->onWorldPrepare();
  EXPECT_TRUE(Ready());
  EXPECT_EQ(joined(), GetParam().calls);
}

// The two online cases pair the net type with a contradicting offline mode: ROUNDS_TDM with
// Deathmatch still lays out Blue and Red, and Other with OceanSurvival gives out no starter items.
// Online, the net type decides. Offline, a created base gets 30 items and a loaded one 5. The case
// names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Modes, WorldPreparation,
    testing::Values(
        ModeCase{"OfflineOceanNewBase", false, NetGameTypeForWorld::Other, AIGameMode::OceanSurvival,
                 MapSource::Created, "over items30 over heli "},
        ModeCase{"OfflineLoadedBase", false, NetGameTypeForWorld::Other, AIGameMode::SurvivalPeaceNoEnemies,
                 MapSource::Loaded, "items5 over heli "},
        ModeCase{"OfflineDeathmatch", false, NetGameTypeForWorld::Other, AIGameMode::Deathmatch, MapSource::None,
                 "AnySpawn200 Target250 respawn over over over heli "},
        ModeCase{"OfflineTeamDeathmatch", false, NetGameTypeForWorld::Other, AIGameMode::TeamDeathMatch,
                 MapSource::None, "AnySpawn200 Blue Red Target250 respawn over over over heli "},
        ModeCase{"OfflineCoopZombies", false, NetGameTypeForWorld::Other, AIGameMode::CoopZombies, MapSource::None,
                 "zombies AnySpawn200 Blue Red Target250 respawn over over over heli "},
        ModeCase{"OnlineTeamGame", true, NetGameTypeForWorld::ROUNDS_TDM, AIGameMode::Deathmatch, MapSource::None,
                 "Blue Red Target250 respawn over over over heli "},
        ModeCase{"OnlineFreeForAll", true, NetGameTypeForWorld::Other, AIGameMode::OceanSurvival, MapSource::None,
                 "AnySpawn200 Target250 respawn over over over heli "}),
    [](const testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

}  // namespace
