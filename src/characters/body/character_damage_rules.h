#pragma once
// How the difficulty scales damage to the player's body. Every cause but
// thirst and hunger is halved on Easy and Medium (not on Medium for a zombie
// player), with a floor of 1; explosions then take 0.75 on Medium and 0.25
// on Easy, flames 0.25 on Easy and a third otherwise, with a floor of 0.125.
// A floor holds only for values at or above it, so the small per-frame ticks
// of burning and drowning scale with the difficulty instead of jumping to
// the floor every frame.

#include "characters/body/character_types.h"

#include "core/game_types.h"

float scaleDamageForDifficulty(float dmg, ItemType cause, Difficulty difficulty, bool playerIsZombie);
