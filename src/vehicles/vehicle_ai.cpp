// The autopilot: start-up (the inert brain and the substitute body), the
// frame (looks, aiming, steering, gun and fire), the sight test with its
// first-hit rule, the team filter on damage, and the wreck on death.
#include "vehicles/vehicle_ai.h"
#include "vehicles/handling.h"

#include "vehicles/vehicle_script_members.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_physics.h"

#include "characters/body/character.h"
#include "core/running_game.h"
#include "core/settings_appliers.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>

void VehicleAI::describe(eng::TypeBuilder<VehicleAI>& b) {
  b.field("team", &VehicleAI::team).field("forcedBeh", &VehicleAI::forcedBeh);
  describeScriptMembers(b);
}

void VehicleAI::onCreate() { vehicleAIs.push_back(this); }

void VehicleAI::onDestroy() { std::erase(vehicleAIs, this); }

void VehicleAI::onStart() {
  eng::Object* o = object();
  v = o->getComponent<Vehicle>();
  vp = o->getComponent<VehiclePhysics>();
  if (VehicleBotHooks::addInertBrain) fakeCharAI = VehicleBotHooks::addInertBrain(*o, *this);
  // The kill feed and the log name the tank that fired (the inert brain draws no nickname).
  if (ICharacterAI* brain = fakeCharAI.get()) {
    const Handling* h = o->getComponent<Handling>();
    brain->nickName = h && !h->handlingName.empty() ? h->handlingName : o->name();
  }
  auto* body = o->addComponent<Character>();
  // The substitute body has no limbs: the hull's own body is no ragdoll part
  // (a respawn would freeze it as one).
  body->ragdollBodies.clear();
  body->myAI = fakeCharAI;
  body->myAIVeh = this;
  body->team = team;
  fakeChar = body;
}

// --- each frame ----------------------------------------------------------------------------------

void VehicleAI::update() {
  Vehicle* veh = v.get();
  VehiclePhysics* phys = vp.get();
  if (!veh || !phys) return;
  if (!veh->isAlive()) {
    phys->controlHorizontal = phys->controlVertical = 0;
    return;
  }
  timeBeforeNextLook -= object()->engine().time().deltaTime;
  if (timeBeforeNextLook < 0) {
    myEyes = object()->position() + glm::vec3(0, kEyeHeight, 0);
    updateLook();
    timeBeforeNextLook = kLookPeriod;
  }
  if (forcedBeh == TankBehaviour::TankForceForwarDRive) phys->controlVertical = kForcedThrottle;
  Character* target = enemy.get();
  if (!target) return;
  rotateTowardsEnemy(true, true);
  // The turret's error is that of the aim before this frame's: a target just
  // chosen waits a frame, or it would be fired at before the turret turns.
  if (target != aimedAt_.get()) {
    aimedAt_ = target;
    return;
  }
  if (std::fabs(veh->lastTurrentDelta) < kGunWithin) veh->moveGunPitchTowards(target->object()->position());
  if (std::fabs(veh->lastTurrentDelta) < kFireWithin) veh->onAttackHeld();
}

float VehicleAI::viewDistance() const {
  if (AutoCameraUpdater::zFarReadOnly > 0) return AutoCameraUpdater::zFarReadOnly;
  if (const eng::Camera* cam = eng::Camera::main(object()->engine())) return cam->farClipPlane;
  return 1000;
}

void VehicleAI::updateLook() {
  float best = viewDistance();
  Character* candidate = nullptr;
  for (Character* och : Character::chars) {
    if (!och || och->team == team || !och->isAlive()) continue;
    // One no nearer than the best so far cannot win: its sight ray is spared.
    if (glm::distance(sightPoint(och), myEyes) >= best) continue;
    if (!canSee(och)) continue;
    if (lastSeeDist < best) {
      candidate = och;
      best = lastSeeDist;
    }
  }
  if (candidate && RunningGame::aiGameMode == AIGameMode::DropOutGame && best > kDropOutRange) candidate = nullptr;
  if (candidate) {
    enemy = candidate;
    timeSinceSeenEnemy = 0;
    lastSeenEnemyPos = candidate->getEyes();
  } else {
    timeSinceSeenEnemy += object()->engine().time().deltaTime * System_Main::gameSpeed;
  }
}

glm::vec3 VehicleAI::sightPoint(const Character* och) {
  const IVehicle* ridden = och->currentVehicle.get();
  return ridden ? ridden->object()->position() + glm::vec3(0, 0.8f, 0) : och->getEyes();
}

