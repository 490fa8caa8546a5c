// The PID controller and the hover body that rides on it.
#include "vehicles/hover_pid.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"

#include <algorithm>

void PID::describe(eng::TypeBuilder<PID>& b) { b.field("P", &PID::P).field("I", &PID::I).field("D", &PID::D); }

// Call once per physics step, since each call advances integral and lastError. With a 0.02 s step,
// set point 1 and position 0.8, a first call gives error 0.2, integral 0.004 and derivative 10.
float PID::UpdateFixed(float setPoint, float position) {
  const float dt = object()->engine().time().fixedDeltaTime;
  const float error = setPoint - position;
  integral += error * dt;
  const float derivative = (error - lastError) / dt;
  lastError = error;
  return P * error + I * integral + D * derivative;
}

void hover2::describe(eng::TypeBuilder<hover2>& b) {
  b.field("Distance", &hover2::Distance).field("forceMulti", &hover2::forceMulti);
}

void hover2::onStart() { rb = object()->getComponent<eng::Rigidbody>(); }

void hover2::fixedUpdate() {
  eng::Object* sensor = Sensor.get();
  PID* pid = Controller.get();
  eng::Rigidbody* body = rb.get();
  if (!sensor || !pid || !body) return;
  eng::RaycastHit hit;
  // Beyond twice the wanted height there is no push, and the controller's state stands still until
  // the ray hits again.
  if (!eng::physics(object()->engine()).raycast(sensor->position(), -sensor->up(), &hit, 2 * Distance))
    return;
  const float out = pid->UpdateFixed(Distance, hit.distance);
  // Negative answers become zero, so the body sinks by other forces alone.
  body->addForce(object()->up() * std::max(out, 0.0f) * forceMulti);
}
