#pragma once
// The vehicle service and its scene: System_Vehicle takes its stand-in's
// place and loads "Additive_VehicleSystem", which holds the VehicleManager
// with the built-in "Jeep1" in slot 0 before the packages' vehicles bind.

#include "core/system.h"

namespace eng {
class Engine;
}

class System_Vehicle : public ISystem {
  ENG_TYPE(System_Vehicle, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Vehicle>& b) { b.staticField("__group", &group); }
  static inline System_Vehicle* singleton = nullptr;
  static constexpr const char* kScene = "Additive_VehicleSystem";

  void Load() override;
  void Unload() override;
};

// Declares System_Vehicle and enters the vehicle components in the type
// registry. Call once at start-up, before a main scene loads.
void declareVehicleServices();

// Gives "Additive_VehicleSystem" its built-in content unless the engine
// already has a scene of that name.
void registerVehicleServiceScenes(eng::Engine& engine);
