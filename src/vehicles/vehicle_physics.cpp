// The vehicle's physics step in its fixed order: network hold, engine (gear,
// drive power, speed cap), pedals, anti-flip, down force, steering angle,
// then per wheel steer, motor, brake and side force. Values live in the
// component; the step allocates nothing.
#include "vehicles/vehicle_physics.h"

#include "vehicles/vehicle_script_members.h"
#include "vehicles/handling.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"

#include "characters/body/character.h"
#include "core/deep_child.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Radius in metres, before the height scale, for a wheel without a usable mesh.
constexpr float kDefaultWheelRadius = 0.4f;

}  // namespace

void VehiclePhysics::describe(eng::TypeBuilder<VehiclePhysics>& b) {
  b.field("controlHorizontal", &VehiclePhysics::controlHorizontal)
      .field("controlVertical", &VehiclePhysics::controlVertical)
      .field("controlHandbrake", &VehiclePhysics::controlHandbrake)
      .field("currentGear", &VehiclePhysics::currentGear)
      .field("steerAngle", &VehiclePhysics::steerAngle)
      .method("UpdateValues", &VehiclePhysics::UpdateValues);
  describeScriptMembers(b);
}

// --- set-up --------------------------------------------------------------------------------------

void VehiclePhysics::InitializePhysics(Vehicle& veh, Handling* handling) {
  vehicle = &veh;
  // A body already on the object is reused, so a template may bring its own.
  eng::Rigidbody* body = object()->getComponent<eng::Rigidbody>();
  if (!body) body = object()->addComponent<eng::Rigidbody>();
  rb = body;
  handlingData = handling;
  // Must follow the three assignments above, because UpdateValues returns without doing anything
  // while one of them is empty.
  UpdateValues();
}

// Applies the handling record to the body and wheels. It can be called again after the record
// changes: values are set outright, not added to what was there.
void VehiclePhysics::UpdateValues() {
  Handling* h = handlingData.get();
  Vehicle* veh = vehicle.get();
  eng::Rigidbody* body = rb.get();
  if (!h || !veh || !body) return;
  h->sanitize();
  chain_left = TransformDeepChildExtension::FindDeepChild(object(), "left_chain");
  chain_right = TransformDeepChildExtension::FindDeepChild(object(), "right_chai");
  bIsTank = h->bIsTank;

  // The record stores drag one higher than the body uses: 1.05 becomes 0.05.
  body->setDrag(h->drag - 1);
  body->setMass(h->mass);
  body->setCenterOfMass(h->centreOfMass);
  const glm::vec3 scale = h->inertiaTensorScale * h->driveInertia;
  if (scale != glm::vec3(1.0f)) {
    // The reset brings back the unscaled tensor before scaling; without it, repeated calls would
    // multiply the scale in again, so a factor of 2 would become 4 on the second call.
    body->resetInertiaTensor();
    body->setInertiaTensor(body->inertiaTensor() * scale);
  }
  body->setAngularDrag(h->angularDrag);

  const eng::WheelFrictionCurve curve{0.18f, 1, 49.99762f, 0.1564344f, 1};
  for (VehicleWheel& w : veh->wheels) {
    eng::WheelCollider* wc = w.collider.get();
    if (!wc) continue;
    wc->mass = h->wheelMass;
    wc->wheelDampingRate = ConstWheelDampingRate;
    wc->suspensionDistance = h->suspensionDistance;
    wc->forceAppPointDistance = 0;
    wc->center = {0, h->wheelDistance, 0};
    float halfHeight = 0;
    if (eng::Object* rw = w.renderWheel.get()) {
      // The wheel's axle runs along x, so x takes the width and y and z share the height scale,
      // which keeps the wheel round.
      rw->setLocalScale({h->wheelWidthScale, h->wheelHeightScale, h->wheelHeightScale});
      if (const auto* mf = rw->getComponent<eng::MeshFilter>(); mf && mf->sharedMesh())
        halfHeight = mf->sharedMesh()->bounds().extents.y;
    }
    if (halfHeight > 0) {
      // The mesh bounds do not include the object's scale, so it is applied here: a half height of
      // 0.35 with scale 1.2 gives a radius of 0.42.
      wc->radius = halfHeight * h->wheelHeightScale;
    } else {
      eng::logWarning("Vehicle {}: wheel {} has no visible wheel mesh; radius {} m", object()->name(),
                      wc->object()->name(), kDefaultWheelRadius);
      wc->radius = kDefaultWheelRadius * h->wheelHeightScale;
    }
    // The bias shifts the spring's target position only: with 0.4, front wheels get 0.6 of it and
    // the others 0.4, while spring and damper are the same on each wheel.
    const float bias = w.IsFront() ? 1 - h->suspensionBias : h->suspensionBias;
    wc->suspensionSpring = {h->suspensionSpring, h->suspensionDamper, bias * h->suspensionTargetPosition};
    wc->forwardFriction = curve;
    wc->sidewaysFriction = curve;
  }
}

