#pragma once
// Copies the local player's movement input into the vehicle physics'
// control values while the vehicle has a driver. A vehicle without a driver
// is let go (steering and throttle 0), except one that an autopilot drives:
// its values must reach the physics step.

#include "engine/handle.h"
#include "engine/object.h"

class Vehicle;
class VehiclePhysics;

class PlayerVehicleController : public eng::Component {
  ENG_TYPE(PlayerVehicleController, eng::Component)

 public:
  eng::Handle<VehiclePhysics> _vehicle;
  eng::Handle<Vehicle> _veh;

  void onCreate() override;
  void update() override;
};

// A marker of where a passenger stands (the enemy boats look for it).
class PassengerSpot : public eng::Component {
  ENG_TYPE(PassengerSpot, eng::Component)
};
