// The autopilot's registration in the list of live autopilots.
#include "vehicles/vehicle_ai.h"

#include <algorithm>

void VehicleAI::describe(eng::TypeBuilder<VehicleAI>& b) {
  b.field("team", &VehicleAI::team).field("forcedBeh", &VehicleAI::forcedBeh);
}

void VehicleAI::onCreate() { vehicleAIs.push_back(this); }

void VehicleAI::onDestroy() { std::erase(vehicleAIs, this); }
