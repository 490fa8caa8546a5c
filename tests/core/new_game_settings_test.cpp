// The new-game record: its reset and the random offline game.
#include "game_fixture.h"

#include <map>
#include <set>

using namespace game_test;

namespace {

// Drives the static new-game fields of Scene_Play: a test fills them by hand, calls the reset or
// the random draw, and compares what is left. Those fields are shared by all the tests, so each
// one writes the values it depends on. Where draws are compared or collected, the engine's
// generator is seeded first, which makes the outcome repeatable. Hooks replace the map lists and
// the catalogue where a test needs one particular answer.
class NewGameSettings : public GameFixture {};

// Bundles the fields that are compared as a unit, so that one defaulted operator== covers a whole
// drawn game.
struct Record {
  AIGameMode mode;
  std::string map;
  int team, botsA, botsB, difficulty, bazookas, flamers;
  bool operator==(const Record&) const = default;
};

Record current() {
  // Values are matched to Record by position, and its last six members are all ints, so two
  // swapped entries would still compile and compare the wrong fields.
  return {Scene_Play::prefs_singleplayer_gamemode_id,       Scene_Play::requestedMapName,
          Scene_Play::prefs_singleplayer_gamemode_team_id,  Scene_Play::prefs_singleplayer_opponents_team_a,
          Scene_Play::prefs_singleplayer_opponents_team_b,  Scene_Play::prefs_singleplayer_difficulity,
          Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, Scene_Play::prefs_singleplayer_gamemode_allow_flamers};
}

}  // namespace

TEST_F(NewGameSettings, ResetWritesTheDefaultsAndKeepsSeedPlasmasAndStartFlags) {
  // Each field set here that the reset has to write starts away from the value expected below, so
  // a forgotten one fails its check. The kept fields must come through with the values given here.
  Scene_Play::requestedMapName = "Pizzeria";
  Scene_Play::requestedSubMapname = "sub";
  Scene_Play::requestedSaveNameToLoad = "a";
  Scene_Play::requestedSaveNameToCreate = "b";
  Scene_Play::pref_prefered_seed = 1234;
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  Scene_Play::prefs_singleplayer_gamemode_team_id = 1;
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = 2;
  Scene_Play::prefs_singleplayer_gamemode_allow_flamers = 2;
  Scene_Play::prefs_singleplayer_gamemode_allow_plasmas = 1;
  Scene_Play::prefs_singleplayer_opponents_team_a = 3;
  Scene_Play::prefs_singleplayer_opponents_team_b = 4;
  Scene_Play::prefs_singleplayer_difficulity = 3;
  Scene_Play::prefs_singleplayer_bRandomGame = true;
  Scene_Play::pref_randomTerrainVQTLevel = 5;
  Scene_Play::pref_randomTerrainVQTSeed = 200;
  Scene_Play::bLoadMapAsMainScene = true;
  Scene_Play::bRandomGameFromMenu = true;
  Scene_Play::bMapStartedAsMainScene = true;

  Scene_Play::clearAllNewGamePrefs(AIGameMode::TankAttack);

  EXPECT_EQ(current(), (Record{AIGameMode::TankAttack, "FirstIsland", 0, 8, 8, 1, 0, 0}));
  EXPECT_EQ(Scene_Play::requestedSubMapname, "");
  EXPECT_EQ(Scene_Play::requestedSaveNameToLoad, "");
  EXPECT_EQ(Scene_Play::requestedSaveNameToCreate, "");
  EXPECT_EQ(Scene_Play::pref_wantedRaftGameStyle, RaftGameStyle::None);
  EXPECT_FALSE(Scene_Play::prefs_singleplayer_bRandomGame);
  EXPECT_EQ(Scene_Play::pref_randomTerrainVQTLevel, 0);
  EXPECT_EQ(Scene_Play::pref_randomTerrainVQTSeed, 0);
  // Kept.
  EXPECT_EQ(Scene_Play::pref_prefered_seed, 1234);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_plasmas, 1);
  EXPECT_TRUE(Scene_Play::bLoadMapAsMainScene);
  EXPECT_TRUE(Scene_Play::bRandomGameFromMenu);
  EXPECT_TRUE(Scene_Play::bMapStartedAsMainScene);
  // The reset keeps these two flags and they are static, so the test lowers them itself.
  Scene_Play::bLoadMapAsMainScene = Scene_Play::bRandomGameFromMenu = false;
}

