// The sea-survival game's raids on the player's base and its autosave.

#include "modes/game_mode_br.h"

void GameMode_BR::updateOceanSurvivalGame() {}
bool GameMode_BR::doNextAttackOnRaft() { return false; }
bool GameMode_BR::doNextAttackOnRaft_enemyBoat(int) { return true; }
bool GameMode_BR::doNextAttackOnRaft_enemyPara() { return false; }
int GameMode_BR::getMaxActiveBoats() { return 1; }
int GameMode_BR::countPlayerSpecialGunTypes() { return 0; }
bool GameMode_BR::determineOnlyPistols() { return false; }
bool GameMode_BR::hasPlayerAnyBetterGunThanPistol() { return false; }
bool GameMode_BR::hasPlayerPistol() { return false; }
bool GameMode_BR::hasPlayerVeryLowAmmo() { return false; }
bool GameMode_BR::isPlayerUnarmed() { return false; }
void GameMode_BR::disableAttacksForSeconds(float v) {
  if (auto* br = Singleton()) br->extraRaftAttacksDisableTime = v;
}
void GameMode_BR::forceNextAttackBoat() {}
void GameMode_BR::onMapSavedOrLoaded() { currentDelayUntilNextSave = 0; }
