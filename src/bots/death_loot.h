#pragma once
// What a dead bot leaves behind: the rules of the mode, the bot's kind, its
// killer and the player's health decide its weapon drop, ammunition, gold,
// planks and medical items. The plan is worked out first and then laid out as
// world pickups by the brain, so the rules can be weighed without a world.

#include "core/game_types.h"

#include <optional>
#include <vector>

namespace eng {
class Random;
}

struct LootDrop {
  ItemType type = ItemType::None;
  int count = 0;
  bool atEyes = false;  // the weapon lies exactly at the eyes; the rest is scattered above them
};

struct DeathLootContext {
  AIGameMode mode = AIGameMode::DefendBeach;
  bool escort = false;            // the escort character (more and longer-lived loot)
  bool killedByPlayerFoe = false; // the local player killed a bot hostile to him
  std::optional<float> playerHealth;    // none without a local player
  std::optional<float> cameraDistance;  // none without a main camera
  bool onlyBazookaOrFlamer = false;
  ItemType weapon = ItemType::None;  // in the hands at death
  int weaponClip = 0;                // a full clip of it
};

struct DeathLoot {
  bool removeWeapon = false;  // the weapon leaves the hands
  bool freeHelmet = false;    // the worn helmet can be picked up
  float lifetime = 0;         // seconds every pickup of this death lives
  std::vector<LootDrop> drops;
};

// Fills `out` (cleared first, its room kept) with the loot of one death.
void planDeathLoot(const DeathLootContext& ctx, eng::Random& rnd, DeathLoot& out);