// --- queries -------------------------------------------------------------------------------------

float VehiclePhysics::GetSpeedKmh() const {
  const eng::Rigidbody* body = rb.get();
  // Metres per second times 3.6: 10 m/s is 36 km/h. Vertical speed counts too, so a falling
  // vehicle has speed here.
  return body ? glm::length(body->velocity()) * 3.6f : 0.0f;
}

float VehiclePhysics::GetHorizontalSpeedKmh() const {
  const eng::Rigidbody* body = rb.get();
  if (!body) return 0;
  const glm::vec3 v = body->velocity();
  return glm::length(glm::vec2(v.x, v.z)) * 3.6f;
}

int VehiclePhysics::GetMoveDirection() const {
  const eng::Rigidbody* body = rb.get();
  if (!body) return 0;
  // Only the speed along the nose counts, so a pure sideways slide gives 0. Below 0.1 m/s the
  // vehicle is taken as standing, which lets the pedals choose either direction.
  const float d = glm::dot(body->velocity(), object()->forward());
  if (std::abs(d) < 0.1f) return 0;
  return d > 0 ? 1 : -1;
}

bool VehiclePhysics::ShouldSteer(const VehicleWheel& wheel) { return wheel.IsFront(); }

// --- the physics step ----------------------------------------------------------------------------

void VehiclePhysics::fixedUpdate() { step(object()->engine().time().fixedDeltaTime); }

void VehiclePhysics::step(float dt) {
  eng::Rigidbody* body = rb.get();
  Vehicle* veh = vehicle.get();
  // The helpers below use body and record without checks of their own and rely on this test.
  if (!body || !veh || !handlingData) return;
  if (netHold(dt)) return;
  // Gear power and pedals must be ready before the wheel loop, which turns them into torques.
  ProcessEngine();
  ProcessTranssmision();

  const eng::Object& o = *object();
  const glm::vec3 up = o.up();
  // Tilt is 0 upright, 1 on the side and 2 on the roof; 0.5 is a lean of 60 degrees. On its side
  // with forward throttle, the vehicle gets a forward push of 8000 and 500 more down force.
  const float tilt = 1 - glm::dot(up, glm::vec3(0, 1, 0));
  float extraDown = 0;
  if (tilt > 0.5f && pedalThrottle > 0) {
    body->addForce(o.forward() * tilt * 8000.0f);
    extraDown = tilt * 500;
  }
  const Handling& h = *handlingData;
  // Acts along the vehicle's own down axis, not the world's, and grows with speed: 20 m/s with
  // downForce 50 gives 1000.
  body->addForce(-up * (glm::length(body->velocity()) * h.downForce + extraDown));

  const float kmh = GetSpeedKmh();
  if (kmh <= ConstMaxLowSpeed || controlHandbrake > 0) {
    steerAngle = h.steeringLock;
  } else {
    // The angle shrinks from the lock towards 10 degrees, reached at about 133 km/h. With a lock
    // of 40 at 100 km/h, t is 0.75 and the result is 40 - 0.75 * 30 = 17.5.
    const float lock = std::min(h.steeringLock, 90.0f);
    const float t = std::clamp(kmh / 200 * 1.5f, 0.0f, 1.0f);
    steerAngle = lock + t * eng::deltaAngle(lock, 10);
  }

  for (VehicleWheel& w : veh->wheels) {
    if (!w.collider) continue;
    ProcessWheelSteer(w);
    ProcessWheelMotor(w);
    ProcessWheelBrake(w);
    ProcessWheelTraction(w, dt);
  }
}

