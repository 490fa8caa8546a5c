#pragma once
// The scene markers bots walk to and spawn from: camp spots (claimed by one
// bot until it dies), random roaming targets, waypoint chains for scripted
// walks and patrols, and the marker that spawns a bot when a one-time
// trigger fires. Each registers itself in a static list while it exists.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

class CharacterAI;

class AI_CampSpot : public eng::Component {
  ENG_TYPE(AI_CampSpot, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AI_CampSpot>& b);
  static inline std::vector<eng::Handle<AI_CampSpot>> allCampSpots;  // in creation order

  eng::Handle<CharacterAI> owner;  // the bot that claimed it; a dead brain reads as none
  bool bTeamSpecific = false;
  AITeam team = AITeam::None;  // the only team allowed when bTeamSpecific

  void onCreate() override;
  void onDestroy() override;
};

class AI_RandomTarget : public eng::Component {
  ENG_TYPE(AI_RandomTarget, eng::Component)

 public:
  static inline std::vector<eng::Handle<AI_RandomTarget>> all;

  void onStart() override;
  void onDestroy() override;
  // None when the list is empty, else an entry drawn uniformly.
  static AI_RandomTarget* getRandomRandomTarget();
};

// One point of a walk; nextPoint chains them (none ends the chain).
class Waypoint : public eng::Component {
  ENG_TYPE(Waypoint, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Waypoint>& b);
  eng::Handle<Waypoint> nextPoint;
};

enum class AICommandOnSpawn : int { None = 0, StayHere = 1, GoToPlayer = 2 };

// Spawns one bot at its position when a volume trigger that lists it fires.
class AI_SpawnHereOnTrigger : public eng::Component {
  ENG_TYPE(AI_SpawnHereOnTrigger, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AI_SpawnHereOnTrigger>& b);
  AITeam wantedTeam = AITeam::Reds;
  ItemType wantedWeapon = ItemType::None;
  bool bDisableMovement = false;
  AICommandOnSpawn commandOnSpawn = AICommandOnSpawn::None;
  bool bsetBDisableMovementFromSpawnCommand = false;  // an editing switch only

  void onCreate() override;
  void executeSpawn();
  void executeSpawnAndRemove();
  void setBDisableMovementFromSpawnCommand();
};

// Drops entries whose component is gone (destroyed markers read as none).
template <class T>
void dropGone(std::vector<eng::Handle<T>>& list) {
  std::erase_if(list, [](const eng::Handle<T>& h) { return !h.get(); });
}
