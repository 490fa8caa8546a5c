// The weapon table's explosion routine, rocket launcher and hit effects. An
// explosion reaches every vehicle and body within 12 m: 250 damage at the
// centre falling to 0 at the rim, then (a rocket's second step) a push
// mostly upward on the bodies it killed. Effects far away and out of view
// are not made at all.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/weapons/depool_after_time.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/weapon_manager.h"

#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/object_pool.h"

#include <cmath>

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Works in two modes that a rocket uses in turn: damage first, then force. With both flags set,
// each body takes its damage before the push is considered, so one killed here is pushed in the
// same call.
void WeaponManager::doExplosion_Interaction(const glm::vec3& p, Character* owner, bool bApplyDamage, bool bApplyForce,
                                            ItemType srcItem) {
  if (!finite(p)) {
    eng::logWarning("WeaponManager: an explosion at a point that is not a number is dropped");
    return;
  }
  const bool online = RunningGame::isNetworkGame();
  // 1. Vehicles, except the one the owner drives.
  if (bApplyDamage && CharacterVehicleHooks::allVehicles)
    for (IVehicle* v : CharacterVehicleHooks::allVehicles()) {
      if (!v || !v->object() || v->isOwner(owner)) continue;
      const float d = glm::distance(p, v->object()->position());
      if (d > kExplosionRadius) continue;
      // Linear falloff, cut to a whole number: at 3 m the factor is 0.75 and 187.5 becomes 187; at
      // 6 m it is 125; at 12 m it is 0.
      const int dmg = static_cast<int>(250.0f * (1.0f - std::min(d / kExplosionRadius, 1.0f)));
      // In a network game the hit is only reported through the hook, and no damage is applied
      // here. With no hook set, nothing happens.
      if (online) {
        if (CharacterNetHooks::onRocketHitVehicle) CharacterNetHooks::onRocketHitVehicle(owner, v, dmg);
      } else if (IVehicleAI* ai = v->getComponent<IVehicleAI>()) {
        // A vehicle with an AI component takes its damage through that component instead of
        // directly.
        ai->applyDamage_offline(owner, dmg, srcItem);
      } else {
        v->applyDamage_offline(owner, static_cast<float>(dmg), srcItem);
      }
    }
  // 2. Bodies, the owner's own included (the damage entry refuses self-hits).
  const std::vector<Character*> bodies = Character::chars;
  if (bApplyDamage) {
    int within = 0;
    // This pass only counts for the log line; the loop below does its own distance test.
    for (const Character* body : bodies)
      within += body->object() && glm::distance(p, body->object()->position()) <= kExplosionRadius;
    eng::logInfo("Explosion at ({:.1f}, {:.1f}, {:.1f}) by {} with {}: {} bodies within {} m", p.x, p.y, p.z,
                 owner ? owner->logName() : std::string("nobody"), itemTypeName(srcItem), within, kExplosionRadius);
  }
  // Walks the copy taken above, so damage calls that change Character::chars cannot invalidate the
  // iteration.
  for (Character* body : bodies) {
    if (!body->object()) continue;
    const glm::vec3 at = body->object()->position();
    const float d = glm::distance(p, at);
    if (d > kExplosionRadius) continue;
    const float k = 1.0f - std::min(d / kExplosionRadius, 1.0f);
    if (bApplyDamage) {
      const int dmg = static_cast<int>(250.0f * k);
      if (online) {
        if (CharacterNetHooks::onRocketHitCharacter) CharacterNetHooks::onRocketHitCharacter(owner, body, dmg);
      } else if (body->applyDamage_offline(owner, static_cast<float>(dmg), srcItem, at) && owner) {
        // A true result from the damage call counts as a kill for the owner, while the statistic
        // goes up only for an owner with a player controller.
        if (owner->hasPlayerController()) System_Main::IncreaseStat(StatCode::ExplodedEnemies, 1);
        owner->addKill();
      }
    }
    // Tests only that the body is dead now, so one that was already dead within the radius is
    // pushed too.
    if (bApplyForce && !body->isAlive()) {
      // The sideways part has length 1 at most against 6 upward, so the push is about 0.16
      // sideways and 0.99 up. The 6 also keeps the vector from being zero when the body is
      // straight above or below the centre. At 6 m the force is 500.
      const glm::vec3 h = eng::normalizeSafe(glm::vec3(at.x - p.x, 0, at.z - p.z));
      body->applyRagdollForce(k * 1000.0f * glm::normalize(glm::vec3(h.x, 6, h.z)));
    }
  }
}

