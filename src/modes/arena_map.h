#pragma once
// The built-in map "Arena" ("Small Arena") as a stand-in while its authored
// content is missing: a walled 60 m ground with its top at 30 m under the
// default zone centre, a gate in the middle of each wall and behind each
// gate a closed room whose box holds three bot markers facing the gate.

namespace eng {
class Engine;
}

// Makes "Additive_Arena" loadable unless the engine already has content of that name.
void registerArenaScene(eng::Engine& engine);