bool VehicleAI::shouldAttackOther(const Character* och) const { return och && och->team != team; }

bool VehicleAI::canSee(const Character* och) {
  if (och->isInvisible()) return false;
  const IVehicle* ridden = och->currentVehicle.get();
  lastSeeDelta = sightPoint(och) - myEyes;
  lastSeeDist = glm::length(lastSeeDelta);
  lastSeeDir = lastSeeDist < 0.00001f ? glm::vec3(0.0f) : lastSeeDelta / lastSeeDist;
  ra = {myEyes, lastSeeDir};
  if (lastSeeDist < 0.00001f) return true;  // no ray between them to block
  static const uint32_t kSightLayers = eng::Layers::mask({"Default", "Buildable"});
  const uint32_t mask = VehicleBotHooks::aiCanSeeMask ? VehicleBotHooks::aiCanSeeMask() : kSightLayers;
  // The hits come nearest first and only the first decides: the nearest hit is all it takes.
  eng::RaycastHit first;
  if (!eng::physics(object()->engine()).raycast(ra.origin, ra.direction, &first, lastSeeDist, mask)) return true;
  const eng::Object* hitObject = first.object();
  if (!hitObject) return false;
  if (hitObject == och->object()) return true;
  if (hitObject->layer() != kVehicleLayer) return false;
  const IVehicle* found = hitObject->getComponent<IVehicle>();
  if (!found) found = hitObject->getComponentInChildren<IVehicle>();
  if (!found) found = hitObject->getComponentInParent<IVehicle>();
  return found && found == ridden;
}

float VehicleAI::normalize180(float f) {
  if (f > 180) f -= 360;
  if (f < -180) f += 360;
  return f;
}

void VehicleAI::rotateTowards(const glm::vec3& p, bool rotGun, bool rotBody) {
  Vehicle* veh = v.get();
  VehiclePhysics* phys = vp.get();
  if (!veh || !phys) return;
  const glm::vec3 from = object()->position();
  const glm::vec3 flat = eng::normalizeSafe(glm::vec3(p.x - from.x, 0, p.z - from.z));
  const float angle = glm::degrees(std::atan2(flat.x, flat.z));
  const float yaw = normalize180(object()->eulerAngles().y);
  const float diff = normalize180(angle - yaw);
  const float steer = std::clamp(diff, -1.0f, 1.0f);
  if (rotGun) veh->targetTurretRot = angle;
  phys->controlHorizontal = std::fabs(diff) > kSteerDeadZone && rotBody ? steer : 0.0f;
  const Character* target = enemy.get();
  const float chaseBeyond = target && target->isInVehicle() ? kChaseVehicleBeyond : kChaseBeyond;
  phys->controlVertical = glm::distance(from, p) > chaseBeyond ? 1.0f : 0.0f;
}

void VehicleAI::rotateTowardsEnemy(bool rotGun, bool rotBody) {
  if (const Character* target = enemy.get()) rotateTowards(target->object()->position(), rotGun, rotBody);
}

// --- damage and death ----------------------------------------------------------------------------

bool VehicleAI::applyDamage_offline(Character* other, int dam, ItemType atkWpn) {
  if (other && other->team == team) return false;
  if (Vehicle* veh = v.get()) veh->applyDamage_offline(other, static_cast<float>(dam), atkWpn);
  return false;
}

bool VehicleAI::isAlive() const {
  const Vehicle* veh = v.get();
  return veh && veh->isAlive();
}

void VehicleAI::onVehicleDeath(Character* oh, float dmg, ItemType atkWpn) {
  (void)oh;
  (void)dmg;
  (void)atkWpn;
  eng::Engine& engine = object()->engine();
  if (Character* body = fakeChar.get()) {
    body->setEnabled(false);
    engine.destroy(body);
  }
  if (ICharacterAI* brain = fakeCharAI.get()) {
    brain->setEnabled(false);
    engine.destroy(brain);
  }
  if (Vehicle* veh = v.get()) veh->removeWheelColliders();
  eng::BoxCollider* box = object()->getComponent<eng::BoxCollider>();
  if (box && box->isTrigger()) {
    engine.destroyImmediate(box);
    box = object()->getComponent<eng::BoxCollider>();
  }
  if (box) {
    box->setCenter(box->center() - glm::vec3(0, 0.5f, 0));
    box->setSize(box->size() + glm::vec3(0, 1, 0));
  }
}
