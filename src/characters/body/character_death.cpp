// A body after death and back: the ragdoll (its rigid bodies go dynamic and
// the body stops updating), pushes on it and its removal, and the respawn
// that brings a body back on its feet (also run when a body starts).
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/weapons/weapon.h"
#include "characters/body/character_input.h"

#include "core/running_game.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

namespace {

// The ragdoll bodies other than one on the body's own object.
template <class Fn>
void forEachLimb(Character& ch, Fn fn) {
  for (const auto& h : ch.ragdollBodies)
    if (eng::Rigidbody* rb = h.get(); rb && rb->object() != ch.object()) fn(*rb);
}

}  // namespace

void Character::startRagdollMode() {
  timeUntilNextRagdollCheck_FIXED = 5;
  health = 0;
  eng::CharacterController* cc = controller.get();
  // A disabled controller marks a body that is already down, so a second call only resets the
  // timer and health. A body without a controller passes this test and falls with zero velocity.
  if (cc && !cc->enabled()) return;
  // The animators go off first; left on, they would keep posing the limbs that physics is about to
  // move.
  if (ICharacterAnimator* a = ca.get()) a->setEnabled(false);
  if (auto* animator = getComponent<eng::Animator>()) animator->setEnabled(false);
  // Read before the controller is switched off, so the limbs carry on with the motion the body
  // had.
  const glm::vec3 velocity = cc ? cc->velocity() : glm::vec3(0.0f);
  if (cc) cc->setEnabled(false);
  const int layer = eng::Layers::fromName("Character");
  forEachLimb(*this, [&](eng::Rigidbody& rb) {
    rb.object()->setLayer(layer);
    // The limb turns dynamic before its velocity is set, because a kinematic body does not move by
    // velocity. Continuous detection keeps a fast, thin limb from passing through the ground
    // between two steps.
    rb.setKinematic(false);
    rb.setAngularVelocity(glm::vec3(0.0f));
    rb.setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
    rb.setInterpolation(eng::RigidbodyInterpolation::Interpolate);
    rb.setVelocity(velocity);
    for (eng::Collider* c : rb.object()->getComponents<eng::Collider>()) c->setEnabled(true);
  });
  setEnabled(false);
  if (bLocalPlayer) {
    // The drop is reported while the inventory still holds the items; the slots are emptied only
    // afterwards.
    if (IPlayerCharacter* pc = myPC.get()) pc->sendAllItemsDropToServer();
    if (CharacterSurvivalHooks::deleteAllInventorySlots) CharacterSurvivalHooks::deleteAllInventorySlots();
  }
  eng::logInfo("Character {}: ragdoll", logName());
}

// Only freezes the limbs where they lie. Animators, controller and layers stay as startRagdollMode
// left them until handleRespawn restores them.
void Character::stopRagdollMode() {
  forEachLimb(*this, [](eng::Rigidbody& rb) { rb.setKinematic(true); });
}

void Character::applyRagdollForce(const glm::vec3& fb) {
  // One test on the sum covers all three components: a NaN or an infinity in any of them makes the
  // sum non-finite, and opposite infinities add up to NaN.
  if (!std::isfinite(fb.x + fb.y + fb.z)) {
    eng::logWarning("Character {}: ragdoll force ({}, {}, {}) is not a number; nothing is pushed", logName(), fb.x,
                    fb.y, fb.z);
    return;
  }
  // Each limb gets the full force, not a share, so the total push grows with the number of limbs.
  forEachLimb(*this, [&](eng::Rigidbody& rb) { rb.addForce(fb); });
}

void Character::removeRagdoll() {
  eng::Engine& engine = object()->engine();
  std::vector<eng::Joint*> joints;
  object()->getComponentsInChildren(joints, true);
  // Joints go before the bodies they connect.
  for (eng::Joint* j : joints) engine.destroy(j);
  // Unlike forEachLimb, this loop also takes a rigid body on the body's own object.
  // removeRigidBodiesAndColliders then sweeps up what the list did not name.
  for (const auto& h : ragdollBodies) {
    eng::Rigidbody* rb = h.get();
    if (!rb) continue;
    for (eng::Collider* c : rb->object()->getComponents<eng::Collider>()) {
      c->setEnabled(false);
      engine.destroy(c);
    }
    rb->setKinematic(true);
    engine.destroy(rb);
  }
  removeRigidBodiesAndColliders();
  // With the list empty, later calls of startRagdollMode, applyRagdollForce and handleRespawn find
  // no limbs to work on.
  ragdollBodies.clear();
}