TEST_F(NewGameSettings, RandomPlayRepeatsForASeedAndStaysInsideItsRanges) {
  std::set<AIGameMode> modes;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    // A leftover save name and a raised start flag go into every round, so the checks at its end
    // prove that the draw clears them.
    Scene_Play::requestedSaveNameToLoad = "left over";
    Scene_Play::bMapStartedAsMainScene = true;
    eng::random().seed(seed);
    ASSERT_TRUE(Scene_Play::SetupRandomPlay());
    const Record first = current();
    // The first call has advanced the shared generator, so without seeding again the second call
    // would draw from a different point of the sequence.
    eng::random().seed(seed);
    ASSERT_TRUE(Scene_Play::SetupRandomPlay());
    EXPECT_EQ(current(), first) << "the same seed gives the same game";

    const int m = static_cast<int>(first.mode);
    modes.insert(first.mode);
    EXPECT_GE(m, 0);
    EXPECT_LE(m, 11);
    EXPECT_GE(first.difficulty, 1);
    EXPECT_LE(first.difficulty, 3);
    EXPECT_TRUE(first.bazookas == 0 || first.bazookas == 1);
    EXPECT_TRUE(first.flamers == 0 || first.flamers == 1);
    // The limits follow from a catalogue maximum of 20: a quarter of it is 5 and one below it is
    // 19.
    EXPECT_GE(first.botsA, 5);
    EXPECT_LE(first.botsA, 19);
    EXPECT_GE(first.botsB, 5);
    EXPECT_LE(first.botsB, 19);
    // Only these four modes may put the player in team 1; for the others the drawn team has to be
    // 0.
    const bool teamMode = first.mode == AIGameMode::TeamDeathMatch || first.mode == AIGameMode::Zombie1vsAll ||
                          first.mode == AIGameMode::ZombieTDM || first.mode == AIGameMode::DefendBeach;
    EXPECT_TRUE(teamMode ? (first.team == 0 || first.team == 1) : first.team == 0);
    EXPECT_EQ(Scene_Play::requestedSaveNameToLoad, "");
    EXPECT_EQ(Scene_Play::requestedSaveNameToCreate, "");
    EXPECT_EQ(Scene_Play::pref_wantedRaftGameStyle, RaftGameStyle::None);
    EXPECT_TRUE(Scene_Play::prefs_singleplayer_bRandomGame);
    EXPECT_FALSE(Scene_Play::bMapStartedAsMainScene);
  }
  EXPECT_EQ(modes.size(), 12u) << "every mode from 0 to 11 comes up";
}

TEST_F(NewGameSettings, BotsPerTeamAreDrawnFromAQuarterOfTheCatalogueMaximumUpToOneBelowIt) {
  struct Case {
    int max;
    int low, high;
  };
  // Each row is a maximum with its lowest and highest expected count. For 20 that is 20 / 4 = 5 up
  // to 19. A quarter of 3 is less than one, yet the low end stays at 1. A maximum of 1 still gives
  // 1, although one below it is 0, while zero and negative maxima give no bots.
  const std::vector<Case> cases = {{20, 5, 19}, {4, 1, 3}, {3, 1, 2}, {2, 1, 1}, {1, 1, 1}, {0, 0, 0}, {-5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // Both counts arrive by reference, already holding 20, and the hook overwrites them. Only team
    // A's maximum changes from case to case, so only its count is collected.
    gameHooks.tryToGetMaxEnemiesCount = [&](const std::string&, int& a, int& b) {
      EXPECT_EQ(a, 20) << "starts from 20";
      EXPECT_EQ(b, 20);
      a = c.max;
      b = 20;
    };
    std::set<int> seen;
    // The widest case has 15 possible counts, 5 to 19, and 300 seeds have to hit each of them for
    // the size check to pass.
    for (uint32_t seed = 0; seed < 300; ++seed) {
      eng::random().seed(seed);
      ASSERT_TRUE(Scene_Play::SetupRandomPlay());
      seen.insert(Scene_Play::prefs_singleplayer_opponents_team_a);
    }
    // A std::set is sorted, so its first and last elements are the smallest and largest count
    // drawn.
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << "every count in between comes up";
  }
}

TEST_F(NewGameSettings, AModeWithoutMapsFailsItsAttemptAndTouchesNeitherTeamMapNorBots) {
  // With no map for any mode, every attempt fails before a map could be chosen.
  gameHooks.mapSceneNamesForGameMode = [](AIGameMode) { return std::vector<std::string>{}; };
  Scene_Play::requestedMapName = "Kept";
  Scene_Play::prefs_singleplayer_gamemode_team_id = 1;
  Scene_Play::prefs_singleplayer_opponents_team_a = 3;
  Scene_Play::prefs_singleplayer_opponents_team_b = 4;
  eng::random().seed(3);
  EXPECT_FALSE(Scene_Play::SetupRandomPlay());
  EXPECT_EQ(Scene_Play::requestedMapName, "Kept");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_team_id, 1);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, 3);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_b, 4);
  EXPECT_FALSE(Scene_Play::prefs_singleplayer_bRandomGame);
  int lines = 0;
  // Counting the lines counts the attempts, since all ten are made inside the single call above.
  for (const auto& e : log.entries())
    if (e.message.starts_with("No unlocked maps for gamemode ")) ++lines;
  EXPECT_EQ(lines, 10) << "one line a failed attempt";
  EXPECT_TRUE(log.contains("No unlocked maps for gamemode " +
                           gameModeName(Scene_Play::prefs_singleplayer_gamemode_id)))
      << "named after the mode";
}

