#pragma once
// The autopilot of a driverless vehicle (in practice a tank placed by a
// spawn marker): its team and forced behaviour, and the list of every live
// autopilot. It drives, aims and fires on its own.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

enum class TankBehaviour : int { DefaultTankBeh = 0, TankForceForwarDRive = 1 };

class VehicleAI : public eng::Component {
  ENG_TYPE(VehicleAI, eng::Component)

 public:
  static void describe(eng::TypeBuilder<VehicleAI>& b);

  AITeam team = AITeam::None;
  static inline std::vector<VehicleAI*> vehicleAIs;
  TankBehaviour forcedBeh = TankBehaviour::DefaultTankBeh;

  void onCreate() override;
  void onDestroy() override;
};
