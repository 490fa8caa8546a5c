#pragma once
// The scene markers bots walk to and spawn from: camp spots (claimed by one
// bot until it dies), random roaming targets, waypoint chains for scripted
// walks and patrols, and the markers that spawn a bot when a one-time
// trigger fires, when the match starts or when the camera comes near, and
// the arena enemies' spawn points. Listed markers join a static list while
// they exist.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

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

// Spawns the marker's bot through the bot manager at the marker, held in
// place or free, facing the marker's way; none online or without a manager.
CharacterAI* spawnBotAtMarker(eng::Object* marker, AITeam team, ItemType weapon, bool bDisableMovement);

// Spawns its bot once as the camera comes within the view distance (offline only).
class AI_SpawnHereOnDrawDistance : public AI_SpawnHereOnTrigger {
  ENG_TYPE(AI_SpawnHereOnDrawDistance, AI_SpawnHereOnTrigger)

 public:
  static inline std::vector<eng::Handle<AI_SpawnHereOnDrawDistance>> allSpawns;

  void onStart() override;
  void onDestroy() override;
};

// Tests the view-distance markers whenever the camera has moved.
class AI_Manager_SpawnHereOnDrawDistance : public eng::Component {
  ENG_TYPE(AI_Manager_SpawnHereOnDrawDistance, eng::Component)

 public:
  glm::vec3 lastPos{0.0f};
  int checks = 0;  // passes over the markers (debug, tests)

  void update() override;

 private:
  std::vector<eng::Handle<AI_SpawnHereOnDrawDistance>> due_;  // kept to spare the frame an allocation
};

// Spawns one bot when the referee sets the match up.
class AI_SpawnAIHereOnceAtRoundStart : public eng::Component {
  ENG_TYPE(AI_SpawnAIHereOnceAtRoundStart, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AI_SpawnAIHereOnceAtRoundStart>& b);
  AITeam wantedTeam = AITeam::Reds;
  bool bDisableMovement = false;
  ItemType wantedWeapon = ItemType::None;

  void onCreate() override;
  void executeSpawn();
};

// The base of the map entities a server places (the arena spawn markers); no
// fields and no behaviour of its own.
class ServerEntityBase : public eng::Component {
  ENG_TYPE(ServerEntityBase, eng::Component)
};

// Where arena enemies appear; invisible in the game.
class AI_ArenaEnemySpawn : public ServerEntityBase {
  ENG_TYPE(AI_ArenaEnemySpawn, ServerEntityBase)

 public:
  void onStart() override;
};

// A left-over editing helper: it removes itself as the scene starts.
class DebugSpawnFlyingSwimmer : public eng::Component {
  ENG_TYPE(DebugSpawnFlyingSwimmer, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DebugSpawnFlyingSwimmer>& b);
  AITeam wantedTeam = AITeam::Reds;
  ItemType wantedWeapon = ItemType::WP_Revolver;

  void onStart() override;
};

namespace RPGSystem {
// Map data of a walkable link for the player; nothing runs it.
class PlayerNavLink : public eng::Component {
 public:
  using TypeBase = eng::Component;
  static constexpr const char* kTypeName = "RPGSystem.PlayerNavLink";
  const ::eng::TypeInfo& typeInfo() const override { return ::eng::typeOf<PlayerNavLink>(); }
  static void describe(eng::TypeBuilder<PlayerNavLink>& b);

  eng::Handle<PlayerNavLink> end;
  eng::Handle<eng::Component> link;
  eng::Handle<eng::Component> col;
  bool reverseDir = false;
};
}  // namespace RPGSystem

// Drops entries whose component is gone (destroyed markers read as none).
template <class T>
void dropGone(std::vector<eng::Handle<T>>& list) {
  std::erase_if(list, [](const eng::Handle<T>& h) { return !h.get(); });
}
