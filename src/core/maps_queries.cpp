#include "core/maps_queries.h"

#include "core/game_hooks.h"

namespace {

// The built-in maps of each mode, in list order.
std::vector<std::string> builtInMaps(AIGameMode mode) {
  switch (mode) {
    case AIGameMode::DefendBeach:
      return {"B77", "NewMap", "VelmorCastle3", "VelmorCastle2", "VelmorCastle", "Legends", "TurretDefence",
              "Frontline", "VestraDefend3", "VestraBeach", "VestraDefend2"};
    case AIGameMode::MazeGame: return {"Maze"};
    case AIGameMode::DropOutGame: return {"Dropout"};
    case AIGameMode::Arena: return {"TurretArena", "Arena4", "TankArena", "Arena", "Arena2", "Arena3"};
    case AIGameMode::ParachutesAttack:
      return {"B77", "NewMap", "VelmorCastle3", "VelmorCastle2", "VelmorCastle", "Legends", "FirstIsland",
              "WorldTest", "Vestran"};
    case AIGameMode::BaseBuilding: return {"BuildingFlat", "BuildingLava"};
    case AIGameMode::TankAttack: return {"MP_SkyWorld", "TankLand3", "TankLand", "TankLand2"};
    default:
      return {"B77", "Pizzeria", "NewMap", "VelmorCastle3", "VelmorCastle2", "VelmorCastle", "Legends",
              "QX_Dust", "FirstIsland", "WorldTest", "Vestran", "TeamArena2", "Runk1"};
  }
}

std::vector<std::string> builtInPlayerTeams(AIGameMode mode) {
  const int m = static_cast<int>(mode);
  if (mode == AIGameMode::Zombie1vsAll || mode == AIGameMode::ZombieTDM) return {"Survivor", "Zombie"};
  if (mode == AIGameMode::DefendBeach) return {"Attackers", "Defenders"};
  if (mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::OceanSurvival ||
      (m >= 16 && mode != AIGameMode::NextBotChase))
    return {"Red", "Blue"};
  return {};
}

}  // namespace

namespace maps_queries {

std::vector<std::string> mapSceneNamesForGameMode(AIGameMode mode) {
  if (gameHooks.mapSceneNamesForGameMode) return gameHooks.mapSceneNamesForGameMode(mode);
  std::vector<std::string> maps = builtInMaps(mode);
  std::erase_if(maps, [](const std::string& m) { return !isMapKnown(m); });
  return maps;
}

std::vector<std::string> playerTeamsForGameMode(AIGameMode mode) {
  if (gameHooks.playerTeamsForGameMode) return gameHooks.playerTeamsForGameMode(mode);
  return builtInPlayerTeams(mode);
}

bool isMapKnown(const std::string& name) { return gameHooks.isMapKnown ? gameHooks.isMapKnown(name) : true; }

}  // namespace maps_queries
