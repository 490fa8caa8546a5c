// The acceleration test car's physics step (speed cap, motor) and its frame
// (keys, the 1 to 100 km/h clock, which starts only after the game's first
// second so a car rolling at load does not count).
#include "vehicles/test_veh_physics.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

void TestVehPhysics::onCreate() { rb = object()->getComponent<eng::Rigidbody>(); }

float TestVehPhysics::GetSpeedKmh() const {
  const eng::Rigidbody* body = rb.get();
  return body ? glm::length(body->velocity()) * 3.6f : 0.0f;
}

void TestVehPhysics::fixedUpdate() {
  if (eng::Rigidbody* body = rb.get()) {
    const glm::vec3 v = body->velocity();
    if (glm::length(v) > kMaxSpeed) body->setVelocity(glm::normalize(v) * kMaxSpeed);
  }
  for (const auto& w : wheels)
    if (eng::WheelCollider* wc = w.get()) wc->motorTorque = controlVertical * kMotorTorque;
}

void TestVehPhysics::update() {
  eng::Engine& engine = object()->engine();
  const eng::Input& in = eng::Input::of(engine);
  auto held = [&](eng::KeyCode k) { return in.key(k) ? 1.0f : 0.0f; };
  controlVertical = held(eng::KeyCode::W) - held(eng::KeyCode::S);
  controlHorizontal = held(eng::KeyCode::D) - held(eng::KeyCode::A);
  const float s = GetSpeedKmh();
  const float now = static_cast<float>(engine.time().time);
  if (s > 0.5f && time_1to100start == 0 && now > 1) time_1to100start = now;
  if (s >= 100 && time_1to100finish == 0) {
    time_1to100finish = now;
    eng::logInfo("1 to 100 kmh: {}", time_1to100finish - time_1to100start);
  }
}
