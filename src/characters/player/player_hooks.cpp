/*
 * Returns the player's hook tables to their empty state, after which callers fall back to what
 * they do while a layer is absent. The hooks are static inline members, one copy for the whole
 * program, so clearing them here also destroys the stored callables and whatever those captured.
 * The extras table is cleared through its own reset.
 */
#include "characters/player/player_hooks.h"

#include "characters/player/player_extras.h"

void resetAllPlayerHooks() {
  PlayerControlsHooks::inputControllerExists = nullptr;
  PlayerControlsHooks::isAnyGUIBlockingInput = nullptr;
  PlayerControlsHooks::axes = nullptr;
  PlayerHudHooks::updateExitVehTouchButtonVis = nullptr;
  PlayerHudHooks::toggleCrosshair = nullptr;
  PlayerHudHooks::setScopeVisibility = nullptr;
  PlayerHudHooks::showReviveDialog = nullptr;
  PlayerSurvivalHooks::upgradeValue = nullptr;
  PlayerSurvivalHooks::addUpgradesListener = nullptr;
  PlayerSurvivalHooks::removeUpgradesListener = nullptr;
  PlayerSurvivalHooks::onPlayerAttackDownAfterInterval = nullptr;
  PlayerSurvivalHooks::hasItem = nullptr;
  PlayerSurvivalHooks::addWaterInteraction = nullptr;
  PlayerSurvivalHooks::inventorySlots = nullptr;
  PlayerSurvivalHooks::setFoodAndDrink = nullptr;
  PlayerSurvivalHooks::floorFarFromEnemies = nullptr;
  PlayerModeHooks::playerTeam = nullptr;
  PlayerModeHooks::respawnPlayer = nullptr;
  PlayerModeHooks::isAirDropPlane = nullptr;
  PlayerModeHooks::timeLeft = nullptr;
  PlayerModeHooks::showPlayerSummary = nullptr;
  PlayerModeHooks::targetZoneEntered = nullptr;
  PlayerModeHooks::removeAllEnemyBoats = nullptr;
  PlayerNetHooks::onAFKTimeReached = nullptr;
  PlayerNetHooks::onItemPickedUp = nullptr;
  PlayerNetHooks::onLocalPlayerDeathDropItems = nullptr;
  PlayerLooksHooks::currentAddon = nullptr;
  // A hook added to one of the tables above needs its own line here, or it would outlive the
  // reset.
  PlayerExtrasHooks::reset();
}
