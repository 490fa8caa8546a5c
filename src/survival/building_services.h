#pragma once
// The building and construction services and their scenes: System_Building
// and System_Constructing take the core's stand-ins' places, the building
// components enter the type registry, and the world's start floor and link
// refresh, the inventory's HUD refresh and construction costs, and the
// body's ladder test are answered from here.

namespace eng {
class Engine;
}

// Called by declareSurvivalServices.
void declareBuildingServices();
// Gives "Additive_BuildingSystem" and "Additive_ConstructingSystem" their
// built-in content where the engine has none for that name yet.
void registerBuildingServiceScenes(eng::Engine& engine);
