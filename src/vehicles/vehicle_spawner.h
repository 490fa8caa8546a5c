#pragma once
// A map marker that spawns one vehicle shortly after the scene starts: by
// template name at the marker's place and heading, optionally with a chance,
// a custom health and an autopilot of a team. The front-line waves call its
// spawn again to send more vehicles from the same marker.

#include "vehicles/vehicle_ai.h"

#include "core/game_types.h"

#include "engine/object.h"

#include <string>

class VehicleSpawner : public eng::Component {
  ENG_TYPE(VehicleSpawner, eng::Component)

 public:
  static void describe(eng::TypeBuilder<VehicleSpawner>& b);
  static constexpr float kFirstSpawnDelay = 0.1f, kRetryDelay = 0.25f;

  int networkedSpawnID = 0;
  std::string wantedName = "Tank";
  bool hasChanceToSpawn = false;
  float chanceToSpawn = 1;
  bool hasCustomHealth = false;
  int customHealth = 0;
  bool hasAI = false;
  AITeam team = AITeam::None;
  TankBehaviour forcedBeh = TankBehaviour::DefaultTankBeh;
  bool bAlsoForMultiplayer = false;

  void onCreate() override;
  void onStart() override;
  // Spawns one vehicle now, or retries in 0.25 s while no vehicle manager exists.
  void spawnVehicle();
};
