#pragma once
// The parts of a body that later parts of this library build, as the body
// and its weapons see them: the character animator and the character audio.
// Their components derive from these bases; each holds only what the body
// and the weapon code read or call.

#include "characters/body/character_types.h"

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

class Character;
class Weapon;

// Turns the body's situation into the animation state machine's parameters
// (the looks' CharacterAnimator). Disabling the component stops it.
class ICharacterAnimator : public eng::Component {
  ENG_TYPE(ICharacterAnimator, eng::Component)

 public:
  bool bBunny = false;       // the bunny model's rules
  float ladderSpeed = 0;     // climbing speed shown on a ladder

  virtual void onRespawn() = 0;
  virtual void onDamageTaken(Character* attacker, float dmg, ItemType cause) = 0;
  // Puts the body layer into a state at once (seats).
  virtual void forceState(CharacterState state) = 0;
  virtual void setAnimation(CharacterState state) = 0;
  virtual void setTorsoAnimation(CharacterTorsoState state) = 0;
  virtual void setAllowHeadLook(bool allow) = 0;
  // Stops the automatic state choice (scripted figures).
  virtual void enableOverride() = 0;

  // The weapon side. The worn helmet and its strength (100 when put on; the
  // bullets that hit it lower it), and the head bone; any may be none.
  eng::Handle<eng::Object> curHelmet;
  float helmetHp = 100;
  eng::Handle<eng::Object> bone_head;
  // The next frame rewrites every parameter (a weapon change begins).
  virtual void forceRefresh() = 0;
  // The weapon change and reload timers are divided by these (2 and 1.5 in
  // third-person view, 10 in the local player's first-person view).
  virtual float getWeaponChangeSpeed() const = 0;
  virtual float getWeaponReloadSpeed() const = 0;
  // Wears a helmet item; None takes the worn one off.
  virtual void setHelmet(ItemType helmetType) = 0;
};

// One-shot sounds of a body (the looks' CharacterAudio).
class ICharacterAudio : public eng::Component {
  ENG_TYPE(ICharacterAudio, eng::Component)

 public:
  virtual void OnPlayerWalking(bool bLocalPlayer, GroundType ground, float speed) = 0;
  virtual void OnPlayerLanded(bool bLocalPlayer, GroundType ground) = 0;
  virtual void OnJump(bool bLocalPlayer) = 0;
  // Weapon sounds: a shot, an empty clip, a reload, a weapon put away.
  virtual void OnShoot(bool bLocalPlayer, ItemType itemType, Weapon* weapon) = 0;
  virtual void OnDryFireShoot(bool bLocalPlayer, ItemType itemType, Weapon* weapon) = 0;
  virtual void OnReload(bool bLocalPlayer, ItemType itemType, Weapon* weapon) = 0;
  virtual void OnHideWeapon(bool bLocalPlayer, ItemType itemType) = 0;
  // An item taken up or dropped.
  virtual void OnPickupItem(bool bLocalPlayer, ItemType itemType) = 0;
  // A driven tank fires a shell.
  virtual void OnTankShoot(bool bLocalPlayer) = 0;
  // A bullet on the helmet, a bullet in the body (heard by the local player only).
  virtual void OnHelmetHit() = 0;
  virtual void OnFleshHit(bool bLocalPlayer) = 0;
  // An axe on wood, the fishing line's rope.
  virtual void OnDestruction(GroundType groundType) = 0;
  virtual void OnRopeSound() = 0;
  // A weapon's hit at a point (the rocket's explosion sound).
  virtual void OnWeaponHit(bool bLocalPlayer, ItemType itemType, Weapon* weapon, const glm::vec3& hitPos) = 0;
};