bool VehiclePhysics::netHold(float dt) {
  if (!RunningGame::isNetworkGame()) return false;
  eng::Rigidbody* body = rb.get();
  const float p = VehicleNetHooks::estimateDownloadProgress ? VehicleNetHooks::estimateDownloadProgress() : 1.0f;
  if (p > 0.99f) {
    // The countdown starts once loading is done and is set back to 5 seconds by any step that
    // still finds a download running. It starts at 5, so a network vehicle is held at first even
    // when nothing loads.
    netFreezeTimeLeft -= dt;
    if (netFreezeTimeLeft <= 0) {
      body->setKinematic(false);
      return false;
    }
  } else {
    netFreezeTimeLeft = 5;
  }
  // Speeds are cleared so that the body is at rest when the hold ends. Returning true makes the
  // caller skip the rest of the step.
  body->setVelocity(glm::vec3(0.0f));
  body->setAngularVelocity(glm::vec3(0.0f));
  body->setKinematic(true);
  return true;
}

void VehiclePhysics::ProcessEngine() {
  const Handling& h = *handlingData;
  // Width of one gear in km/h. With switch point 0.8, top speed 120 and 4 gears it is 24, so 50
  // km/h gives floor(2.08) + 1 = gear 3. From 96 km/h on, the minimum keeps gear 4.
  const float band = h.gearSwitchPoint * h.maxVelocity / static_cast<float>(h.gears);
  const int gear = std::min(h.gears, static_cast<int>(std::floor(GetSpeedKmh() / band)) + 1);
  lastGear = currentGear = gear;
  // Higher gears pull less: gear 3 has a third of the power of gear 1.
  currentAccelPower = h.driveForce * 100 / static_cast<float>(gear);
  eng::Rigidbody& body = *rb;
  const glm::vec3 v = body.velocity();
  const float cap = h.maxVelocity / 3.6f;
  const float speed = glm::length(v);
  // Scaling the whole vector limits the speed but keeps its direction.
  if (speed > cap) body.setVelocity(v * (cap / speed));
}

void VehiclePhysics::ProcessTranssmision() {
  pedalThrottle = pedalBrake = 0;
  const float v = controlVertical;
  const int d = GetMoveDirection();
  // Input against the current motion brakes, otherwise it drives: 0.8 while rolling backward is
  // brake 0.8, and -0.5 at a standstill is throttle -0.5, which is reverse. The brake value itself
  // is not negative.
  if (v > 0) {
    if (d == -1) pedalBrake = v;
    else pedalThrottle = v;
  } else if (v < 0) {
    if (d == 1) pedalBrake = -v;
    else pedalThrottle = v;
  }
}

void VehiclePhysics::ProcessWheelSteer(VehicleWheel& w) {
  if (!ShouldSteer(w)) return;
  // The two front wheels turn by different angles: at steerAngle 40 and input 1 the left aims for
  // 24 and the right for 40, and negative input swaps them.
  float factor = 1;
  if ((w.alignment == WheelAlignment::LeftFront && controlHorizontal > 0) ||
      (w.alignment == WheelAlignment::RightFront && controlHorizontal <= 0))
    factor = 0.6f;
  const float target = factor * steerAngle * controlHorizontal;
  eng::WheelCollider& wc = *w.collider;
  // Closes a share of the gap per physics step, a tenth by default, so about 65 percent is covered
  // after ten steps. The clamp keeps it from overshooting.
  wc.steerAngle += (target - wc.steerAngle) * std::clamp(lerpSpeed, 0.0f, 1.0f);
}

void VehiclePhysics::ProcessWheelMotor(VehicleWheel& w) {
  if (pedalBrake > 0 || controlHandbrake > 0) return;
  const float bias = handlingData->driveBias;
  // Front wheels take driveBias and the others the remainder; a negative throttle gives negative
  // torque and drives backward.
  w.collider->motorTorque = pedalThrottle * (w.IsFront() ? bias : 1 - bias) * currentAccelPower;
}

