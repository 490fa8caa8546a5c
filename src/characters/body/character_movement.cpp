// How a body on its own movement controller moves: free movement (flying
// and swimming), ladders, walking, running and sprinting with stamina,
// jumps, gravity with the ground press, parachute gliding and the
// grappling-hook pull; and the small motion operations around them (ground
// type, crouch, the controller's reset, parachutes, ladder contacts).
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/weapons/tool_parts.h"
#include "characters/body/character_input.h"
#include "characters/body/parachute_fall.h"
#include "characters/spawn/characters_manager.h"

#include "core/core.h"

#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const glm::vec3 kUp{0, 1, 0};

// Vectors too short to have a reliable direction become zero, so callers get no motion instead of
// a division by almost nothing.
glm::vec3 unitOrZero(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

// The world-space top of an object's look (its renderers), or of its colliders.
std::optional<float> topOf(eng::Object& o) {
  std::optional<eng::Bounds> box;
  auto take = [&]<class C>(C*, auto boundsOf) {
    std::vector<C*> parts;
    o.getComponentsInChildren(parts);
    for (C* c : parts) {
      const eng::Bounds b = boundsOf(*c);
      if (!box) box = b;
      else box->encapsulate(b);
    }
  };
  // The null pointers only tell the lambda which component type to collect. Colliders count only
  // when no renderer was found, and with neither there is no top at all.
  take(static_cast<eng::Renderer*>(nullptr), [](const eng::Renderer& r) { return r.worldBounds(); });
  if (!box) take(static_cast<eng::Collider*>(nullptr), [](const eng::Collider& c) { return c.bounds(); });
  if (!box) return std::nullopt;
  return box->center.y + box->extents.y;
}

}  // namespace

// --- movement modes -------------------------------------------------------------------------

float Character::freeMovement(bool swimming, float dt) {
  const CharacterInput* in = inp.get();
  const float forward = in ? in->forwardMove : 0.0f, side = in ? in->sideMove : 0.0f;
  const float speed = isSuperSpeed() ? 40.0f : 10.0f;
  // The view direction comes from the player's camera; a body on a controller
  // without one swims and flies where it faces.
  glm::vec3 view = object()->forward();
  if (const IPlayerCharacter* pc = myPC.get()) {
    eng::Camera* cam = eng::Camera::main(object()->engine());
    view = pc->bPreparedForFPSView && cam ? cam->object()->forward() : -pc->dirToCam;
  }
  // The sum is normalised, so a diagonal is no faster than a straight line and half input still
  // gives full speed. Looking straight up or down makes the cross product zero, and side input
  // then does nothing.
  moveDirectionXZ = unitOrZero(view * forward + glm::cross(kUp, view) * side) * speed;
  moveDirection = moveDirectionXZ;
  if (swimming) {
    groundType = GroundType::Water;
    // Holds the swimmer 1.2 m under the surface.
    if (distToWater > -1.2f) moveDirection.y += (-1.2f - distToWater) * 15.0f;
    // The jump assigns y and so replaces the hold above, which at distToWater -0.7 has just added
    // -0.5 * 15 = -7.5. It needs the surface within 1.5 and more than a second since the last
    // jump.
    if (std::abs(distToWater) < 1.5f && bJumpFlag && timeSinceJump > 1) {
      if (ICharacterAudio* audio = chrAudio.get()) audio->OnJump(bLocalPlayer);
      moveDirection.y = isSuperJump() ? superJumpSpeed : jumpSpeed + 2;
      if (const IPlayerCharacter* pc = myPC.get()) moveDirection.y += pc->upgrade_jumpForce * 0.05f;
      timeSinceJump = 0;
    }
  }
  glm::vec3 p = object()->position();
  if (p.y > 200) {
    p.y = 200;
    object()->setPosition(p);
  }
  (void)dt;
  return speed;
}

