/*
 * Answers which maps, teams and labels belong to a game mode. The built-in lists are the fallback:
 * where a hook for the question is installed, its answer replaces the built-in one entirely. Map
 * questions all pass through mapSceneNamesForGameMode, so labels and index lookups follow the same
 * source and order. Nothing is cached, and a list can change between two calls if a hook's answer
 * does.
 */
#include "core/maps_queries.h"

#include "core/game_hooks.h"

namespace {

using List = std::vector<std::string>;

const List kBeachMaps{"B77", "NewMap", "VelmorCastle3", "VelmorCastle2", "VelmorCastle", "Legends",
                      "TurretDefence", "Frontline", "VestraDefend3", "VestraBeach", "VestraDefend2"};
const List kMazeMaps{"Maze"};
const List kDropoutMaps{"Dropout"};
const List kArenaMaps{"TurretArena", "Arena4", "TankArena", "Arena", "Arena2", "Arena3"};
const List kParattackMaps{"B77",         "NewMap",      "VelmorCastle3", "VelmorCastle2", "VelmorCastle",
                          "Legends",     "FirstIsland", "WorldTest",     "Vestran"};
const List kBuildingMaps{"BuildingFlat", "BuildingLava"};
const List kTankMaps{"MP_SkyWorld", "TankLand3", "TankLand", "TankLand2"};
const List kDefaultMaps{"B77",     "Pizzeria",  "NewMap",  "VelmorCastle3", "VelmorCastle2", "VelmorCastle", "Legends",
                        "QX_Dust", "FirstIsland", "WorldTest", "Vestran", "TeamArena2",    "Runk1"};

const List kChasersTeam{"Chasers"};
const List kZombieTeams{"Survivor", "Zombie"};
const List kZombieTeamsSwapped{"Zombies", "Survivors"};
const List kWarTeams{"Red", "Blue"};
const List kTankTeams{"Red (You)", "Blue (Enemies)"};
const List kDefendTeams{"Attackers", "Defenders"};
const List kEmptyStrings{};
const List kEnemies{"Enemies"};

}  // namespace

