#pragma once
// A hinged body part (a door, a bonnet) that tears off: its hinge becomes
// breakable at 1500 N one second after start (so the part holds while the
// vehicle settles), and once it breaks the part falls freely in the world.
// The part's own collider stays off.

#include "engine/object.h"
#include "engine/physics/joints.h"

class VehicleBreakableJoint : public eng::Component, public eng::JointBreakHandler {
  ENG_TYPE(VehicleBreakableJoint, eng::Component)

 public:
  static void describe(eng::TypeBuilder<VehicleBreakableJoint>& b);
  static constexpr float kBreakForce = 1500, kEnableDelay = 1;

  void onStart() override;
  void EnableBreaking();
  void onJointBreak(float breakForce) override;
};
