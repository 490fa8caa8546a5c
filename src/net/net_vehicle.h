#pragma once
// NetVehicle: a vehicle that another player drives follows the positions the
// game server reports, in the physics step: kinematic and eased a tenth of the
// way each step, counting the time it has had no driver; a vehicle the local
// player drives keeps its own physics.

#include "engine/math.h"
#include "engine/object.h"

class Vehicle;

namespace net {

class NetVehicle : public eng::Component {
  ENG_TYPE(NetVehicle, eng::Component)

 public:
  eng::Vec3 tgPos{0.0f};
  eng::Quat tgRot{1, 0, 0, 0};
  eng::Handle<Vehicle> veh;
  float timeSinceHasNoDriver = 0;
  bool bDestroyed = false;

  void fixedUpdate() override;
};

}  // namespace net
