#pragma once
// The game's layers up to the modes, installed in the order the game runs
// them: an offline game needs nothing else. The full game adds the network
// and content between the two steps; the match benchmarks run them alone.

namespace eng {
class Engine;
}

// The input side of the user interface, the local player's controller, the
// engine's setting appliers, then every layer's services up to the modes.
void declareLayersUpToModes();

// The scenes of every layer up to the modes, with the built-in characters.
void registerScenesUpToModes(eng::Engine& engine);
