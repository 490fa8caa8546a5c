// The wave modes of the referee: arena gates, paratrooper planes, base
// building and the co-op zombies, and the co-op mission target.

#include "modes/game_mode_br.h"

void GameMode_BR::updateArenaGame() {}
void GameMode_BR::updateParachutesAttackGame() {}
void GameMode_BR::updateBaseBuildingGame() {}
void GameMode_BR::doNextParasAttack() {}
void GameMode_BR::updateCoopZombiesGame() {}
void GameMode_BR::startCoopZombieGame() {}
