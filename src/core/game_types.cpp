#include "core/game_types.h"

#include "engine/types.h"

namespace {

const eng::EnumTable& modeNames() {
  static const eng::EnumTable table{
      {"Deathmatch", 0},
      {"AllVsPlayer", 1},
      {"TeamDeathMatch", 2},
      {"Zombie1vsAll", 3},
      {"ZombieTDM", 4},
      {"DefendBeach", 5},
      {"MazeGame", 6},
      {"DropOutGame", 7},
      {"TankAttack", 8},
      {"Arena", 9},
      {"ParachutesAttack", 10},
      {"SnipersAllVsPlayer", 11},
      {"BaseBuilding", 12},
      {"OceanSurvival", 13},
      {"CoopZombies", 14},
      {"CoopZombiesSurvival", 15},
      {"MultiEndlessDeathMatch", 30},
      {"MultiEndlessTeamDeathMatch", 31},
      {"MainMenu", 32},
      {"SurvivalPeaceNoEnemies", 33},
      {"NextBotChase", 34},
      {"MaxGameModes", 35},
  };
  return table;
}

}  // namespace

std::string gameModeName(AIGameMode mode) {
  const std::string_view name = modeNames().nameOf(static_cast<int>(mode));
  return name.empty() ? std::to_string(static_cast<int>(mode)) : std::string(name);
}
