// The headless drive plan: it writes the physics' controls after the driver
// controller each frame, sums the yaw change (clockwise positive) and
// measures the distance from the first braking frame to the stop; an armed
// vehicle then aims its turret aside and fires three shells.
#include "vehicles/drive_plan.h"

#include "vehicles/jeep_template.h"
#include "vehicles/tank_template.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_camera_free.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "core/scene_play.h"
#include "world/terrain_manager.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"

#include <cmath>

namespace {

// The heading (of 24) whose drive-plan path (40 m straight, a right turn of
// 21 m radius over 35 m, 20 m to stop) stays on the most level dry open
// ground: the summed height steps along it, steep ones counting ten times,
// and a step onto water, off the map or into something in the way as a cliff.
float mostLevelHeading(eng::Engine& engine, const glm::vec3& from) {
  constexpr float kCliff = 1000, kStep = 2.5f, kStraight = 40, kArc = 35, kRadius = 21, kStop = 20, kSteep = 0.5f;
  const float water = System_Water::isWaterEnabled() ? System_Water::getWaterLevel() : -1e9f;
  eng::PhysicsWorld& world = eng::physics(engine);
  float best = 0, bestScore = 1e30f;
  for (int i = 0; i < 24; ++i) {
    const float yaw = 15.0f * static_cast<float>(i);
    const glm::vec3 fwd(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
    const glm::vec3 right(fwd.z, 0, -fwd.x);
    const glm::vec3 turnStart = from + fwd * kStraight, centre = turnStart + right * kRadius;
    const float turned = kArc / kRadius;
    const glm::vec3 turnEnd = centre - right * (kRadius * std::cos(turned)) + fwd * (kRadius * std::sin(turned));
    const glm::vec3 endDir = fwd * std::cos(turned) + right * std::sin(turned);
    float score = 0;
    glm::vec3 last = from;
    for (float d = kStep; d <= kStraight + kArc + kStop; d += kStep) {
      const float a = (d - kStraight) / kRadius;
      const glm::vec3 p = d <= kStraight          ? from + fwd * d
                          : d <= kStraight + kArc ? centre - right * (kRadius * std::cos(a)) + fwd * (kRadius * std::sin(a))
                                                  : turnEnd + endDir * (d - kStraight - kArc);
      eng::RaycastHit hit;
      if (!world.raycast({p.x, from.y + 200, p.z}, {0, -1, 0}, &hit, 400, 1u) || hit.point.y < water) {
        score += kCliff;
        continue;
      }
      const glm::vec3 ground = hit.point;
      // A car-sized box above the ground: crates, trees and rocks in the way.
      for (eng::Collider* c : world.overlapBox(ground + glm::vec3(0, 1.1f, 0), {1.2f, 0.8f, 1.2f}, glm::quat(1, 0, 0, 0), 1u))
        if (!dynamic_cast<eng::TerrainCollider*>(c)) {
          score += kCliff;
          break;
        }
      const float step = std::abs(ground.y - last.y);
      score += step + 10 * std::max(0.0f, step - kSteep);
      last = ground;
    }
    if (score < bestScore) {
      bestScore = score;
      best = yaw;
    }
  }
  return best;
}

}  // namespace

void DrivePlan::lateUpdate() {
  // Things placed with the island join the physics world in its next step:
  // the way ahead is judged after that step, while the vehicle still falls.
  if (!headingChosen_) {
    headingChosen_ = true;
    if (Vehicle* v = object()->getComponent<Vehicle>()) v->setYaw(mostLevelHeading(object()->engine(), ground));
  }
  // A body made this frame starts (and stands up) first: it is seated after.
  if (Character* d = driver.get(); d && d->started()) {
    driver.reset();
    if (Vehicle* v = object()->getComponent<Vehicle>()) {
      d->warpToVehicle(v, 0);
      seated_ = true;
    }
  }
  // The free camera watches the vehicle while the player drives it; once he
  // is out (it sank, he left) his own camera follows him, not the wreck.
  if (seated_)
    if (auto* freeCamera = object()->getComponent<VehicleCameraFree>()) {
      const Vehicle* v = object()->getComponent<Vehicle>();
      const Character* owner = v ? v->owner.get() : nullptr;
      if (!owner || !owner->bLocalPlayer) object()->engine().destroy(freeCamera);
    }
  VehiclePhysics* vp = physics.get();
  if (!drives || !vp) return;
  if (!done_) {
    // The turret looks where the hull goes (the driver's camera would turn it
    // elsewhere), so the turn after the drive is the plan's 90 degrees.
    if (Vehicle* v = object()->getComponent<Vehicle>(); v && v->isArmed()) v->targetTurretRot = object()->eulerAngles().y;
    drive(vp);
  } else if (gunPlan_ && !gunDone_) {
    aimAndFire();
  }
}

void DrivePlan::aimAndFire() {
  Vehicle* v = object()->getComponent<Vehicle>();
  if (!v) return;
  // A turret still catching up with the last of the drive comes onto the hull's heading first.
  if (!gunAligned_) {
    v->targetTurretRot = object()->eulerAngles().y;
    if (v->lastTurrentDelta != 0) return;
    gunAligned_ = true;
    turretWanted_ = object()->eulerAngles().y + kTurretOffset;
    v->targetTurretRot = turretWanted_;
    return;  // the clock starts with the turret's first step towards it
  }
  gunTime_ += object()->engine().time().deltaTime;
  // Written each frame: a driver's camera would aim the turret otherwise.
  v->targetTurretRot = turretWanted_;
  if (onTargetAt_ < 0 && v->lastTurrentDelta == 0) onTargetAt_ = gunTime_;
  if (onTargetAt_ >= 0) {
    const bool ready = v->reloadTimeLeft <= 0;
    v->onAttackHeld();
    if (ready && v->reloadTimeLeft > 0) ++shells_;
    if (shells_ == kShells) {
      gunDone_ = true;
      eng::logInfo("drive plan {}: turret on target after {:.2f} s, {} shells in {:.2f} s", vehicleName, onTargetAt_,
                   kShells, gunTime_ - onTargetAt_);
      return;
    }
  }
  if (gunTime_ >= kGunGiveUp) {
    gunDone_ = true;
    eng::logError("drive plan {}: {} shells out and the turret {} after {:.0f} s", vehicleName, shells_,
                  onTargetAt_ < 0 ? "not on target" : "on target", kGunGiveUp);
  }
}

void DrivePlan::drive(VehiclePhysics* vp) {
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
      if (Vehicle* v = object()->getComponent<Vehicle>(); v && v->isArmed()) gunPlan_ = true;
      return;
    }
    braking_ = true;
    // Full throttle against the motion: it always brakes, also when the car
    // slid round (full reverse would drive it backwards then).
    throttle = vp->GetMoveDirection() == -1 ? 1.0f : -1.0f;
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

std::string vehicleOptionProblem(const std::string& name, const std::string& map) {
  const std::string names = std::string(kJeepName) + ", " + kTankName;
  if (name != kJeepName && name != kTankName) return "--vehicle: no vehicle is called '" + name + "'; the vehicles: " + names;
  if (!Scene_Play::isGeneratedIslandName(map))
    return "--vehicle " + name + ": '" + map + "' is no generated island; a vehicle is put on a RandomIsland-N or " +
           "DoubleIsland-N map (the vehicles: " + names + ")";
  return "";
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
  if (!driver) driver = CharacterFigure::assembleFigureBody(engine, at + glm::vec3(0, 1, 0), true);
  auto* plan = o->addComponent<DrivePlan>();
  plan->vehicleName = name;
  plan->physics = o->getComponent<VehiclePhysics>();
  plan->drives = drivePlan;
  plan->driver = driver;
  plan->ground = terrain->mainPoint->p;
  // With a window the player drives, watched by the free camera.
  if (!drivePlan) o->addComponent<VehicleCameraFree>();
  return true;
}
