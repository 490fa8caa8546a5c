// The weapon side as the animator sees it: the held weapon's class picks the
// torso, a torso clip that has played through finishes its weapon step, and
// the muzzle record waits (see recordMuzzle).
#include "characters/looks/animator_body.h"

#include "characters/body/character.h"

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

// Not yet: the stand-in clips hold the gun off the body's facing, so a pose
// recorded after the spine's aim turn would send bots' shots past what they
// face. Shots leave from the muzzle's pose at the shot (docs/seams.md).
void recordMuzzle(Character&) {}

}  // namespace animator_body
