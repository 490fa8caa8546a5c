// The weapon side as the animator sees it: the held weapon's class picks the
// torso, a torso clip that has played through finishes its weapon step, and
// the muzzle's pose after the bone adjustments is recorded for the shot.
#include "characters/looks/animator_body.h"

#include "characters/body/character.h"
#include "characters/weapons/fixed_muzzle_position.h"

namespace animator_body {

Held heldWeapon(const Character& ch) {
  Held h;
  const Weapon* w = ch.curWeapon.get();
  if (!w) return h;
  switch (w->weaponClass) {
    case WeaponClass::WP_Pistol: h.weaponClass = HeldClass::Pistol; break;
    case WeaponClass::Rifle: h.weaponClass = HeldClass::Rifle; break;
    default: h.weaponClass = HeldClass::Other; break;
  }
  h.torch = ch.isWieldingTorch();
  h.melee = ch.hasMeleeWeapon();
  h.pistol = ch.isUsingPistol();
  return h;
}

bool complete(Character& ch, std::string_view torsoState) {
  // Each weapon step checks that the body is still in the state the clip
  // shows, so calling it again while the clip rests on its last frame does nothing.
  struct Completion {
    std::string_view state;
    void (Character::*call)();
  };
  static constexpr Completion kCompletions[] = {
      {"RifleRaiseFromShoulderToLower", &Character::onWeaponRaiseFinished},
      {"RiflePutBackToShoulderFromLower", &Character::onWeaponPutawayFinished},
      {"Throw", &Character::onThrowAnimDone},
      {"PistolReload", &Character::onWeaponReloadFinished},
      {"RifleReload", &Character::onWeaponReloadFinished},
      {"MeleePunch", &Character::onMeleePunchFinished},
      {"MeleePunchMirrored", &Character::onMeleePunchMirroredFinished},
      {"FishingThrow", &Character::onFishingThrowFinished},
  };
  for (const Completion& c : kCompletions)
    if (c.state == torsoState) {
      // The put-away clip only ends a put-away (the weapon code's own check is for a held weapon).
      if (c.call == &Character::onWeaponPutawayFinished && ch.wpState != CharWeaponState::Lower) return true;
      (ch.*c.call)();
      return true;
    }
  return false;
}

// The pose after the spine's aim turn is the one the shot leaves from: the
// built-in guns lie along the body's facing in the aim clips.
void recordMuzzle(Character& ch) {
  eng::Object* muzzle = ch.curWeaponMuzzle.get();
  if (!muzzle) return;
  auto* record = muzzle->getComponent<FixedMuzzlePosition>();
  if (!record) record = muzzle->addComponent<FixedMuzzlePosition>();
  record->savedPosition = muzzle->position();
  record->savedRotation = muzzle->rotation();
  record->savedRight = muzzle->right();
}

}  // namespace animator_body