TEST_F(NewGameSettings, DisabledOrUnknownMapsAreRefusedAndTheLastAttemptStays) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> disabled;
    std::function<bool(const std::string&)> known;
  };
  // A null function leaves its hook unset, so each case has just one of the two checks refuse the
  // map.
  const std::vector<Case> cases = {
      {"disabled for random games", [](const std::string&) { return true; }, nullptr},
      {"not known", nullptr, [](const std::string&) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameHooks.mapSceneNamesForGameMode = [](AIGameMode) { return std::vector<std::string>{"Only"}; };
    gameHooks.isMapDisabledForRandomGame = c.disabled;
    gameHooks.isMapKnown = c.known;
    Scene_Play::requestedMapName = "Before";
    Scene_Play::prefs_singleplayer_bRandomGame = false;
    EXPECT_FALSE(Scene_Play::SetupRandomPlay());
    // Unlike a mode without maps, a refused map has already been written when the refusal comes:
    // "Before" gives way to "Only" although the call returns false.
    EXPECT_EQ(Scene_Play::requestedMapName, "Only") << "the record holds the last attempt";
    EXPECT_FALSE(Scene_Play::prefs_singleplayer_bRandomGame);
  }
  // The menu's action gives up after its tries and loads nothing.
  EXPECT_FALSE(startRandomOfflineGame());
  // The hooks of the last case are still set, so the action met the same refusals and queued no
  // scene load.
  EXPECT_EQ(engine.pendingSceneLoads(), 0);
}

TEST_F(NewGameSettings, WithoutTheMapsServiceTheBuiltInListsOfEachModeAnswer) {
  std::map<AIGameMode, std::set<std::string>> mapsOf;
  // The seeds are shared out among twelve modes, and Deathmatch alone must show 13 different maps,
  // so a much shorter loop could miss one.
  for (uint32_t seed = 0; seed < 2000; ++seed) {
    eng::random().seed(seed);
    ASSERT_TRUE(Scene_Play::SetupRandomPlay());
    mapsOf[Scene_Play::prefs_singleplayer_gamemode_id].insert(Scene_Play::requestedMapName);
  }
  // For a mode that was never drawn, operator[] would create an empty set, and the comparison
  // would then fail instead of throwing.
  EXPECT_EQ(mapsOf[AIGameMode::MazeGame], (std::set<std::string>{"Maze"}));
  EXPECT_EQ(mapsOf[AIGameMode::DropOutGame], (std::set<std::string>{"Dropout"}));
  EXPECT_EQ(mapsOf[AIGameMode::TankAttack], (std::set<std::string>{"MP_SkyWorld", "TankLand3", "TankLand", "TankLand2"}));
  EXPECT_EQ(mapsOf[AIGameMode::Deathmatch].size(), 13u);
  EXPECT_TRUE(mapsOf[AIGameMode::Deathmatch].contains("Runk1")) << "the last entry of the list is reachable";
}
