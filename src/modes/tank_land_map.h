#pragma once
// The built-in map "TankLand" ("Tank Land") as a stand-in while its authored
// content is missing: a 320 m ground with its top at 30 m under the default
// zone centre, the Reds' base in the west, three chained flags of the Blues
// across the middle, each over spawn points it hands to its capturer, and in
// the east a 60 m front line whose spawner sends Blues autopilot tanks, and
// two supply-drop areas ahead of the Reds.

namespace eng {
class Engine;
}

// Makes "Additive_TankLand" loadable unless the engine already has content of that name.
void registerTankLandScene(eng::Engine& engine);
