#include "characters/player/player_hooks.h"

void resetAllPlayerHooks() {
  PlayerControlsHooks::inputControllerExists = nullptr;
  PlayerControlsHooks::isAnyGUIBlockingInput = nullptr;
  PlayerControlsHooks::axes = nullptr;
  PlayerHudHooks::updateExitVehTouchButtonVis = nullptr;
  PlayerHudHooks::toggleCrosshair = nullptr;
  PlayerHudHooks::setScopeVisibility = nullptr;
  PlayerSurvivalHooks::upgradeValue = nullptr;
  PlayerSurvivalHooks::addUpgradesListener = nullptr;
  PlayerSurvivalHooks::removeUpgradesListener = nullptr;
  PlayerSurvivalHooks::onPlayerAttackDownAfterInterval = nullptr;
  PlayerSurvivalHooks::hasItem = nullptr;
  PlayerSurvivalHooks::addWaterInteraction = nullptr;
  PlayerModeHooks::playerTeam = nullptr;
  PlayerModeHooks::respawnPlayer = nullptr;
  PlayerModeHooks::isAirDropPlane = nullptr;
  PlayerNetHooks::onAFKTimeReached = nullptr;
  PlayerLooksHooks::currentAddon = nullptr;
}
