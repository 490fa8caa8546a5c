#pragma once
// The built-in content of the generated-island maps: every scene whose name
// begins "Additive_RandomIsland" or "Additive_DoubleIsland" holds the terrain
// manager with its textures and object templates, the "NavBlocker" that
// world preparation hides, the terrain-events handler and a camera over the
// island's centre that the streamer lays the disk of cells around.

#include "core/game_types.h"

#include <functional>

namespace eng {
class Engine;
class Object;
}  // namespace eng

// The game modes give the spawn-marker templates ("SpawnPoint",
// "SpawnPoint_Red", "SpawnPoint_Blue") their SpawnPoint of the side None,
// Reds or Blues when the templates are made; empty: plain markers.
struct IslandMapHooks {
  static inline std::function<void(eng::Object* markerTemplate, AITeam team)> addSpawnPoint;
};

// Registers the two scene families with the engine, and the table's bare
// "RandomIsland", "RandomIsland_Q3M" and "DoubleIsland" as scenes of the build.
void registerIslandMapScenes(eng::Engine& engine);

// Fills a scene being built with the island's content; double islands get
// bDoubleIsland. Returns the terrain manager's object.
eng::Object* buildIslandMapScene(eng::Engine& engine, bool doubleIsland);
