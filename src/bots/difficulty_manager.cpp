// How often a bot's hit on the player misses at each difficulty.
#include "bots/difficulty_manager.h"

#include "core/scene_play.h"

#include "engine/random.h"

#include <algorithm>

int DifficultyManager::getChanceToSkipPlayerHit() {
  switch (difficulty) {
    case Difficulty::Hard: return 0;
    case Difficulty::Medium: return 20;
    default: return 60;
  }
}

bool DifficultyManager::shouldSkipThisPlayerShot() {
  return eng::random().rangeIntInclusive(0, 100) < getChanceToSkipPlayerHit();
}

void DifficultyManager::setFromNewGamePrefs() {
  difficulty = static_cast<Difficulty>(std::clamp(Scene_Play::prefs_singleplayer_difficulity, 1, 3));
}
