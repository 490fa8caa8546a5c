// The breakable part's start (the timer, the collider off) and its break:
// the notice goes to the debug log and the game log, and the part leaves its
// vehicle keeping its world pose.
#include "vehicles/vehicle_breakable_joint.h"

#include "core/core.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

#include <fmt/format.h>

void VehicleBreakableJoint::describe(eng::TypeBuilder<VehicleBreakableJoint>& b) {
  b.method("EnableBreaking", &VehicleBreakableJoint::EnableBreaking);
}

void VehicleBreakableJoint::onStart() {
  invoke("EnableBreaking", kEnableDelay);
  if (eng::Collider* c = object()->getComponent<eng::Collider>()) c->setEnabled(false);
}

void VehicleBreakableJoint::EnableBreaking() {
  if (eng::HingeJoint* hinge = object()->getComponent<eng::HingeJoint>()) hinge->setBreakForce(kBreakForce);
}

void VehicleBreakableJoint::onJointBreak(float breakForce) {
  const std::string text = fmt::format("OnJointBreak: Force {} on obj {}!", breakForce, object()->name());
  Core::DebugLog(text);
  eng::logInfo("{}", text);
  object()->setParent(nullptr, true);
}
