// A tank's turret, gun and shells: the turret turns towards the wanted world
// yaw at its turn rate, the gun pitches towards an aim point within -25..25
// degrees, and a shot leaves the muzzle as a rocket, one a second.
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"

#include "vehicles/vehicle_hooks.h"

#include "characters/body/character_parts.h"
#include "characters/weapons/weapon_manager.h"
#include "core/running_game.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace {

// The angle one step reaches from current towards wanted, at most delta
// degrees, taking the short way round; inside the limit it lands on wanted.
float stepTowards(float current, float wanted, float delta) {
  float d = wanted - current;
  d = std::clamp(d - 360 * std::floor(d / 360), 0.0f, 360.0f);
  if (d > 180) d -= 360;
  if (-delta < d && d < delta) return wanted;
  return std::fabs(d) <= delta ? current + d : current + delta * (d < 0 ? -1.0f : 1.0f);
}

}  // namespace

void Vehicle::setTurretYaw(float ny) {
  targetTurretRot = ny;
  for (int i = 0; i < 4; ++i) rotateTurretTowardsTargetInternal(360);
}

void Vehicle::rotateTurretTowardsTarget() {
  if (curHealth <= 0) return;
  rotateTurretTowardsTargetInternal(object()->engine().time().deltaTime * turretSpeed);
}

void Vehicle::rotateTurretTowardsTargetInternal(float delta) {
  eng::Object* t = turret.get();
  if (!t) return;
  glm::vec3 e = t->localEulerAngles();
  const float current = e.y - 360 * std::floor(e.y / 360);
  const float wanted = targetTurretRot - object()->eulerAngles().y;
  const float next = stepTowards(current, wanted, delta);
  lastTurrentDelta = next - wanted;
  e.y = next;
  t->setLocalEulerAngles(e);
}

void Vehicle::moveGunPitchTowards(const glm::vec3& targetPoint) {
  if (curHealth <= 0) return;
  eng::Object* g = gun.get();
  if (!g) return;
  const eng::Ray muzzle = getMuzzleRay();
  const glm::vec3 to = targetPoint - muzzle.origin;
  const float len = glm::length(to);
  const glm::vec3 dir = len < 0.00001f ? glm::vec3(0.0f) : to / len;
  const float diff = dir.y - muzzle.direction.y;
  // A strongly tilted gun aiming steeply can put the error outside -1..1.
  const float angle = -std::asin(std::clamp(diff, -1.0f, 1.0f)) * 57.29578f;
  const float limit = calcMult(diff) * object()->engine().time().deltaTime * gunSpeed;
  glm::vec3 e = g->localEulerAngles();
  float next = stepTowards(e.x, e.x + angle, limit);
  if (next < -180) next += 360;
  if (next > 180) next -= 360;
  e.x = std::clamp(next, -25.0f, 25.0f);
  g->setLocalEulerAngles(e);
}

eng::Ray Vehicle::getMuzzleRay() const {
  const eng::Object* from = tag_muzzle ? tag_muzzle.get() : object();
  return {from->position(), glm::normalize(from->forward())};
}

void Vehicle::onAttackHeld() {
  if (curHealth <= 0 || reloadTimeLeft > 0) return;
  if (tag_muzzle) {
    if (RunningGame::isNetworkGame() && VehicleNetHooks::onTankShoot) VehicleNetHooks::onTankShoot(*this);
    Character* driver = owner.get();
    // An autopilot's shell is its substitute body's: the kill is the tank's,
    // and its own side's tanks are spared by its team filter.
    Character* shooter = driver ? driver : vehAI ? vehAI->fakeChar.get() : nullptr;
    if (WeaponManager* wm = WeaponManager::Singleton.get())
      wm->doRocketAttack(getMuzzleRay(), shooter, false, ItemType::Tank);
    if (driver)
      if (ICharacterAudio* audio = driver->chrAudio.get()) audio->OnTankShoot(driver->bLocalPlayer);
  }
  reloadTimeLeft = 1;
}

void Vehicle::doNetworkedRocketAttack() {
  if (WeaponManager* wm = WeaponManager::Singleton.get())
    wm->doRocketAttack(getMuzzleRay(), nullptr, false, ItemType::Tank);
}
