// The per-frame weapon step of a body: the attack input's press, hold and
// release become a shot, a grenade throw, a melee blow, a torch switch, a
// fishing cast or a hook throw, by what the body holds and its weapon state.
// It runs inside the body's update for bots, network players and bodies on
// their own movement controller, and needs a main camera.
#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"

void Character::updateCharacterWeapon() {
  // 1.
  eng::Engine& engine = object()->engine();
  if (!eng::Camera::main(engine)) return;
  CharacterInput* in = inp.get();
  if (!in) return;
  const float dt = engine.time().deltaTime;
  // 2. The attack input's edges.
  const bool pressed = in->bAttack && !wpn_prevBAttack;
  const bool held = in->bAttack && wpn_prevBAttack;
  const bool released = !in->bAttack && wpn_prevBAttack;
  if (pressed) {
    attackDownTime = 0;
    bHookThrowLocked = false;
    attackDownTime += dt;
  } else if (held) {
    attackDownTime += dt;
  }
  wpn_prevBAttack = in->bAttack;
  Weapon* w = curWeapon.get();
  // 3. A torch only switches its fire.
  if (isWieldingTorch()) {
    updateAxeHightlight(nullptr);
    if (pressed) toggleTorch();
    return;
  }
  // 4. The rod in third-person view sits by its own placement.
  if (hasFishingRodEquipped() && isUsingTPPView()) {
    eng::Object* rod = w->object();
    rod->setLocalPosition({-9.3f, -8.3f, 2.3f});
    rod->setLocalScale(glm::vec3(150));
    // The angles repeat the position, as the rod always had them.
    rod->setLocalEulerAngles(wpState == CharWeaponState::FishingThrow ? glm::vec3(-9.3f, -8.3f, 2.3f)
                                                                       : glm::vec3(30, 358, -11));
  }
  // 5. Cooldown; a flame thrower's flame goes out when the attack stops.
  if (timeUntilNextAttack >= 0) timeUntilNextAttack -= dt;
  if (timeUntilNextAttack < 0 && w && w->ammoType == ItemType::Ammo_Flamer &&
      (!in->bAttack || wpState == CharWeaponState::Reload))
    w->hideFlamerEmitter();
  if (!w || w->weaponClass == WeaponClass::Melee) {
    // 6. Empty hands and tools.
    if (hasFishingRodEquipped()) {
      if (in->bAttack && myPC &&
          (wpState == CharWeaponState::NoWeapon || wpState == CharWeaponState::Idle)) {
        setWeaponState(CharWeaponState::FishingThrow);
        invoke("startFishingThrow", 0.2f);
      }
    } else if (hasHookEquipped() && myPC) {
      updateHookRules(released);
    } else if (in->bAttack) {
      bool start = false, blow = false;
      if (wpState == CharWeaponState::NoWeapon) {
        start = blow = true;
      } else if (wpState == CharWeaponState::Idle && hasMeleeWeapon()) {
        // Holding the attack keeps the blow state; only a press starts a blow.
        blow = true;
        start = pressed;
      }
      if (start) invokeDoMeleeDamageAndPlaySound();
      if (blow) {
        const ItemType t = getCurWeaponItemType();
        const bool otherArm = attackChangeCounter % 2 == 1 || t == ItemType::Axe || t == ItemType::Crowbar ||
                              t == ItemType::Hammer || t == ItemType::WP_Wrench || t == ItemType::Spear;
        setWeaponState(otherArm ? CharWeaponState::MeleeMirrored : CharWeaponState::Melee);
      }
    }
  } else if (in->bAttack && !isSprinting() && timeUntilNextAttack <= 0 && wpState == CharWeaponState::Idle) {
    // 7. Guns fire, grenades are thrown.
    if (w->weaponClass == WeaponClass::Grenade) {
      setWeaponState(CharWeaponState::ThrowGrenade);
      invoke("detachAndThrowGrenade", 0.5f);
    } else {
      doFiring();
    }
  }
  // 8.
  if (myPC) updateAxeAim();
}

void Character::updateHookRules(bool released) {
  IHookLogic* hl = heldHookLogic();
  const bool atTarget = hl && hl->hookState == HookState::AtTarget;
  // 1. Once per release of the attack, or while the hook hangs at its target.
  if (lastHookActionAttackChangeCounter == static_cast<int>(attackChangeCounter) && !atTarget) return;
  // 2. A release throws.
  if ((wpState == CharWeaponState::NoWeapon || wpState == CharWeaponState::Idle) && released && !bHookThrowLocked) {
    if (!hl) {
      // Without the hook's own logic there is nothing to throw or to wait for.
      eng::logWarning("Character {}: the harpoon has no hook logic; nothing is thrown", logName());
      lastHookActionAttackChangeCounter = attackChangeCounter;
      return;
    }
    lastHookThrowForce = attackDownTime;
    setWeaponState(CharWeaponState::HookThrow);
    invoke("startHookThrow", 0.2f);
    lastHookActionAttackChangeCounter = attackChangeCounter;
  }
  // 3. Holding the attack (or the hook's own request) pulls it back.
  const CharacterInput* in = inp.get();
  if (wpState == CharWeaponState::HookThrow && ((hl && hl->bAutoPullNow) || (in && in->bAttack)))
    tryToPullBackCurrentHook();
}
