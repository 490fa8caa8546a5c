// The weapon side as the animator sees it. Until the weapons are part of the
// body, a held weapon is of no class the torso shows, no clip completes a
// weapon step and no muzzle is recorded.
#include "characters/looks/animator_body.h"

#include "characters/body/character.h"

namespace animator_body {

Held heldWeapon(const Character& ch) {
  Held h;
  if (const IWeapon* w = ch.curWeapon.get()) {
    h.weaponClass = HeldClass::Other;
    h.torch = w->itemType == ItemType::Torch;
  }
  return h;
}

bool complete(Character&, std::string_view torsoState) {
  for (std::string_view s : {"RifleRaiseFromShoulderToLower", "RiflePutBackToShoulderFromLower", "Throw", "PistolReload",
                             "RifleReload", "MeleePunch", "MeleePunchMirrored", "FishingThrow"})
    if (s == torsoState) return true;
  return false;
}

void recordMuzzle(Character&) {}

}  // namespace animator_body
