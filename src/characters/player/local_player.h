#pragma once
// The local player for the rest of the game: the stand-in spawn that puts the
// built-in figure on a prepared island until the game modes spawn the player,
// the calls of the layers below that reach the player (the world's terrain
// check, the debug warp, the script scene's player object and camera), and
// the one-line description that ends a run.

#include <string>

namespace eng {
class Engine;
}
class Character;

// Fills the lower layers' calls to the local player (at start-up).
void installLocalPlayer();

// Outside the menu, offline or in a network match, when there is no local
// player: the built-in figure as the local player "LocalPlayer", 2 m above
// the island's main reachable point, stood up on the ground. Null when none
// was made.
Character* spawnLocalPlayerStandIn(eng::Engine& engine);

// "Local player: position (X, Y, Z), camera yaw A, pitch P, health H, active
// slot S", or "Local player: none".
std::string describeLocalPlayer();
// What the local player stands on: "Local player footing: on 'Ground' D m
// below the feet" (the ground within half a metre), "in the air, 'Ground' D
// m below the feet" or "no ground below the feet", then ", H m above the
// water" (or "under the water", or ", no water"); "Local player footing: none".
std::string describeLocalPlayerFooting();
