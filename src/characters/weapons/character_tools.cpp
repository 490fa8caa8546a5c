// The tools whose working belongs to survival, as a body uses them: the
// torch's switch, casting and reeling the fishing rod, and throwing and
// pulling back the grappling hook. A hook that holds on anything but water
// keeps coming back once pulled; it flies home at 22 m/s (9 over water),
// faster by the metres it is beyond 10 m.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

namespace {

// Finds the working part of a held tool among the children of the weapon's object and drives it.
// The weapon step changes the state first, and timers then call startFishingThrow and
// startHookThrow by name. A thrown hook leaves the hand, and tryToPullBackCurrentHook moves it
// home a little per call until setupHookBackInHand attaches it again.
template <class T>
T* partOf(const Weapon* w) {
  // Empty hands give null, so callers can pass curWeapon unchecked and test just the result.
  return w ? w->object()->getComponentInChildren<T>(true) : nullptr;
}

}  // namespace

// Null means either another weapon or a harpoon without its logic; callers treat both alike.
IHookLogic* Character::heldHookLogic() const {
  return hasHookEquipped() ? partOf<IHookLogic>(curWeapon.get()) : nullptr;
}

void Character::toggleTorch() {
  if (ITorch* torch = partOf<ITorch>(curWeapon.get())) torch->toggleTorch();
}

void Character::startFishingThrow() {
  // The cast comes 0.2 s after the input, so the rod may have been put away meanwhile.
  if (!hasFishingRodEquipped()) return;
  IFishingRod* rod = partOf<IFishingRod>(curWeapon.get());
  if (!rod) {
    eng::logWarning("Character {}: the fishing rod has no rod logic; nothing is cast", logName());
    return;
  }
  if (ICharacterAudio* audio = chrAudio.get()) audio->OnRopeSound();
  // One input does both jobs: with the floater out it reels in, otherwise it casts along the
  // body's facing.
  if (rod->isFloaterThrown()) rod->doPull();
  else rod->doThrow(object()->forward());
}

void Character::onFishingThrowFinished() {
  // Leaving FishingThrow is what allows the next cast, since the weapon step starts one only from
  // Idle or NoWeapon.
  if (wpState != CharWeaponState::FishingThrow) return;
  if (isAttackHeld() && !curWeapon) ++attackChangeCounter;
  const bool tool = hasMeleeWeapon() || hasFishingRodEquipped() || hasHookEquipped();
  setWeaponState(tool ? CharWeaponState::Idle : CharWeaponState::NoWeapon);
}

void Character::startHookThrow() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* cam = eng::Camera::main(engine);
  IHookLogic* hl = heldHookLogic();
  if (!cam || !hl) return;
  // The harpoon leaves the hand, pointing away from the camera.
  eng::Object* harpoon = curWeapon->object();
  // Detached from the hand, the harpoon no longer follows the arm while it flies.
  harpoon->setParent(nullptr);
  harpoon->setRotation(eng::fromToRotation(eng::kRight, -cam->object()->forward()));
  const eng::Ray r = cam->viewportPointToRay(screenHalfConstant);
  eng::RaycastHit hit;
  // When nothing lies within 25 m the hook aims at a point 100 m along the ray, so it still flies
  // toward the screen's centre.
  const glm::vec3 target = eng::physics(engine).raycast(r.origin, r.direction, &hit, 25, mask_shootable)
                               ? hit.point
                               : r.origin + 100.0f * r.direction;
  // The force is the time in seconds the attack was held before its release.
  hl->startHookThrow(lastHookThrowForce, lastHandBone.get(), target);
}

void Character::tryToPullBackCurrentHook() {
  // 1.
  if (bGrappleAction) return;
  IHookLogic* hl = heldHookLogic();
  // A hook still in flight cannot be pulled; it must have reached its target.
  if (!hl || hl->hookState != HookState::AtTarget) return;
  // 2. - 3.
  if (!hl->bTargetWater) hl->bAutoPullNow = true;
  eng::Object* hook = hl->object();
  const eng::Object* hand = hl->ownerHand ? hl->ownerHand.get() : object();
  const glm::vec3 full = hook->position() - hand->position();
  glm::vec3 v = full;
  // Over water the hook keeps its height, and its arrival is judged by flat distance alone.
  if (hl->bTargetWater) v.y = 0;
  // 4.
  const glm::quat facing = eng::lookRotation(v, eng::kUp) * eng::angleAxis(90, eng::kUp);
  // Each call turns the hook a tenth of the remaining way, so it swings round gradually.
  hook->setRotation(eng::slerp(hook->rotation(), facing, 0.1f));
  // 5. - 6.
  const float len = glm::length(v);
  // This also keeps the division by len below away from zero.
  if (len < 0.5f) {
    setupHookBackInHand(hl);
    return;
  }
  float speed = hl->bTargetWater ? 9.0f : 22.0f;
  // The extra speed uses the full distance, height included. At 15 m on land it is 22 + 5 = 27
  // m/s, or 0.45 m in a frame of 1/60 s.
  if (const float dist = glm::length(full); dist > 10) speed += dist - 10;
  hook->setPosition(hook->position() - v / len * speed * object()->engine().time().deltaTime);
}

void Character::setupHookBackInHand(IHookLogic* hl) {
  setWeaponState(CharWeaponState::Idle);
  if (Weapon* harpoon = curWeapon.get()) {
    if (isUsingTPPView()) attachWeapon(harpoon);
    else if (IPlayerCharacter* pc = myPC.get()) pc->attachWeaponFPS(harpoon);
  }
  // The attack may still be down from pulling, and its release would throw the hook again. The
  // weapon step lifts this lock at the next press.
  bHookThrowLocked = true;
  if (hl) hl->onHookPulledOut();
  // With the counters equal, updateHookRules returns early until attackChangeCounter moves on or a
  // hook is at its target again.
  lastHookActionAttackChangeCounter = attackChangeCounter;
}
