/*
 * Singleton follows the instance created last, and modes not listed in the switch count as not
 * united against the player.
 */
#include "modes/game_mode_base.h"

#include "engine/log.h"

bool GameMode_Base::isEveryoneUnitedAgainstPlayer() {
  switch (RunningGame::aiGameMode) {
    case AIGameMode::AllVsPlayer:
    case AIGameMode::MazeGame:
    case AIGameMode::Arena:
    case AIGameMode::ParachutesAttack:
    case AIGameMode::SnipersAllVsPlayer:
    case AIGameMode::BaseBuilding: return true;
    default: return false;
  }
}

void GameMode_Base::setGameModeFromScript(AIGameMode) { eng::logError("TODO"); }

void GameMode_Base::onCreate() { Singleton = this; }

void GameMode_Base::onDestroy() {
  // An older instance destroyed after a newer one was created must not clear the newer one's
  // pointer.
  if (Singleton == this) Singleton = nullptr;
}
