// The headless drive plan: it writes the physics' controls after the driver
// controller each frame, sums the yaw change (clockwise positive) and
// measures the distance from the first braking frame to the stop.
#include "vehicles/drive_plan.h"

#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"

#include <cmath>

void DrivePlan::lateUpdate() {
  VehiclePhysics* vp = physics.get();
  if (done_ || !vp) return;
  time_ += object()->engine().time().deltaTime;
  const float kmh = vp->GetSpeedKmh();
  if (kmh > topKmh_) {
    topKmh_ = kmh;
    topGear_ = vp->currentGear;
  }
  const float yaw = object()->eulerAngles().y;
  if (hasYaw_) turned_ += eng::deltaAngle(lastYaw_, yaw);
  lastYaw_ = yaw;
  hasYaw_ = true;
  const glm::vec3 pos = object()->position();
  if (braking_) brakeDist_ += glm::length(pos - lastPos_);
  lastPos_ = pos;

  float throttle = 0, steer = 0;
  if (time_ >= kSteerEnd) {
    if (braking_ && kmh < kStoppedKmh) {
      done_ = true;
      vp->controlVertical = vp->controlHorizontal = 0;
      eng::logInfo("drive plan {}: top speed {:.1f} km/h in gear {}, turned {:.1f} deg, stopped {:.1f} m after braking",
                   vehicleName, topKmh_, topGear_, turned_, brakeDist_);
      return;
    }
    braking_ = true;
    throttle = -1;
  } else if (time_ >= kIdleEnd) {
    throttle = 1;
    if (time_ >= kThrottleEnd) steer = 1;
  }
  if (time_ >= kGiveUp) {
    done_ = true;
    vp->controlVertical = vp->controlHorizontal = 0;
    eng::logError("drive plan {}: still moving at {:.1f} km/h {:.0f} s after the spawn", vehicleName, kmh, kGiveUp);
    return;
  }
  vp->controlVertical = throttle;
  vp->controlHorizontal = steer;
}

bool spawnVehicleForOption(eng::Engine& engine, const std::string& name, bool drivePlan) {
  VehicleManager* manager = VehicleManager::Singleton;
  if (!manager) {
    eng::logError("--vehicle {}: the vehicle service is not loaded", name);
    return false;
  }
  if (!manager->findVeheicleDefForName(name)) {
    eng::logError("--vehicle {}: no vehicle of that name", name);
    return false;
  }
  const TerrainManager* terrain = engine.findObjectOfType<TerrainManager>();
  if (!terrain || !terrain->mainPoint) {
    eng::logError("--vehicle {}: the island has no main point to put it on", name);
    return false;
  }
  const glm::vec3 at = terrain->mainPoint->p + glm::vec3(0, 2, 0);
  eng::Object* o = manager->spawnVehicle(name, at, glm::vec3(0.0f));
  Vehicle* v = o ? o->getComponent<Vehicle>() : nullptr;
  if (!v) {
    eng::logError("--vehicle {}: the vehicle could not be made", name);
    return false;
  }
  Character* driver = nullptr;
  for (Character* c : Character::chars)
    if (c && c->bLocalPlayer) driver = c;
  // Until the game modes place the local player, a built-in figure stands in.
  if (!driver) driver = CharacterFigure::assembleFigureBody(engine, at + glm::vec3(3, 0, 0), true);
  if (driver) driver->warpToVehicle(v, 0);
  if (drivePlan) {
    auto* plan = o->addComponent<DrivePlan>();
    plan->vehicleName = name;
    plan->physics = o->getComponent<VehiclePhysics>();
  }
  return true;
}
