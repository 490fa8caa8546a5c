#pragma once
// Connects the settings appliers and the settings service to the engine the
// game runs: the camera applier sets the real camera's clipping and clearing
// and the scene's linear fog, the canvas applier the canvas scaler beside it,
// the quality guard the engine's quality level; the settings service reads
// the device model and the real screen height. The game installs them once at
// start (the water and sky answers come from the world layer).

namespace eng {
class Engine;
}

// Fills the engine's rows of applierHooks and System_Settings' platform
// answers. Hooks given an object act on its engine, the others on the current one.
void installEngineAppliers();

// The content of "Additive_AutoQualityChooser": the self-choosing quality
// object and the guard that switches it off and sets the level from the
// graphics setting.
void registerQualityChooserScene(eng::Engine& engine);
