#pragma once
// The difficulty of the offline match: the match set-up copies the new-game
// choice here, and the body's damage to the local player asks it whether a
// bot's hit misses (more often the easier the game).

#include "characters/body/character_types.h"

class DifficultyManager {
 public:
  static inline Difficulty difficulty = Difficulty::Error;

  // Per cent of the player's hits that miss: 0 on Hard, 20 on Medium, 60 otherwise.
  static int getChanceToSkipPlayerHit();
  // A draw of 0..100 (101 values) below the skip chance.
  static bool shouldSkipThisPlayerShot();
  // Copies the new-game difficulty (1..3) of the preferences.
  static void setFromNewGamePrefs();
};
