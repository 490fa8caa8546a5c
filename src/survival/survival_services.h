#pragma once
// The survival items' services and their scenes: the item table, crafting,
// the inventory and gold take the core's stand-ins' places; the scene of
// the world pickups ("Additive_RaftItems") and the gold window get their
// built-in content; the world's starter items and the core's bonus-base
// gold are served from here.

namespace eng {
class Engine;
}

// Declares System_Items, System_Crafting, System_Inventory and System_Gold in
// the registry's table, enters the survival components in the type
// registry and installs the calls that the core and the world make into
// the survival items. Call once at start-up, before a main scene loads.
void declareSurvivalServices();

// Gives "Additive_RaftItems" and "Additive_UIGold" their built-in content
// where the engine has none for that name yet.
void registerSurvivalServiceScenes(eng::Engine& engine);
