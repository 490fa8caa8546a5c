#pragma once
// The world's services of the registry (water, time of day and weather,
// clouds) and the built-in content of their additive scenes.

namespace eng {
class Engine;
}

// Declares System_Water, System_TimeOfDay, System_Weather and System_Clouds in
// the registry's table, in place of the core's stand-ins, and answers the
// settings appliers' questions about the water level and the sky colour;
// also enters the world's small scene components in the type registry.
// Call once at start-up, before a main scene loads.
void declareWorldServices();

// Gives "Additive_Water", "Additive_TimeOfDay" and "Additive_Clouds" their
// built-in content where the engine has none for that name yet: the water
// manager with its two planes and material animator, the sky with its sun and
// cloud dome, and the cloud field with its template; and the generated-island
// map scenes (world/island_map_scene.h).
void registerWorldServiceScenes(eng::Engine& engine);
