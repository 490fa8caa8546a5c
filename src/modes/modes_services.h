#pragma once
// The game modes' services, components and scenes, and the calls of the
// layers below that they answer (the core's map questions and map loading,
// the body's zone and kill plane, world preparation's mode and respawn, the
// player's team and respawn).

namespace eng {
class Engine;
}

// Declares System_Maps, System_GameZone and System_GameMode_BR in place of
// their stand-ins, enters the mode components in the type registry and
// installs the hooks. Call once at start-up, before a main scene loads.
void declareModesServices();

// Gives "Additive_GameMode_BR", "Additive_GameZone", the summary, airdrop and
// boat scenes their content, and the built-in maps theirs from their files.
void registerModesScenes(eng::Engine& engine);

// Empties every hook the modes installed (tests).
void uninstallModesHooks();
