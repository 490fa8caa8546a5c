// The new-game settings: their reset and the random offline game.
#include "core/scene_play.h"

#include "core/maps_queries.h"

#include "engine/log.h"
#include "engine/random.h"

namespace {

// This bounds the search, so a catalogue with no acceptable map ends in a false result and not in
// an endless loop.
constexpr int kRandomPlayAttempts = 10;
constexpr int kDefaultMaxBots = 20;

// Bots of one team for a catalogue maximum M: from M / 4 (1 for small maxima)
// up to M - 1; exactly M when the two meet; none for M <= 0.
int drawBots(int max) {
  if (max <= 0) return 0;
  // The cut at 3 keeps the lower bound at 1, since 3 / 4 would round down to 0. A maximum of 20
  // draws from 5 to 19, and a maximum of 3 draws 1 or 2.
  const int low = max > 3 ? max / 4 : 1;
  return eng::random().rangeInt(low, max);
}

}  // namespace

// A caller that wants other values must write them after this call, as the main menu does with the
// two weapon permissions.
void Scene_Play::clearAllNewGamePrefs(AIGameMode mode) {
  requestedMapName = "FirstIsland";
  requestedSubMapname.clear();
  requestedSaveNameToLoad.clear();
  requestedSaveNameToCreate.clear();
  pref_wantedRaftGameStyle = RaftGameStyle::None;
  prefs_singleplayer_num_opponents = 1;
  prefs_singleplayer_gamemode_id = mode;
  prefs_singleplayer_gamemode_team_id = 0;
  prefs_singleplayer_gamemode_allow_bazookas = 0;
  prefs_singleplayer_gamemode_allow_flamers = 0;
  prefs_singleplayer_opponents_team_a = 8;
  prefs_singleplayer_opponents_team_b = 8;
  prefs_singleplayer_difficulity = 1;
  prefs_singleplayer_bRandomGame = false;
  pref_randomTerrainVQTLevel = 0;
  pref_randomTerrainVQTSeed = 0;
  pref_giveSomeStartWeapon = 0;
}

void Scene_Play::setupQXSeedFromPrefPreffered() {
  // A preferred seed of 4567 gives level 7 and seed 456 + 123 = 579; -25 gives level -5 and seed
  // 121.
  pref_randomTerrainVQTLevel = pref_prefered_seed % 10;
  pref_randomTerrainVQTSeed = pref_prefered_seed / 10 + 123;
}

bool Scene_Play::isGeneratedIslandName(std::string_view map) {
  return map.starts_with("RandomIsland") || map.starts_with("DoubleIsland");
}

// Each attempt writes straight into the settings, so after a false result they hold values of the
// failed draws and not those from before the call.
bool Scene_Play::SetupRandomPlay() {
  eng::Random& rng = eng::random();
  for (int attempt = 0; attempt < kRandomPlayAttempts; ++attempt) {
    // Both ends are included, so the cast needs the values 0 to 11 to be modes that may be drawn
    // here.
    const auto mode = static_cast<AIGameMode>(rng.rangeIntInclusive(0, 11));
    prefs_singleplayer_gamemode_id = mode;
    prefs_singleplayer_difficulity = rng.rangeIntInclusive(1, 3);
    // Two of the ten values (8 and 9) allow bazookas; four of the twenty (16 to 19) allow flamers.
    prefs_singleplayer_gamemode_allow_bazookas = rng.rangeIntInclusive(0, 9) > 7 ? 1 : 0;
    prefs_singleplayer_gamemode_allow_flamers = rng.rangeIntInclusive(0, 19) > 15 ? 1 : 0;

    const std::vector<std::string> maps = maps_queries::mapSceneNamesForGameMode(mode);
    if (maps.empty()) {
      eng::logWarning("No unlocked maps for gamemode {}", gameModeName(mode));
      continue;
    }
    // The upper bound is excluded, so the size itself is never used as an index; the empty list
    // was turned away above.
    const std::string map = maps[static_cast<size_t>(rng.rangeInt(0, static_cast<int>(maps.size())))];
    const std::vector<std::string> teams = maps_queries::playerTeamsForGameMode(mode);
    prefs_singleplayer_gamemode_team_id = teams.empty() ? 0 : rng.rangeInt(0, static_cast<int>(teams.size()));
    requestedMapName = map;

    int maxA = kDefaultMaxBots, maxB = kDefaultMaxBots;
    if (gameHooks.tryToGetMaxEnemiesCount) gameHooks.tryToGetMaxEnemiesCount(map, maxA, maxB);
    prefs_singleplayer_opponents_team_a = drawBots(maxA);
    prefs_singleplayer_opponents_team_b = drawBots(maxB);

    const bool disabled = gameHooks.isMapDisabledForRandomGame && gameHooks.isMapDisabledForRandomGame(map);
    if (!disabled && maps_queries::isMapKnown(map)) {
      // Save names are dropped only once a map is accepted, so that one left by an earlier request
      // does not carry over into the random game.
      requestedSaveNameToCreate.clear();
      requestedSaveNameToLoad.clear();
      prefs_singleplayer_bRandomGame = true;
      bMapStartedAsMainScene = false;
      return true;
    }
  }
  return false;
}
