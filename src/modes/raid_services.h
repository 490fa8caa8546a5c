#pragma once
// The supply drops' and raiding boats' services and scenes, and the calls of
// other layers they answer: the referee's airdrop and drop-area registry,
// the player's plane test, bought extras and enemy removal, the base save's
// boat removal and autosave restart, and world preparation's co-op target.

namespace eng {
class Engine;
}

// Declares System_AirDrop and System_EnemyBoatsManager in place of their
// stand-ins, enters their components in the type registry and installs the hooks.
void declareAirDropAndBoatServices();
// Gives "Additive_AirDrop" and "Additive_EnemyBoatsManager" their content.
void registerAirDropAndBoatScenes(eng::Engine& engine);
// Empties every hook installed above (tests).
void uninstallAirDropAndBoatHooks();
