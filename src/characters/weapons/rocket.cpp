/*
 * Each update puts the rocket in one of three states: out of time, exploded and counting down, or
 * flying. Flight casts a ray ahead of every move, and a hit leads to doExplosion, which deals the
 * damage and starts the countdown. When that ends, the push is applied and the object returns to
 * the pool, so it must stay out of the pool until then.
 */
#include "characters/weapons/rocket.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/weapons/weapon_manager.h"

#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/remap.h"
#include "script/generic_events.h"
#include "script/svm_object.h"

void Rocket::describe(eng::TypeBuilder<Rocket>& b) {
  b.field("speed", &Rocket::speed);
  b.field("bImmediateExplode", &Rocket::bImmediateExplode);
}

void Rocket::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(myFX, map);
}

void Rocket::hideFx() {
  if (eng::Object* fx = myFX.get()) fx->setActive(false);
}

void Rocket::backToPool() {
  hideFx();
  eng::ObjectPool::of(object()->engine()).giveBack(object());
}

void Rocket::update() {
  // At a game speed near zero the rocket freezes, countdown included.
  if (System_Main::gameSpeed < 0.01f) return;
  eng::Object* o = object();
  const float dt = o->engine().time().deltaTime * System_Main::gameSpeed;
  // 1. Nothing met it in its time.
  if (elapsedTime > 5) {
    // Only flight adds to elapsedTime, so this cannot cut short the countdown of an exploded
    // rocket. At 40 m/s the limit is about 200 m.
    backToPool();
    return;
  }
  // 2. Exploded: the push follows the damage.
  if (dieTime > 0) {
    dieTime -= dt;
    if (dieTime <= 0) {
      // The position is still the hit point that doExplosion stored, so push and damage share a
      // centre.
      if (WeaponManager* table = WeaponManager::Singleton.get())
        table->doExplosion_Interaction(o->position(), owner.get(), false, true, sourceItemType);
      backToPool();
    }
    return;
  }
  // 3. Flying.
  if (bImmediateExplode) {
    doExplosion(o->position());
    return;
  }
  const float step = speed * dt;
  const glm::vec3 forward = o->forward();
  r.direction = eng::normalizeSafe(forward);
  // The ray starts 0.4 m behind and ends 0.4 m past the next position, so successive rays overlap
  // and thin surfaces are not skipped. At 40 m/s and 0.02 s the step is 0.8 m and the ray 1.6 m.
  r.origin = o->position() - 0.4f * forward;
  eng::RaycastHit hit;
  const bool hitSomething =
      eng::physics(o->engine()).raycast(r.origin, r.direction, &hit, step + 0.8f, Character::shootableMaskInteger);
  // The shooter's own colliders do not stop the rocket, which would otherwise burst as it leaves
  // the gun.
  if (!hitSomething || isChildOfOwner(hit.collider)) {
    elapsedTime += dt;
    o->setPosition(o->position() + forward * step);
    return;
  }
  eng::Object* target = hit.object();
  Character* shooter = owner.get();
  if (CharacterModeHooks::explodeBarrel) CharacterModeHooks::explodeBarrel(target, shooter);
  if (auto* listener = target ? target->getComponent<SVM::OnBulletHitListener>() : nullptr)
    listener->onBulletHit(shooter ? shooter->object() : nullptr);
  doExplosion(hit.point);
}

void Rocket::doExplosion(const glm::vec3& hitPoint) {
  WeaponManager* table = WeaponManager::Singleton.get();
  // Drawn 0.1 m back along the ray, so the effect does not sit inside the surface.
  if (table) table->doFX_ExplosionWithCulling(hitPoint - 0.1f * r.direction, eng::kUp, pfb_explosion.get());
  object()->setPosition(hitPoint);
  if (table) table->doExplosion_Interaction(hitPoint, owner.get(), true, false, sourceItemType);
  // Being positive, this switches update from flying to counting down.
  dieTime = 0.2f;
  hideFx();
  if (Character* shooter = owner.get())
    if (ICharacterAudio* audio = shooter->chrAudio.get())
      audio->OnWeaponHit(shooter->bLocalPlayer, ItemType::WP_Bazooka, shooter->curWeapon.get(), hitPoint);
}

bool Rocket::isChildOfOwner(const eng::Collider* c) const { return c && isChildOfOwner_r(c->object()); }

bool Rocket::isChildOfOwner_r(const eng::Object* t) const {
  const Character* shooter = owner.get();
  if (!shooter || !t) return false;
  const eng::Object* mine = shooter->object();
  return t == mine || t->isChildOf(mine);
}

void Rocket::fixBundlesMaterials_r() {
  if (!CharacterContentHooks::fixMaterialsFromObject) return;
  CharacterContentHooks::fixMaterialsFromObject(object());
  // The explosion template is held by its own handle, so it is passed separately.
  if (eng::Object* fx = pfb_explosion.get()) CharacterContentHooks::fixMaterialsFromObject(fx);
}
