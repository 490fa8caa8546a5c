/*
 * Keeps a list of the turrets in the world and lets a character aim and fire them. An interaction
 * passes the turret to the local player's body. Aiming then turns two separate parts, one for yaw
 * and one for pitch, and the facing is read back from the gun object. Firing lends the turret's
 * weapon and muzzle to the gunner, whose own attack timer sets the pace.
 */
#include "characters/weapons/turret.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/weapons/weapon.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/remap.h"

#include <algorithm>
#include <cmath>

void Turret::describe(eng::TypeBuilder<Turret>& b) {
  b.field("netTurretID", &Turret::netTurretID);
  b.method("dropToFloor", &Turret::dropToFloor);
  b.method("OnLocalPlayerInteraction", &Turret::OnLocalPlayerInteraction);
}

void Turret::registerTurret() {
  const Turret* self = this;
  // Compared by pointer, so registering twice leaves one entry.
  if (std::none_of(allTurs.begin(), allTurs.end(), [self](const eng::Handle<Turret>& h) { return h.get() == self; }))
    allTurs.emplace_back(this);
}

void Turret::unregisterTurret() {
  const Turret* self = this;
  std::erase_if(allTurs, [self](const eng::Handle<Turret>& h) { return h.get() == self; });
}

// Registered at creation, so findByNetTurretID can return a turret whose onStart has not yet run
// and whose w is still empty.
void Turret::onCreate() { registerTurret(); }

void Turret::onStart() {
  w = getComponent<Weapon>();
  if (!w) eng::logWarning("Turret {} has no Weapon; its gunner cannot fire", object()->name());
  if (CharacterHudHooks::registerInteraction) CharacterHudHooks::registerInteraction(this);
}

void Turret::onDestroy() {
  unregisterTurret();
  if (CharacterHudHooks::unregisterInteraction) CharacterHudHooks::unregisterInteraction(this);
}

void Turret::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  // Only the parts are remapped; w needs none, since onStart looks it up on the turret's own
  // object.
  eng::remapHandle(muzzle, map);
  eng::remapHandle(gunYaw, map);
  eng::remapHandle(gunPitch, map);
  eng::remapHandle(gunReal, map);
}

glm::vec3 Turret::GetInteractionablePosition() const { return object()->position() + glm::vec3(0, 1.5f, 0); }

void Turret::OnLocalPlayerInteraction() {
  IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  Character* ch = pc ? pc->getComponent<Character>() : nullptr;
  if (ch) ch->mountToGun(this);
}

glm::vec3 Turret::getFacinggDir() const {
  const eng::Object* gun = gunReal.get();
  return gun ? gun->right() : object()->right();
}

glm::vec3 Turret::getFacinggDirXZ() const {
  glm::vec3 f = getFacinggDir();
  f.y = 0;
  return eng::normalizeSafe(f);
}

glm::vec3 Turret::getCamBasePosition() const { return object()->position() + glm::vec3(0, 0.5f, 0); }

glm::vec3 Turret::getGunnerPosition() const {
  // One unit behind the gun along its level facing, and 0.1 up. Because the facing is flattened
  // first, tilting the gun does not lift or lower the gunner.
  return object()->position() - getFacinggDirXZ() + glm::vec3(0, 0.1f, 0);
}

void Turret::setYaw(float y) {
  eng::Object* part = gunYaw.get();
  // A NaN or infinite angle is dropped here, before it can reach the part's rotation.
  if (!part || !std::isfinite(y)) return;
  glm::vec3 e = part->eulerAngles();
  e.y = y;
  part->setEulerAngles(e);
}

void Turret::setPitch(float v) {
  // The barrel points along its right (x) axis, so turning about the local z axis is what raises
  // or lowers it.
  if (eng::Object* part = gunPitch.get(); part && std::isfinite(v)) part->setLocalEulerAngles({0, 0, v});
}

namespace {

// One turning step from c toward target, by at most delta degrees, the short way.
float turnToward(float c, float target, float delta) {
  // The difference is brought into -180 to 180. From 350 to 10 it is -340, then 20, so a step of 5
  // gives 355; from 10 to 350 it is 340, then -20, so the step gives 5.
  float d = std::fmod(target - c, 360.0f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  // Within reach the target itself is returned, not c + d: from 350 to 10 with a delta of 30 the
  // result is 10, not 370.
  if (-delta < d && d < delta) return target;
  return std::abs(d) <= delta ? c + d : c + (d < 0 ? -delta : delta);
}

}  // namespace

void Turret::moveYawTo(float y, float delta) {
  eng::Object* part = gunYaw.get();
  if (!part || !std::isfinite(y) || !std::isfinite(delta)) return;
  glm::vec3 e = part->eulerAngles();
  e.y = turnToward(e.y, y, delta);
  part->setEulerAngles(e);
}

void Turret::movePitchTo(float v, float delta) {
  eng::Object* part = gunPitch.get();
  if (!part || !std::isfinite(v) || !std::isfinite(delta)) return;
  part->setLocalEulerAngles({0, 0, turnToward(part->localEulerAngles().z, v, delta)});
}

void Turret::onAttackHeld() {
  Character* gunner = owner.get();
  Weapon* weapon = w.get();
  if (!gunner || !weapon) return;
  // Set on every call, even while the timer still runs, so that doFiring works with the turret's
  // weapon and not the one the gunner carried before.
  gunner->curWeapon = weapon;
  gunner->curWeaponMuzzle = muzzle;
  if (gunner->timeUntilNextAttack <= 0) gunner->doFiring();
}

Turret* Turret::findByNetTurretID(int turretID) {
  // Dead entries are removed on the way. The index moves on only past a kept entry, because
  // erasing shifts the next one into the same place.
  for (size_t i = 0; i < allTurs.size();) {
    Turret* t = allTurs[i].get();
    if (!t || t->isDestroyed()) {
      allTurs.erase(allTurs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (t->netTurretID == turretID) return t;
    ++i;
  }
  return nullptr;
}

void Turret::dropToFloor() {
  eng::Object* o = object();
  eng::RaycastHit hit;
  if (eng::physics(o->engine()).raycast(o->position(), {0, -1, 0}, &hit, 1, 1u << 0)) o->setPosition(hit.point);
}