void Character::removeRigidBodiesAndColliders() {
  eng::Engine& engine = object()->engine();
  eng::Object* o = object();
  std::vector<eng::Joint*> joints;
  o->getComponentsInChildren(joints, true);
  for (eng::Joint* j : joints) engine.destroyImmediate(j);
  std::vector<eng::Rigidbody*> bodies;
  o->getComponentsInChildren(bodies, true);
  // A rigid body on the body's own object is spared here, while colliders go wherever they sit,
  // except those of kind Character.
  for (eng::Rigidbody* rb : bodies)
    if (rb->object() != o) engine.destroy(rb);
  std::vector<eng::Collider*> colliders;
  o->getComponentsInChildren(colliders, true);
  for (eng::Collider* c : colliders)
    if (c->kind() != eng::Collider::Kind::Character) engine.destroy(c);
}

void Character::handleRespawn(bool bUsePara, bool bSpectatorMode) {
  eng::Object* o = object();
  eng::Engine& engine = o->engine();
  IPlayerCharacter* pc = myPC.get();
  // 1. - 2.
  ladders.clear();
  timeUntilDebugTextUpdate = 0;
  // Puts the local player on the ground, then on the nearest point of the navigation mesh. The ray
  // starts kFeetProbeLift above the feet, so feet slightly inside the floor still find it, and is
  // longer by the same amount, so it reaches 1000 below them. Only layer 0 counts as ground. If
  // nothing is hit, the position stays.
  if (bLocalPlayer && !bUsePara) {
    eng::RaycastHit hit;
    const glm::vec3 from = o->position() + glm::vec3(0, kFeetProbeLift, 0);
    if (eng::physics(engine).raycast(from, {0, -1, 0}, &hit, 1000 + kFeetProbeLift, 1u << 0)) {
      o->setPosition(hit.point);
      eng::NavHit onMesh;
      if (eng::NavWorld::of(engine).samplePosition(hit.point, 10000, eng::kNavAllAreas, onMesh))
        o->setPosition(onMesh.position);
    }
  }
  // 3. - 4.
  burningDamage_inflictor = this;
  // At 0 updateCharacterBurning returns at once. The body is also its own inflictor now, and
  // applyDamage_offline refuses such hits, so an attacker from the previous life gets no credit.
  burningDamage_timeLeft = 0;
  updateMaxUpgradedHealth();
  health = maxHealthIncludingUpgrades;
  maxSprintTimeWithUpgrades = maxSprintTime;
  updateMaxSprintTime();
  // A second call changes nothing by itself, because the maximum is rebuilt from maxHealth each
  // time.
  updateMaxUpgradedHealth();
  curSprintTime = maxSprintTimeWithUpgrades;
  // 5. - 6.
  wpState = CharWeaponState::NoWeapon;
  // Both weapons are destroyed and their handles cleared before the controller hears of the
  // change, so it finds the body unarmed.
  for (eng::Handle<Weapon>* w : {&curWeapon, &nextWeapon}) {
    if (Weapon* weapon = w->get()) engine.destroy(weapon->object());
    w->reset();
  }
  if (pc) {
    pc->onActiveWeaponStateChange();
    if (bSpectatorMode) {
      pc->startSpectator();
    } else {
      if (CharacterPlayerHooks::removeSpectatorCamera) CharacterPlayerHooks::removeSpectatorCamera();
      if (CharacterHudHooks::setInteractionActive) CharacterHudHooks::setInteractionActive(true);
      if (CharacterHudHooks::setSpecMode) CharacterHudHooks::setSpecMode(false);
    }
  }
  // 7. - 9.
  if (bLocalPlayer) resetCharCtrl();
  ca = getComponent<ICharacterAnimator>();
  // A body is expected to carry both animators; the log says which one is
  // missing. A vehicle autopilot's substitute body is the hull itself: it has
  // no limbs to animate, so it misses nothing.
  const bool limbless = myAIVeh.alive();
  if (ICharacterAnimator* a = ca.get()) a->setEnabled(true);
  else if (!limbless) eng::logWarning("ERROR [{}] - handleRespawn - character had NULL CharacterAnimator!", o->name());
  eng::Animator* animator = getComponent<eng::Animator>();
  if (animator) animator->setEnabled(true);
  else if (!limbless) eng::logWarning("ERROR [{}] - handleRespawn - character had NULL Animator!", o->name());
  if (bLocalPlayer)
    if (eng::CharacterController* cc = controller.get()) cc->setEnabled(true);
  // 10. - 11.
  const int hitboxes = eng::Layers::fromName("Hitboxes");
  // Undoes the limb changes of startRagdollMode: kinematic again, so the animation moves them, and
  // back from the Character layer to the hitbox layer. This loop includes a rigid body on the
  // body's own object.
  for (const auto& h : ragdollBodies)
    if (eng::Rigidbody* rb = h.get()) {
      rb->setKinematic(true);
      rb->setInterpolation(eng::RigidbodyInterpolation::Interpolate);
      rb->object()->setLayer(hitboxes);
    }
  setupSkinForTeamIfRequired();
  if (bUsePara) enableParachute();
  onHealthChange();
  if (ICharacterAnimator* a = ca.get()) a->onRespawn();
  // 12. The model back in its rest pose.
  for (eng::Object* child : o->children())
    if (child->getComponent<eng::SkinnedMeshRenderer>()) child->setLocalPosition(glm::vec3(0.0f));
  if (animator) {
    // The mode and the enabled flag are each switched away and back; what remains is an enabled
    // animator that keeps animating off screen.
    animator->cullingMode = eng::AnimatorCullingMode::CullUpdateTransforms;
    animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    animator->setEnabled(false);
    animator->setEnabled(true);
  }
  std::vector<eng::SkinnedMeshRenderer*> skinned;
  o->getComponentsInChildren(skinned, true);
  for (eng::SkinnedMeshRenderer* r : skinned) {
    r->updateWhenOffscreen = false;
    r->updateWhenOffscreen = true;
  }
  recalcEyes();
  // 13. A spectator is an invisible observer.
  if (bSpectatorMode) {
    // This must come after the steps above, which have just enabled the animators and the
    // controller that a spectator has to have off.
    if (ICharacterAnimator* a = ca.get()) a->setEnabled(false);
    if (animator) animator->setEnabled(false);
    if (eng::CharacterController* cc = controller.get()) cc->setEnabled(false);
    setEnabled(false);
    if (eng::Camera* cam = eng::Camera::main(engine)) cam->object()->setPosition(o->position());
    for (eng::SkinnedMeshRenderer* r : skinned) {
      r->setEnabled(false);
      engine.destroy(r->object());
    }
  }
  // 14. - 15.
  const bool firstStand = respawnCount == 0;
  ++respawnCount;
  if (pc && RunningGame::isNetworkGame()) {
    // Emptied before the starting items are given, so nothing from the previous life adds to them.
    if (CharacterSurvivalHooks::deleteAllInventorySlots) CharacterSurvivalHooks::deleteAllInventorySlots();
    const MultiGameType type = RunningGame::netGameType;
    if (type == MultiGameType::ENDLESS_DM || type == MultiGameType::ENDLESS_TDM) pc->giveStartingItems_anyWeapon();
    else if (type != MultiGameType::NOFIGHTING) {
      // Outside the endless modes it is about an even chance between a pistol and any weapon;
      // NOFIGHTING gives nothing.
      if (eng::random().rangeInt(0, 100) > 50) pc->giveStartingItems_pistol();
      else pc->giveStartingItems_anyWeapon();
    }
  }
  const glm::vec3 p = o->position();
  eng::logInfo("Character {} {} at ({}, {}, {}){}", logName(), firstStand ? "stands up" : "respawned", p.x, p.y, p.z,
               bSpectatorMode ? " as a spectator" : "");
}