// Moves a body that touches a ladder in one of three ways: walking off it, stepping off at the
// bottom, or climbing. The motion goes into moveDirection; the returned speed stays 0 except when
// walking off. allowGravity is only ever cleared here, so the caller sets it beforehand, and
// stepping off at the bottom leaves it as it was.
float Character::ladderMovement(bool& allowGravity) {
  const CharacterInput* in = inp.get();
  const float forward = in ? in->forwardMove : 0.0f, side = in ? in->sideMove : 0.0f;
  const float len = std::sqrt(forward * forward + side * side);
  // The forward share of the input: forward 1 with side 1 gives about 0.71, so the climb below
  // runs at 4 * 0.71 = 2.8. Without input it is 0 and the body hangs still.
  const float f = len > 0 ? forward / len : forward;
  // With several ladders in contact the active one is kept. Once the body's position is above the
  // ladder's top, the walk-off flag is raised.
  if (ladders.size() == 1) {
    activeLadder = ladders.front();
    if (eng::Object* ladder = activeLadder.get())
      if (auto top = topOf(*ladder); top && *top < object()->position().y) bLadderGetOut = true;
  }
  float speed = 0;
  const glm::vec3 worldDir = object()->transformDirection({side, 0, forward});
  if (bLadderGetOut) {
    moveDirectionXZ = worldDir;
    speed = selectUseSpeed();
    moveDirection = moveDirectionXZ * speed;
    allowGravity = false;
  } else if (f < 0 && controllerGrounded()) {
    eng::logInfo("Ladder get out down?");
    bLadderGetOutDown = true;
    moveDirection = worldDir;
  } else {
    moveDirection = kUp * 4.0f * f;
    if (ICharacterAnimator* a = ca.get()) a->ladderSpeed = f;
    allowGravity = false;
  }
  // A jump adds a push backward, away from where the body faces, on top of whichever motion was
  // chosen.
  if (bJumpFlag) {
    timeSinceJump = 0;
    moveDirection -= object()->forward();
  }
  return speed;
}

float Character::groundMovement(float dt) {
  const CharacterInput* in = inp.get();
  const float forward = in ? in->forwardMove : 0.0f, side = in ? in->sideMove : 0.0f;
  const IPlayerCharacter* pc = myPC.get();
  detachParachute();
  // The direction is not normalised. Forward 1 with side 1 is 1.41 long, and the 0.65 side factor
  // below brings that to about 0.92 of the normal speed when not sprinting.
  moveDirectionXZ = object()->transformDirection({side, 0, forward});
  float speed;
  if (isSprinting()) {
    curSprintTime -= dt;
    // The lockout starts at twice the minimum, before stamina reaches the limit in isSprinting. It
    // runs down only in the other branch, where three seconds of rest also give back 2.25 seconds
    // of stamina.
    if (curSprintTime < 2 * minSprintTimeToStartSprint) forcedNoSprintTime = 3;
    speed = sprintSpeed;
  } else {
    // Full sideways input moves at 65 %.
    speed = selectUseSpeed() * (1.0f - 0.35f * std::min(std::abs(side), 1.0f));
    curSprintTime = std::min(curSprintTime + 0.75f * dt, maxSprintTimeWithUpgrades);
    if (forcedNoSprintTime > 0) forcedNoSprintTime -= dt;
  }
  if (isSuperSpeed()) speed *= 4;
  // Added after the factor of 4, so super speed does not multiply the upgrade.
  if (pc) speed += pc->upgrade_runSpeed * 0.025f;
  if (bLocalPlayer && CharacterHudHooks::updateStaminaBar) {
    const float base = maxSprintTime > 0 ? curSprintTime / maxSprintTime : 0.0f;
    const float upgraded = maxSprintTimeWithUpgrades > 0 ? curSprintTime / maxSprintTimeWithUpgrades : 0.0f;
    CharacterHudHooks::updateStaminaBar(base, upgraded);
  }
  moveDirection = moveDirectionXZ * speed;
  if (bJumpFlag) {
    // Scaled before y is set, so the boost lengthens the jump without raising it.
    moveDirection *= 1.5f;
    if (ICharacterAudio* audio = chrAudio.get()) audio->OnJump(bLocalPlayer);
    moveDirection.y = isSuperJump() ? superJumpSpeed : jumpSpeed;
    if (pc) moveDirection.y += pc->upgrade_jumpForce * 0.05f;
    timeSinceJump = 0;
  }
  return speed;
}

