#pragma once
// What the referee and the wave modes ask of a map's flags, target zones,
// drop areas, arena gates and airdrop manager. The components that provide
// them fill these entries when they load; an empty entry answers as a map
// without them does (no flags: all captured, no gates, no drops).

#include "characters/weapons/weapon.h"
#include "core/game_types.h"
#include "modes/air_drop_mode.h"

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class Object;
}

// The class-wide counts of a kind of capturable marker (flags, target zones).
struct CaptureCounts {
  std::function<bool()> areAllTriggered;    // empty: true
  std::function<bool()> isThereAnyTrigger;  // empty: false
  std::function<int()> getTotalCounter;     // empty: 0
  std::function<int()> getTriggeredCount;   // empty: 0

  bool allTriggered() const { return areAllTriggered ? areAllTriggered() : true; }
  bool anyTrigger() const { return isThereAnyTrigger ? isThereAnyTrigger() : false; }
  int total() const { return getTotalCounter ? getTotalCounter() : 0; }
  int triggered() const { return getTriggeredCount ? getTriggeredCount() : 0; }
};

struct RefereeRegistries {
  // FlagOneTimeCapture's statics.
  static inline CaptureCounts flags;
  // TriggerTargetZone's statics.
  static inline CaptureCounts targetZones;

  // System_AirDrop.airDropMgr exists.
  static inline std::function<bool()> airDropManagerExists;
  // AirDropManager.doAirDrop(target, boxId, startTime, mode, repeats); true when a plane was launched.
  static inline std::function<bool(const glm::vec3& target, int boxId, int startTime, AirDropMode mode,
                                   int repeats)>
      doAirDrop;
  // Plays the airdrop manager's announcement clip once at full volume.
  static inline std::function<void()> playAirDropAnnouncement;

  // AirDropSpawnAreaManager: the number of drop areas, or -1 when the map has no drop-area manager.
  static inline std::function<int()> dropAreaCount;
  // A random point (y 0) inside the box of drop area `index`.
  static inline std::function<glm::vec3(int index)> randomPointInDropArea;

  // ArenaDoor.getClosedArenaDoors: every closed gate, shuffled (the gates' objects).
  static inline std::function<std::vector<eng::Object*>()> getClosedArenaDoors;
  // ArenaDoor.startArenaSpawn on the gate of that object.
  static inline std::function<void(eng::Object* gate, AITeam team, int count, WeaponClass wc)> startArenaSpawn;
  // PerArenaConfig.Singleton.startEnemyCount; empty: no configuration (0).
  static inline std::function<int()> perArenaStartEnemyCount;

  static bool hasAirDropManager() { return airDropManagerExists && airDropManagerExists(); }
  static int dropAreas() { return dropAreaCount ? dropAreaCount() : -1; }
  static int arenaStartEnemyCount() { return perArenaStartEnemyCount ? perArenaStartEnemyCount() : 0; }

  static void reset() {
    flags = {};
    targetZones = {};
    airDropManagerExists = nullptr;
    doAirDrop = nullptr;
    playAirDropAnnouncement = nullptr;
    dropAreaCount = nullptr;
    randomPointInDropArea = nullptr;
    getClosedArenaDoors = nullptr;
    startArenaSpawn = nullptr;
    perArenaStartEnemyCount = nullptr;
  }
};
