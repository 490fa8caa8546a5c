#pragma once
// The built-in world pickups (the project has no item models): one template
// per item type with a built-in entry, weapons included, plus the barrel and
// the floating wooden box. Each is a primitive in its class's colour with a
// box collider, named after its type, and floats when dropped into water.
// They live in "Additive_RaftItems" with the scene's item manager.

#include "engine/handle.h"

#include <vector>

namespace eng {
class Engine;
}

class ItemPickup;

// Made once per engine, on first use.
const std::vector<eng::Handle<ItemPickup>>& builtInPickupTemplates(eng::Engine& engine);

// "Additive_RaftItems": the object "ItemManager" with every built-in template
// registered, and the salt-water spot the player controller moves along the
// sea ahead of the player.
void buildRaftItemsScene(eng::Engine& engine);