void Character::headingAndGravity(bool allowGravity, bool freeMoving, float dt) {
  if (const CharacterInput* in = inp.get()) {
    // angles.y follows the input every time, while setAnglesFast may leave the object itself
    // unturned when the change is small.
    glm::vec3 na = angles;
    na.y = in->yaw;
    angles.y = in->yaw;
    setAnglesFast(na);
  }
  if (!allowGravity || freeMoving) return;
  // y is a velocity, so gravity adds up over the frames. With the press below, the total is 12 *
  // gravity * dt; its 0.2 s wait after a jump keeps it from pulling down the take-off.
  moveDirection.y -= 2 * gravity * dt;
  // Presses a walking body onto slopes and steps.
  if (timeSinceInAir < 0.1f && timeSinceJump > 0.2f) moveDirection.y -= 10 * gravity * dt;
}

// Steers with the side input, 45 degrees per second at full input, instead of the yaw input.
// Forward input sets a horizontal velocity that the body drifts toward.
void Character::parachuteGliding(float dt) {
  const CharacterInput* in = inp.get();
  const float forward = in ? in->forwardMove : 0.0f, side = in ? in->sideMove : 0.0f;
  glm::vec3 na = angles;
  na.y += side * dt * 45;
  angles.y = na.y;
  setAnglesFast(na);
  const glm::vec3 t = object()->forward() * forward * 30.0f;
  // The share of the gap closed in this frame: 2 % at dt 0.02. The cap at 1 keeps a long frame
  // from overshooting the target velocity.
  const float k = dt > 0 ? std::min(dt, 1.0f) : 0.0f;
  moveDirection.x += (t.x - moveDirection.x) * k;
  moveDirection.z += (t.z - moveDirection.z) * k;
  // Moving input makes the fall speed up far more slowly: 0.1 per second against 1.5 without it.
  moveDirection.y -= glm::dot(t, t) > 0 ? dt * 0.1f : dt * 1.5f;
  if (eng::Object* chute = parachute.get()) {
    // The canopy leans against the motion.
    const glm::vec3 up = unitOrZero(kUp + unitOrZero(-moveDirection));
    // The sum vanishes only when the body moves straight up, and the canopy then keeps its
    // rotation. A straight fall gives kUp, so it stays upright; level motion leans it back by 45
    // degrees.
    if (glm::dot(up, up) > 0) chute->setRotation(eng::fromToRotation(kUp, up));
  }
}

// Returns true only when the hook moved the body in this frame. The request is dropped when no
// hook hangs at its target, and when the pull ends.
bool Character::updateGrapplePull(float dt) {
  if (!bGrappleAction) return false;
  // The harpoon's hook pulls while it hangs at its target on no parent.
  IHookLogic* hl = heldHookLogic();
  eng::Object* hook = hl && hl->hookState == HookState::AtTarget && !hl->object()->parent() ? hl->object() : nullptr;
  if (!hook) {
    bGrappleAction = false;
    return false;
  }
  eng::Object* o = object();
  const glm::vec3 from = o->position(), to = hook->position();
  const float dist = glm::distance(from, to);
  eng::RaycastHit hit;
  const bool blocked = eng::physics(o->engine()).linecast(from, to, &hit, 1u << 0);
  // An obstacle on layer 0 stops the pull only once it is within 0.5 of the body. The step below
  // is capped at the remaining distance, so a long frame cannot carry the body past the hook.
  if (dist > 0.1f && (!blocked || hit.distance > 0.5f)) {
    o->setPosition(from + (to - from) / dist * std::min(60.0f * dt, dist));
    // The body was moved directly, so the eyes and the camera are brought along in the same frame.
    recalcEyes();
    if (IPlayerCharacter* pc = myPC.get()) pc->updatePlayerCam();
    return true;
  }
  setupHookBackInHand(hl);
  bGrappleAction = false;
  return false;
}

