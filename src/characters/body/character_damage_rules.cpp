/*
 * Reduces a hit on the player in two passes, a general halving and then a factor for the cause,
 * each through the same floor rule.
 */
#include "characters/body/character_damage_rules.h"

#include <algorithm>

namespace {
// value * factor, kept at the floor when the value was at or above it.
float scaled(float value, float factor, float floor) {
  // With factor 0.5 and floor 1, 1.5 gives 1 but 0.4 gives 0.2.
  const float s = value * factor;
  return value >= floor ? std::max(s, floor) : s;
}
}  // namespace

// The passes multiply: a bazooka hit of 40 on Easy becomes 20, then 5.
float scaleDamageForDifficulty(float dmg, ItemType cause, Difficulty difficulty, bool playerIsZombie) {
  const bool easy = difficulty == Difficulty::Easy, medium = difficulty == Difficulty::Medium;
  if ((easy || medium) && cause != ItemType::Thirst && cause != ItemType::Hunger && dmg > 0 &&
      !(medium && playerIsZombie))
    dmg = scaled(dmg, 0.5f, 1.0f);
  if (cause == ItemType::WP_Bazooka) dmg = scaled(dmg, medium ? 0.75f : easy ? 0.25f : 1.0f, 0.125f);
  else if (cause == ItemType::WP_Flamer) dmg = scaled(dmg, easy ? 0.25f : 1.0f / 3.0f, 0.125f);
  return dmg;
}
