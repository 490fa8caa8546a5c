#pragma once
// The base saves as a service: its class declared and its calls from the
// core, the world and the user interface installed, and its scenes.

namespace eng {
class Engine;
}

// Declares System_DataSystem and installs the calls into the saves and the
// base windows. Called by declareSurvivalServices.
void declareBaseSaveServices();
// "Additive_DataSystem" and the base windows' content, which the main
// menu's scene gets as well.
void registerBaseSaveScenes(eng::Engine& engine);
