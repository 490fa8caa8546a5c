#pragma once
// What saving and restoring a base asks of subsystems that sit above the
// survival items or come later: the stations and the food and drink bars,
// the floating items and the catcher nets, the bots, and the modes' enemy
// boats and autosave countdown. The layer that provides a call installs it;
// an empty call answers as when that subsystem is absent (docs/seams.md).

#include "survival/base_save.h"

#include "engine/object.h"

#include <functional>
#include <optional>
#include <vector>

class Character;
class ItemPickup;

struct BaseSaveHooks {
  // --- stations and bars -------------------------------------------------------------
  // The record of the station (Cooker, WaterPurifier, PalmBox, SeedBox) on a
  // construction's object; empty or none: an idle station's record is written.
  std::function<std::optional<StationRecord>(eng::Object* construction, ItemType type)> captureStation;
  // Gives the station on a construction's object its stored state; empty: it starts idle.
  std::function<void(eng::Object* construction, const StationRecord& record)> applyStation;
  // The food (drink false) or drink bar of the local player; empty: a fresh bar (100 / 75).
  std::function<std::optional<LifeBarRecord>(bool drink)> lifeBar;
  // Overwrites a bar; empty: nothing (no bars).
  std::function<void(bool drink, const LifeBarRecord& bar)> setLifeBar;

  // --- floating items and nets ------------------------------------------------------
  // FloatingItemsSystem.floating gets the pickup; false when that service is absent.
  std::function<bool(ItemPickup& pickup)> addFloatingItem;
  // The CatcherNet on the catcher piece's object or its children; empty or none: no net.
  std::function<eng::Component*(eng::Object* piece)> catcherNetOf;

  // --- bots ---------------------------------------------------------------------------
  // AIManager.spawnAI(position, team, weapon, AUTO_CHOOSE_SAME_AS_PLAYER, false):
  // the new bot's body; none when spawning is off, online or without bots.
  std::function<Character*(const glm::vec3& position, AITeam team, ItemType weapon)> spawnBot;
  // CharacterAI.currentTask of a bot's brain; empty: 0 (no brain).
  std::function<int(Character& bot)> botTask;
  // Sets the brain's task, and its leader (for FollowTheLeader: the player); empty: nothing.
  std::function<void(Character& bot, int task, Character* leader)> setBotTask;

  // --- modes ---------------------------------------------------------------------------
  // EnemyBoatsManager.removeAllBoats; empty: no boats.
  std::function<void()> removeAllBoats;
  // GameMode_BR.onMapSavedOrLoaded: the referee's autosave countdown restarts; empty: no referee.
  std::function<void()> onMapSavedOrLoaded;
};

// The installed hooks; `baseSaveHooks() = {}` empties them all.
BaseSaveHooks& baseSaveHooks();
