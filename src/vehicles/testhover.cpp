// The four-corner hover body: corners taken from the box collider in a fixed
// order, each lifted by an acceleration that grows linearly to hoverForce at
// the ground.
#include "vehicles/testhover.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"

// Keeps a box body afloat by treating its four bottom corners separately in each physics step.
// fixedUpdate finds the corners in world space and hands them to ApplyWaterForce, which casts a
// ray and pushes only if it hits something within hoverHeight.
void testhover::describe(eng::TypeBuilder<testhover>& b) {
  b.field("hoverHeight", &testhover::hoverHeight)
      .field("hoverForce", &testhover::hoverForce)
      .field("linearDamping", &testhover::linearDamping)
      .field("angularDamping", &testhover::angularDamping);
}

void testhover::onStart() { rb = object()->getComponent<eng::Rigidbody>(); }

void testhover::fixedUpdate() {
  const eng::BoxCollider* box = object()->getComponent<eng::BoxCollider>();
  eng::Rigidbody* body = rb.get();
  if (!box || !body) return;
  const glm::vec3 c = box->center(), h = box->size() * 0.5f;
  // The bottom face: a box centred at 0 with height 1 gives y = -0.5.
  const float y = c.y - h.y;
  const glm::vec3 corners[] = {
      {c.x + h.x, y, c.z + h.z}, {c.x - h.x, y, c.z - h.z}, {c.x - h.x, y, c.z + h.z}, {c.x + h.x, y, c.z - h.z}};
  for (const glm::vec3& local : corners) ApplyWaterForce(body->object()->transformPoint(local));
}

void testhover::ApplyWaterForce(const glm::vec3& pos) {
  eng::Rigidbody* body = rb.get();
  if (!body) return;
  eng::RaycastHit hit;
  // The ray follows the body's own down direction, while the lift below is along world up. A
  // corner without a hit adds neither lift nor damping.
  if (!eng::physics(object()->engine()).raycast(pos, -object()->up(), &hit, hoverHeight)) return;
  const float dt = object()->engine().time().fixedDeltaTime;
  // With the defaults 65 and 3.5, a hit at 1.75 gives 32.5 and one at 3.5 gives 0.
  const glm::vec3 lift = glm::vec3(0, 1, 0) * hoverForce * (hoverHeight - hit.distance) / hoverHeight;
  body->addForceAtPosition(lift, pos, eng::ForceMode::Acceleration);
  body->addForce(-body->velocity() * linearDamping * dt, eng::ForceMode::VelocityChange);
  body->addTorque(-body->angularVelocity() * angularDamping * dt, eng::ForceMode::VelocityChange);
}