// --- motion operations --------------------------------------------------------------------------

void Character::onButtonJump() {
  if (IPlayerCharacter* pc = myPC.get()) pc->afkTime = 0;
  // The movement modes above read this flag without clearing it.
  bJumpFlag = true;
}

void Character::toggleCrouch() {
  // A sprinting body cannot start to crouch, but a crouching one can always stand up.
  if (isSprinting() && !bCrouch) return;
  bCrouch = !bCrouch;
}

bool Character::isSprinting() const {
  const CharacterInput* in = inp.get();
  if (!in || !in->bSprint) return false;
  if (wpState != CharWeaponState::NoWeapon && wpState != CharWeaponState::Idle) return false;
  // With the limit off, both the lockout and the remaining stamina are ignored.
  return !bSprintLimitEnabled || (forcedNoSprintTime <= 0 && curSprintTime > minSprintTimeToStartSprint);
}

float Character::selectUseSpeed() const {
  const CharacterInput* in = inp.get();
  if (!in || (std::abs(in->sideMove) < 0.01f && std::abs(in->forwardMove) < 0.01f)) return 0;
  const float speed = in->bAim ? walkSpeed : runSpeed;
  return bCrouch ? speed * 0.5f : speed;
}

void Character::addStamina(float val) { curSprintTime = std::min(curSprintTime + val, maxSprintTime); }

void Character::updateMaxSprintTime() {
  // Ten upgrade points add one second. Without a player component the maximum stays as it was.
  if (const IPlayerCharacter* pc = myPC.get()) maxSprintTimeWithUpgrades = maxSprintTime + pc->upgrade_stamina * 0.1f;
}

void Character::requestGrappleUse() {
  if (hasHookEquipped()) bGrappleAction = true;
}

void Character::setAnglesFast(const glm::vec3& na) {
  // One sum tests all three angles, since a NaN or an infinity in any of them carries through.
  if (!std::isfinite(na.x + na.y + na.z)) return;
  const float threshold = bLocalPlayer ? 0.1f : 1.0f;
  // Only yaw is compared, against the last angles applied. Small turns therefore add up: with a
  // threshold of 1, steps of 0.4 degrees take effect at the third.
  if (std::abs(na.y - pa.y) < threshold) return;
  object()->setEulerAngles(na);
  pa = na;
}

// Drops the motion held in the controller by replacing it with a new one. Only the four values
// read here carry over; any other setting starts at the new component's default.
void Character::clearVelocity() {
  eng::CharacterController* old = controller.get();
  if (!old) return;
  eng::Object* o = object();
  const float height = old->height(), radius = old->radius(), step = old->stepOffset();
  const glm::vec3 center = old->center();
  // Removed at once, so the object does not hold two controllers while the new one is added.
  o->engine().destroyImmediate(old);
  eng::CharacterController* fresh = o->addComponent<eng::CharacterController>();
  fresh->setHeight(height);
  fresh->setRadius(radius);
  fresh->setStepOffset(step);
  fresh->setCenter(center);
  controller = fresh;
}

