#include "modes/game_mode_br.h"

bool GameMode_BR::canOrderTeamMates() {
  switch (RunningGame::aiGameMode) {
    case AIGameMode::Deathmatch:
    case AIGameMode::AllVsPlayer:
    case AIGameMode::MazeGame:
    case AIGameMode::Arena:
    case AIGameMode::ParachutesAttack: return false;
    default: return true;
  }
}
