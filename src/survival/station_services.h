#pragma once
// The survival stations, tools, floating items and life functions as
// services: their component types, System_LifeSystem in place of the
// core's stand-in, the survival parts fitted onto the held tools when the
// weapons load, and the calls through which the items, the characters and
// the network client reach them.

namespace eng {
class Engine;
}

// Declares System_LifeSystem and installs the hooks. Once at start-up.
void declareStationServices();
// "Additive_LifeSystem" and the tool fitting for this engine.
void registerStationServiceScenes(eng::Engine& engine);