// Takes a projectile from the pool and resets the state its last flight left behind. From then on
// Rocket::update drives it.
void WeaponManager::doRocketAttack(const eng::Ray& r, Character* character, bool bImmediateExplode,
                                   const eng::Object* pfb, ItemType srcItem) {
  if (!pfb) return;
  const glm::vec3 dir = eng::normalizeSafe(r.direction);
  // A zero direction is refused as well, since it gives no heading to turn the rocket to.
  if (!finite(r.origin) || !finite(r.direction) || dir == glm::vec3(0.0f)) {
    eng::logWarning("WeaponManager: a rocket along a ray that is not a number is not launched");
    return;
  }
  eng::ObjectPool& pool = eng::ObjectPool::of(object()->engine());
  eng::Object* o = pool.take(pfb, r.origin, eng::lookRotation(dir));
  if (!o) return;
  Rocket* rocket = o->getComponent<Rocket>();
  if (!rocket) {
    eng::logError("WeaponManager: the projectile '{}' has no Rocket; nothing is fired", pfb->name());
    // The object has already been taken, so it must go back before leaving.
    pool.giveBack(o);
    return;
  }
  rocket->sourceItemType = srcItem;
  rocket->bImmediateExplode = bImmediateExplode;
  rocket->speed = 40;
  o->setPositionAndRotation(r.origin, eng::lookRotation(dir));
  rocket->owner = character;
  // The previous flight switched the effect off when it ended.
  if (eng::Object* fx = rocket->myFX.get()) fx->setActive(true);
  // A leftover value above 5 would send the rocket back to the pool on its first update.
  rocket->elapsedTime = 0;
  rocket->dieTime = 0;
}

// Makes a new object for each hit instead of drawing on the pool, turned along the surface normal.
void WeaponManager::doFX_BulletHit(const glm::vec3& p, const glm::vec3& n, bool bLeaveDecal) {
  const eng::Object* t = bLeaveDecal ? pfb_BImpact_SoftBody.get() : pfb_BImpact_SoftBody_noDecal.get();
  if (!t) return;
  object()->engine().instantiate(t, p, eng::lookRotation(n));
}

// True means the effect can be skipped. `dSquare` is a squared distance, which saves a root: the
// 225 passed below stands for 15 m. Nearer points are never skipped, even out of view, and without
// a camera everything is.
bool WeaponManager::isCameraNotLookingAndIsFartherThan(const glm::vec3& p, float dSquare) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  const eng::Camera* cam = engine ? eng::Camera::main(*engine) : nullptr;
  if (!cam) return true;
  const glm::vec3 d = cam->object()->position() - p;
  if (glm::dot(d, d) < dSquare) return false;
  const glm::vec3 v = cam->worldToViewportPoint(p);
  // The depth test is needed because a point behind the camera can still project inside the 0 to 1
  // range.
  return v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z < 0;
}

eng::Object* WeaponManager::doFX_ExplosionWithCulling(const glm::vec3& p, const glm::vec3& n, const eng::Object* t) {
  if (!t || isCameraNotLookingAndIsFartherThan(p, 225)) return nullptr;
  return doFX_ExplosionInternal(p, n, t);
}

eng::Object* WeaponManager::doFX_ExplosionInternal(const glm::vec3& p, const glm::vec3& n, const eng::Object* t) {
  if (!t) return nullptr;
  eng::Object* fx = eng::ObjectPool::of(object()->engine()).take(t, p, eng::lookRotation(n));
  if (!fx) return nullptr;
  auto* timer = fx->getComponent<DePoolAfterTime>();
  // A reused effect still carries the timer from its first use, so one is added only when missing.
  // Its time has run out by then, hence the fresh value each time.
  if (!timer) timer = fx->addComponent<DePoolAfterTime>();
  timer->timeout = 2;
  return fx;
}
