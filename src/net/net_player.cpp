// A network player's frame: a dead body stays, a driver sticks to its
// vehicle; otherwise move toward the target (catching up faster when behind),
// turn the short way, then crouch, ground, aim, attack, reload, switch
// weapons and place the weapon point (fishing float, harpoon).
#include "net/net_player.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "engine/engine.h"
#include "engine/scene_data/renderer.h"
#include "net/net_game.h"
#include "net/net_vehicle.h"
#include "survival/fishing_rod.h"

#include <cmath>

namespace net {
namespace {

// The signed difference to - from, in -180..180.
float deltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

eng::Vec3 moveTowards(const eng::Vec3& from, const eng::Vec3& to, float maxStep) {
  const eng::Vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxStep || length == 0) return to;
  return from + d / length * maxStep;
}

// The ground rays of the bodies that moved this frame, cast together after
// the late updates: a ray right after each body's move would make the physics
// world sync every collider again for each body; together one sync serves all.
struct GroundRays {
  explicit GroundRays(eng::Engine& engine) {
    engine.addHook(eng::Phase::LateUpdate, kGroundRaysOrder, [this] { cast(); });
  }
  void cast() {
    for (const eng::Handle<Character>& h : bodies)
      if (Character* body = h.get()) body->doForcedRayGroundCheck();
    bodies.clear();
  }
  static constexpr int kGroundRaysOrder = 0;
  std::vector<eng::Handle<Character>> bodies;
};

}  // namespace

void NetPlayer::castGroundRays(eng::Engine& engine) { engine.subsystem<GroundRays>().cast(); }

float turnTowards(float from, float to, float maxStep) {
  const float d = deltaAngle(from, to);
  if (std::fabs(d) <= maxStep) return to;
  return from + (d > 0 ? maxStep : -maxStep);
}

void NetPlayer::Clear() {
  if (go.alive()) eng::Engine::current().destroy(go.get());
  go.reset();
  inp.reset();
  ch.reset();
}

void NetPlayer::makeSureThatTeamGameSkinIsSet() {
  if (Character* body = ch.get()) body->setupSkinForTeamIfRequired();
}

void NetPlayer::update() { step(eng::Engine::current().time().deltaTime); }

void NetPlayer::step(float dt) {
  Character* body = ch.get();
  CharacterInput* input = inp.get();
  eng::Object* o = go.get();
  // 1-2. A dead body stays where it fell; a driver rides with its vehicle.
  if (!body || !input || !o || body->health <= 0) return;
  if (NetVehicle* vehicle = myNetVehicle.get()) {
    vehicle->timeSinceHasNoDriver = 0;
    o->setPosition(vehicle->object()->position());
    return;
  }
  // 3-6. Run or sprint toward the target, faster the farther behind.
  const bool sprinting = (tgFlags & PF_Sprinting) != 0;
  input->bSprint = sprinting;
  float speed = (sprinting ? body->sprintSpeed : body->runSpeed) * 0.95f;
  if (body->isParachuting()) speed *= 2;
  const eng::Vec3 before = o->position();
  const float d = glm::length(tgPos - before);
  eng::Vec3 from = before;
  if (d >= 1) {
    if (d < 10) {
      speed += (d - 1) * 1.5f;
    } else {
      from = tgPos;  // too far behind: at the target at once
    }
  }
  o->setPosition(moveTowards(from, tgPos, speed * dt));
  // 7. Moving or standing, as the body's animation reads it.
  const eng::Vec3 moved = before - o->position();
  const float movedLength = glm::length(moved);
  lastMoveDelta = movedLength <= 0.00001f ? eng::Vec3(0.0f) : moved / movedLength;
  if (glm::dot(lastMoveDelta, lastMoveDelta) < 0.001f) {
    timeSinceDeltaBecameZero += dt;
  } else {
    timeSinceDeltaBecameZero = 0;
  }
  // 8-9. Turn the short way round.
  angles.y = turnTowards(angles.y, tgYaw, kTurnDegreesPerSecond * dt);
  input->pitch = turnTowards(input->pitch, tgPitch, kPitchDegreesPerSecond * dt);
  input->camYaw = input->yaw;
  o->setEulerAngles(angles);
  input->yaw = angles.y;
  // 10-12. Stance, ground, aim, attack and reload.
  body->bCrouch = (tgFlags & PF_Crouched) != 0;
  o->engine().subsystem<GroundRays>().bodies.emplace_back(body);
  input->bAim = (tgFlags & PF_Aiming) != 0;
  input->bAttack = (tgFlags & PF_Attack) != 0;
  if ((tgFlags & PF_Reloading) && body->wpState == CharWeaponState::Idle) body->startReload();
  // 13. The weapon the server names. A body in a prop takes no weapon, so none
  // is made for it (each frame's copy would be left lying about).
  if (!body->isInProp() && !body->isSwitchingWeapon() && body->getCurWeaponID() != tgWeapon) {
    const WeaponManager* weapons = WeaponManager::Singleton.get();
    Weapon* next = weapons && tgWeapon >= 0 ? weapons->instanceWeaponForId(tgWeapon) : nullptr;
    if (next || tgWeapon < 0) body->setNextWeapon(next);
  }
  // 14. The weapon's target point: the float or the harpoon where the server says.
  Weapon* weapon = body->curWeapon.get();
  if (!weapon) {
    curWPPos = o->position();
    return;
  }
  FishingRod* rod = weapon->itemType == ItemType::FishingRod ? weapon->object()->getComponent<FishingRod>() : nullptr;
  IHookLogic* hook = weapon->itemType == ItemType::WP_Harpoon ? weapon->object()->getComponent<IHookLogic>() : nullptr;
  if (bHasTGWpPos) {
    curWPPos = moveTowards(curWPPos, tgWpPos, kWeaponPointSpeed * dt);
    if (rod) {
      rod->allocFloaterIfNeeded();
      rod->showFloater();
      if (FishingRodFloater* floater = rod->inst.get()) floater->object()->setPosition(curWPPos);
      if (rod->lr.alive()) rod->lr->setEnabled(true);
    }
    if (weapon->itemType == ItemType::WP_Harpoon) {
      weapon->object()->setPosition(curWPPos);
      if (hook) hook->ownerHand = body->lastHandBone;
    }
  } else {
    curWPPos = weapon->object()->position();
    if (rod && rod->inst.alive()) {
      rod->inst->object()->setActive(false);
      if (rod->lr.alive()) rod->lr->setEnabled(false);
    }
    if (weapon->itemType == ItemType::WP_Harpoon && weapon->object()->parent() != body->lastHandBone.get())
      body->attachWeapon(weapon);
  }
}

void NetPlayer::lateUpdate() {
  const Character* body = ch.get();
  if (!body || !bHasTGWpPos) return;
  if (Weapon* weapon = body->curWeapon.get(); weapon && weapon->itemType == ItemType::WP_Harpoon)
    weapon->object()->setPosition(curWPPos);
}

}  // namespace net
