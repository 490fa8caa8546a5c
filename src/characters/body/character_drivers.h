#pragma once
// The controllers that drive a body, as the body sees them. Exactly one of
// them writes a body's input: the local player's controller (myPC), a bot's
// brain (myAI), a network player (myNetPlayer); a vehicle autopilot's driver
// body (myAIVeh) is not moved through input at all. The layers that build
// them (the local player, bots, net, vehicles) derive their components from
// these small bases; each base holds only what the body reads or calls.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/physics/transient.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class NavMeshAgent;
struct Ray;
}  // namespace eng
class Character;
class Weapon;

// A bot's brain (the bots' CharacterAI).
class ICharacterAI : public eng::Component {
  ENG_TYPE(ICharacterAI, eng::Component)

 public:
  eng::Handle<Character> ch;        // its body
  eng::Handle<Character> myLeader;  // the body it follows, none
  std::string nickName;
  eng::Handle<Character> enemy;
  float timeSinceSeenEnemy = 0;
  eng::Handle<eng::NavMeshAgent> agent;  // may be none

  // True while its task holds the bot in place.
  virtual bool bMovementDisabled() const = 0;
  // The body died (killer may be none): frees its spot, stops its agent, drops loot.
  virtual void onCharacterDeath(Character* killer) = 0;
  virtual void onDamageTakenFrom(Character* attacker, float dmg, ItemType cause) = 0;
  // Schedules path refreshes after a navigation-mesh change.
  virtual void onNavmeshModified() = 0;
  // Zone damage: heads back into the game zone.
  virtual void onZoneDamageTaken(float dmg) = 0;
  virtual void refreshNavPath() = 0;
  // Forgets the enemy.
  virtual void resetCharacterAI() = 0;
  // The bots' rule whether a is hostile to b.
  virtual bool shouldAttackOther(Character* a, Character* b) const = 0;
};

// A network player mirrored from the game server (the net layer's NetPlayer).
class INetPlayer : public eng::Component {
  ENG_TYPE(INetPlayer, eng::Component)

 public:
  int playerID = -1;
  std::string playerName;
  float timeSinceDeltaBecameZero = 0;  // seconds since its received movement stopped
  float tgYaw = 0, tgPitch = 0;        // received view angles
};

// A vehicle autopilot that owns a driver body (the vehicles' VehicleAI).
class IVehicleAI : public eng::Component {
  ENG_TYPE(IVehicleAI, eng::Component)

 public:
  // While its vehicle has health.
  virtual bool isAlive() const = 0;
  // Passes damage to its vehicle unless the attacker is of the autopilot's
  // own team (no attacker always hurts).
  virtual bool applyDamage_offline(Character* other, int dam, ItemType atkWpn) = 0;
};

// The local player's controller (the local player's PlayerCharacter), with
// the fields of it that the body reads and writes.
class IPlayerCharacter : public eng::Component {
  ENG_TYPE(IPlayerCharacter, eng::Component)

 public:
  // The local player's controller; a destroyed one reads as none.
  static inline eng::Handle<IPlayerCharacter> Singleton;
  // The escort character's display name.
  static std::string getQueenName() { return "Support"; }
  // The first Character on the controller's object (its getComponent), kept
  // between calls: components are only ever appended, so the kept one stays
  // the first until it is destroyed. Null without one.
  Character* ownBody() const;

  float afkTime = 0;
  float camYaw = 0, camPitch = 0;   // degrees; positive pitch looks down
  glm::vec3 dirToCam{0.0f};         // unit, from the look-at point toward the camera
  bool bPreparedForFPSView = false;  // the first-person view is shown
  float upgrade_health = 0, upgrade_stamina = 0, upgrade_healthRegenSpeed = 0, upgrade_jumpForce = 0,
        upgrade_runSpeed = 0;

  virtual void updatePlayerCam() = 0;
  virtual void onActiveWeaponStateChange() = 0;
  virtual void startSpectator() = 0;
  virtual void onPlayerDeath(ItemType atkWpn, bool bShowKilledNotif) = 0;
  virtual void setFirstPersonView(bool b) = 0;
  virtual void onScopeAimChanged() = 0;
  // False when either body is missing; else whether the bots would not attack oh.
  virtual bool isFriendly(Character* oh) const = 0;
  // Reports the dropped items to the server (only while the network client exists).
  virtual void sendAllItemsDropToServer() = 0;
  virtual void giveStartingItems_anyWeapon() = 0;
  virtual void giveStartingItems_pistol() = 0;

  // What the weapon code asks of the controller. Each does nothing until the
  // player controller overrides it.
  // The reload request of the characters service's bridge (an empty clip).
  virtual void requestReload() {}
  // Puts a weapon into the first-person holder instead of the hand.
  virtual void attachWeaponFPS(Weapon* /*w*/) {}
  // A shot along ray of the held weapon (the recoil).
  virtual void OnShoot(Character* /*ch*/, const eng::Ray& /*ray*/, Weapon* /*w*/) {}
  // The first-person swing of a melee blow.
  virtual void doFPPMeleeAttackAnim() {}

 private:
  mutable eng::Transient<eng::Handle<Character>> ownBody_;
};