GroundType Character::detectGroundType(bool bForced) {
  if (!bForced && !bOnGround) return GroundType::None;
  // bForced skips the ground test but not this delay, so even a forced call may return a result up
  // to 0.2 s old.
  groundRefreshDelay -= object()->engine().time().deltaTime;
  if (groundRefreshDelay > 0) return lastGroundType;
  groundRefreshDelay = 0.2f;
  constexpr uint32_t kGroundLayers = (1u << 0) | (1u << 22);
  eng::RaycastHit hit;
  GroundType found = GroundType::None;
  // The ray starts above the feet and is longer by the same lift, so it still reaches 2 below
  // them.
  const glm::vec3 from = object()->position() + kUp * kFeetProbeLift;
  if (eng::physics(object()->engine()).raycast(from, -kUp, &hit, 2.0f + kFeetProbeLift, kGroundLayers)) {
    // Tags come before the layer: a tagged object on layer 22 is reported by its tag, not as Wood.
    const eng::Object* g = hit.object();
    if (g->compareTag("Terrain")) found = GroundType::Terrain;
    else if (g->compareTag("Road")) found = GroundType::Road;
    else if (g->compareTag("Boat")) found = GroundType::Boat;
    else if (g->layer() == 22) found = GroundType::Wood;
    else found = GroundType::Default;
  }
  lastGroundType = found;
  return found;
}

// Looks at layer 0 only. The ray starts 0.1 above the position, so it reaches groundCheck_downDist
// - 0.1 below it.
void Character::doForcedRayGroundCheck() {
  bOnGround = eng::physics(object()->engine())
                  .raycast(object()->position() + glm::vec3(0, 0.1f, 0), -kUp, nullptr, groundCheck_downDist, 1u << 0);
}

bool Character::hasSwimmingAnim() const {
  if (bForceSwimming) return true;
  const float d = object()->position().y - System_Water::getWaterLevel();
  if (!(d < -0.8f)) return false;
  // Between 0.8 and 1.4 under the surface a standing body wades and a floating one swims. Deeper
  // than that, standing makes no difference.
  return !(controllerGrounded() && d > -1.4f);
}

bool Character::isLadder(eng::Object* go) {
  return go && CharacterSurvivalHooks::isLadder && CharacterSurvivalHooks::isLadder(go);
}

void Character::enableParachute() {
  CharactersManager* manager = CharactersManager::instance.get();
  eng::Object* chute = manager ? manager->instantiateChute() : nullptr;
  // Leaving here keeps an existing parachute; the old one is destroyed only after its replacement
  // exists.
  if (!chute) return;
  const bool low = characterType == CharacterType::Plimbo || characterType == CharacterType::FrogMan;
  chute->setParent(object(), false);
  chute->setLocalPosition({0, low ? 2.0f : 4.0f, 0});
  if (eng::Object* old = parachute.get()) old->engine().destroy(old);
  parachute = chute;
}

void Character::detachParachute() {
  eng::Object* chute = parachute.get();
  if (!chute) return;
  Core::DebugLog("Detaching chute!");
  chute->setParent(nullptr);
  if (!chute->getComponent<ParachuteFallWithoutPlayer>()) chute->addComponent<ParachuteFallWithoutPlayer>();
  // With the handle empty, the calls from each later ground step return at once.
  parachute.reset();
}

// --- contacts -------------------------------------------------------------------------------------

void Character::onTriggerEnter(eng::Collider* other) {
  if (!other || !other->object()) return;
  eng::Object* go = other->object();
  // One entry per collider that enters: a ladder with two colliders is listed twice and each exit
  // removes one. This comes before the early return below, so no contact is lost.
  if (isLadder(go)) ladders.emplace_back(go);
  if (!runOverBy(*other)) return;
  if (ICharacterAI* ai = myAI.get()) ai->refreshNavPath();
}

void Character::onTriggerExit(eng::Collider* other) {
  if (!other || !other->object()) return;
  eng::Object* go = other->object();
  if (!isLadder(go)) return;
  auto it = std::find_if(ladders.begin(), ladders.end(), [go](const eng::Handle<eng::Object>& l) { return l.get() == go; });
  if (it != ladders.end()) ladders.erase(it);
}
