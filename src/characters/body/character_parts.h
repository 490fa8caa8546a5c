#pragma once
// The parts of a body that later parts of this library build, as the body
// sees them: the character animator, the character audio and the held
// weapon. Their components derive from these bases; each holds only what the
// body reads or calls.

#include "characters/body/character_types.h"

#include "core/game_types.h"

#include "engine/object.h"

class Character;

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
};

// One-shot sounds of a body (the looks' CharacterAudio).
class ICharacterAudio : public eng::Component {
  ENG_TYPE(ICharacterAudio, eng::Component)

 public:
  virtual void OnPlayerWalking(bool bLocalPlayer, GroundType ground, float speed) = 0;
  virtual void OnPlayerLanded(bool bLocalPlayer, GroundType ground) = 0;
  virtual void OnJump(bool bLocalPlayer) = 0;
};

// A weapon instance held by a body (the weapons' Weapon).
class IWeapon : public eng::Component {
  ENG_TYPE(IWeapon, eng::Component)

 public:
  ItemType itemType = ItemType::None;
};
