#pragma once
// The built-in map "FirstIsland" ("Small Town Island") as a stand-in while its
// authored content is missing: a flat 200 m ground with its top at 20 m under
// the default zone centre, eight spawn points for each of None, Reds and
// Blues, a respawn zone, two parachute zones, an item spawn box, a few cover
// blocks and a navigation mesh over all of it.

namespace eng {
class Engine;
}

// Makes "Additive_FirstIsland" loadable unless the engine already has content of that name.
void registerFirstIslandScene(eng::Engine& engine);
