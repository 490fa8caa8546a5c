/*
 * Each callback acts on one hit alone, so a platform touch followed by another touch detaches the
 * body again.
 */
#include "characters/body/controller_contacts.h"

#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

void CharacterPlatformsSupport::onControllerColliderHit(const eng::ControllerHit& hit) {
  eng::Object* o = object();
  if (hit.object && hit.object->compareTag("Platform")) {
    if (o->parent() != hit.object) o->setParent(hit.object);
  } else if (o->parent()) {
    o->setParent(nullptr);
  }
}

void CharacterPushing::onControllerColliderHit(const eng::ControllerHit& hit) {
  eng::Rigidbody* rb = hit.rigidbody;
  if (!rb || rb->isKinematic() || !hit.collider) return;
  constexpr int kPushableLayer = 24;
  if (hit.collider->object()->layer() == kPushableLayer) {
    // A moveDirection.y of -0.5 leaves the body alone, while -0.1 still pushes it.
    if (hit.moveDirection.y < -0.3f) return;
    // This replaces the old velocity, vertical part included.
    rb->setVelocity({hit.moveDirection.x * pushPower, 0, hit.moveDirection.z * pushPower});
  } else if (rb->object()->getComponent<eng::HingeJoint>()) {
    rb->setVelocity(rb->velocity() + hit.controller->velocity());
  }
}
