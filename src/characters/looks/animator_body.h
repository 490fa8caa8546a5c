#pragma once
// What the animator reads of a body's weapon and tells it back: the held
// weapon's kind, the weapon code's completion calls by the torso clip that
// has played through, and the muzzle's pose after the bone adjustments.

#include <string_view>

class Character;

namespace animator_body {

enum class HeldClass { None, Pistol, Rifle, Other };

struct Held {
  HeldClass weaponClass = HeldClass::None;
  bool torch = false;
  bool melee = false;
  bool pistol = false;  // isUsingPistol
};

Held heldWeapon(const Character& ch);
// The completion call for a torso state that has played through; false when the state has none.
bool complete(Character& ch, std::string_view torsoState);
// Records the held muzzle's world pose for the shot ray.
void recordMuzzle(Character& ch);

}  // namespace animator_body