namespace maps_queries {

// Returns a reference to a constant of this file, which must already be constructed; do not call
// it from another file's static initialiser. Modes without a list of their own, such as Deathmatch
// and ZombieTDM, share the default maps.
const std::vector<std::string>& builtInMaps(AIGameMode mode) {
  switch (mode) {
    case AIGameMode::DefendBeach: return kBeachMaps;
    case AIGameMode::MazeGame: return kMazeMaps;
    case AIGameMode::DropOutGame: return kDropoutMaps;
    case AIGameMode::Arena: return kArenaMaps;
    case AIGameMode::ParachutesAttack: return kParattackMaps;
    case AIGameMode::BaseBuilding: return kBuildingMaps;
    case AIGameMode::TankAttack: return kTankMaps;
    default: return kDefaultMaps;
  }
}

// The teams a player can join, as opposed to the teams whose size is set in builtInCountTeams. An
// empty list means the mode offers no choice.
const std::vector<std::string>& builtInPlayerTeams(AIGameMode mode) {
  const int m = static_cast<int>(mode);
  if (mode == AIGameMode::Zombie1vsAll || mode == AIGameMode::ZombieTDM) return kZombieTeams;
  if (mode == AIGameMode::DefendBeach) return kDefendTeams;
  // The numeric test also catches modes without an enumerator: 17 gets Red and Blue, while
  // CoopZombiesSurvival, 15, falls through to the empty list. NextBotChase, 34, is excluded by
  // name.
  if (mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::OceanSurvival ||
      (m >= 16 && mode != AIGameMode::NextBotChase))
    return kWarTeams;
  return kEmptyStrings;
}

// Differs from the player teams on purpose of use, not only in wording: Deathmatch has no team to
// join but one "Enemies" count. The default also differs, since a mode not named here gets Red and
// Blue, CoopZombies included, where builtInPlayerTeams gives it nothing.
const std::vector<std::string>& builtInCountTeams(AIGameMode mode) {
  switch (mode) {
    case AIGameMode::Deathmatch:
    case AIGameMode::AllVsPlayer:
    case AIGameMode::Zombie1vsAll:
    case AIGameMode::MazeGame:
    case AIGameMode::SnipersAllVsPlayer: return kEnemies;
    case AIGameMode::ZombieTDM: return kZombieTeamsSwapped;
    case AIGameMode::DefendBeach: return kDefendTeams;
    case AIGameMode::TankAttack: return kTankTeams;
    case AIGameMode::NextBotChase: return kChasersTeam;
    case AIGameMode::DropOutGame:
    case AIGameMode::Arena:
    case AIGameMode::ParachutesAttack:
    case AIGameMode::BaseBuilding: return kEmptyStrings;
    default: return kWarTeams;
  }
}

std::vector<std::string> mapSceneNamesForGameMode(AIGameMode mode) {
  // The hook's list is returned as it is, without the isMapKnown filter below.
  if (gameHooks.mapSceneNamesForGameMode) return gameHooks.mapSceneNamesForGameMode(mode);
  std::vector<std::string> maps = builtInMaps(mode);
  // Removal keeps the order but shifts the positions: if "Pizzeria" is unknown, "NewMap" moves
  // from index 1 + 1 to 1. An index is therefore valid only for the filtered list, and the list
  // can end up empty.
  std::erase_if(maps, [](const std::string& m) { return !isMapKnown(m); });
  return maps;
}

std::vector<std::string> playerTeamsForGameMode(AIGameMode mode) {
  if (gameHooks.playerTeamsForGameMode) return gameHooks.playerTeamsForGameMode(mode);
  return builtInPlayerTeams(mode);
}

// Without a hook every name counts as known, so the built-in lists stay whole.
bool isMapKnown(const std::string& name) { return gameHooks.isMapKnown ? gameHooks.isMapKnown(name) : true; }

// Text for display only. It differs from gameModeName, which gives "TankAttack" where this gives
// "Tank Battle", so a label cannot be relied on to parse back with parseGameMode.
std::string gameModeLabel(AIGameMode mode) {
  switch (mode) {
    case AIGameMode::Deathmatch: return "Deathmatch";
    case AIGameMode::AllVsPlayer: return "You vs All";
    case AIGameMode::TeamDeathMatch: return "Team Deathmatch";
    case AIGameMode::Zombie1vsAll: return "Zombies vs You";
    case AIGameMode::ZombieTDM: return "Zombies Team Deathmatch";
    case AIGameMode::DefendBeach: return "Attack vs Defend";
    case AIGameMode::MazeGame: return "Maze";
    case AIGameMode::DropOutGame: return "Dropout";
    case AIGameMode::TankAttack: return "Tank Battle";
    case AIGameMode::Arena: return "Battle Arena";
    case AIGameMode::ParachutesAttack: return "Paratroopers Attack";
    case AIGameMode::SnipersAllVsPlayer: return "You vs Snipers";
    case AIGameMode::BaseBuilding: return "Base Building";
    case AIGameMode::CoopZombies: return "Coop";
    case AIGameMode::CoopZombiesSurvival: return "Survival";
    case AIGameMode::NextBotChase: return "Zombie";
    default: return "TODO";
  }
}

std::vector<std::string> countTeamsForGameMode(AIGameMode mode) { return builtInCountTeams(mode); }

// Refuses three modes by name and allows every other value, so a newly added mode is changeable
// until it is listed here.
bool canChangeSettingBazookasFor(AIGameMode mode) {
  return mode != AIGameMode::SnipersAllVsPlayer && mode != AIGameMode::CoopZombies &&
         mode != AIGameMode::CoopZombiesSurvival;
}

bool canChangeSettingFlamersFor(AIGameMode mode) { return canChangeSettingBazookasFor(mode); }

std::string labelNameForSceneName(const std::string& sceneName) {
  return gameHooks.labelNameForSceneName ? gameHooks.labelNameForSceneName(sceneName) : sceneName;
}

// Replaces each name in place, so label i belongs to scene name i and a chosen position can be
// passed to mapSceneNameForGameModeByIndex.
std::vector<std::string> mapLabelNamesForGameMode(AIGameMode mode) {
  std::vector<std::string> labels = mapSceneNamesForGameMode(mode);
  for (std::string& name : labels) name = labelNameForSceneName(name);
  return labels;
}

std::string mapSceneNameForGameModeByIndex(AIGameMode mode, int index) {
  const std::vector<std::string> maps = mapSceneNamesForGameMode(mode);
  // An index of -1, or one equal to the list's size, gives an empty string; with an empty list
  // every index does.
  return index >= 0 && index < static_cast<int>(maps.size()) ? maps[static_cast<size_t>(index)] : std::string();
}

}  // namespace maps_queries