void VehiclePhysics::ProcessWheelBrake(VehicleWheel& w) {
  eng::WheelCollider& wc = *w.collider;
  const Handling& h = *handlingData;
  if (pedalBrake > 0 || controlHandbrake > 0) {
    const float share = w.IsFront() ? h.brakeBias : 1 - h.brakeBias;
    // The pedal brakes front and rear by their shares, while the handbrake adds up to 10000 on
    // rear wheels alone. With the handbrake only, pedalBrake is 0 and the front wheels get no
    // brake torque.
    wc.brakeTorque = h.brakeForce * pedalBrake * share * 20000 + (w.IsRear() ? controlHandbrake * 10000 : 0.0f);
  } else if (pedalThrottle == 0 && pedalBrake == 0) {
    wc.brakeTorque = 2000;  // rolls to a stop without input
  } else {
    wc.brakeTorque = 0;
  }
}

void VehiclePhysics::ProcessWheelTraction(VehicleWheel& w, float dt) {
  if (!w.IsRear()) return;
  eng::Rigidbody& body = *rb;
  eng::Object& o = *object();
  // The force acts at the wheel's x and z but at the height of the vehicle's origin. Without a
  // visible wheel it acts at the origin itself.
  glm::vec3 at = o.position();
  if (const eng::Object* rw = w.renderWheel.get()) {
    const glm::vec3 p = rw->position();
    at.x = p.x;
    at.z = p.z;
  }
  const float kmh = GetSpeedKmh();
  if (controlHandbrake > 0) {
    const float spin = body.angularVelocity().y;
    // The sign of the yaw rate picks the side of the push, and below 0.1 there is none. At 50 km/h
    // with full handbrake and power 500, a positive spin gives -2500 along the right axis per rear
    // wheel.
    const float s = std::abs(spin) < 0.1f ? 0.0f : (spin >= 0 ? 1.0f : -1.0f);
    body.addForceAtPosition(o.right() * (handbrakePower * -10) * s * (kmh / 100) * controlHandbrake, at);
  } else if (handlingData->bIsTank && kmh < 10) {
    if (std::abs(controlHorizontal) > 0.01f) {
      // A slow tank is turned directly by its yaw instead of by a side force. This runs once per
      // rear wheel, so two of them at full input turn it 1 degree per physics step.
      glm::vec3 e = o.eulerAngles();
      e.y += controlHorizontal * 0.5f;
      lowSpeedTankRot = e;
      o.setEulerAngles(e);
      traveled += controlHorizontal * dt * 45;
    }
  } else {
    body.addForceAtPosition(o.right() * (handlingData->steerForce * -10) * controlHorizontal, at);
  }
}

// --- each frame: the visible wheels --------------------------------------------------------------

void VehiclePhysics::update() { updateWheelVisuals(object()->engine().time().deltaTime); }

void VehiclePhysics::updateWheelVisuals(float dt) {
  Vehicle* veh = vehicle.get();
  if (!veh) return;
  // The first wheel stands for the whole vehicle. The sum is later read as degrees, and turning a
  // slow tank on the spot adds to it too, so its wheels move then as well.
  if (!veh->wheels.empty())
    if (const eng::WheelCollider* first = veh->wheels.front().collider.get()) traveled += first->rpm() * dt;
  glm::quat tread(1, 0, 0, 0);
  for (VehicleWheel& w : veh->wheels) {
    eng::Object* rw = w.renderWheel.get();
    const eng::WheelCollider* wc = w.collider.get();
    if (!rw || !wc) continue;
    if (w.IsRear() && controlHandbrake > 0) continue;  // locked wheels keep their pose
    glm::vec3 pos;
    glm::quat rot;
    wc->getWorldPose(pos, rot);
    if (bIsTank) {
      rw->setPosition(pos);
      // Tank wheels take only their position from the collider; they share one roll angle, which
      // the chain links below reuse.
      tread = glm::angleAxis(glm::radians(traveled), glm::vec3(1, 0, 0));
      rw->setLocalRotation(tread);
    } else {
      // One model serves both sides: the left one is turned round.
      if (w.IsLeftHand()) rot = rot * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
      rw->setPositionAndRotation(pos, rot);
    }
  }
  for (eng::Object* chain : {chain_left.get(), chain_right.get()}) {
    if (!chain) continue;
    // Only direct children without children of their own are turned; on a vehicle that is not a
    // tank, tread is still the identity and resets them.
    for (eng::Object* c : chain->children())
      if (c->childCount() == 0) c->setLocalRotation(tread);
  }
}
