#pragma once
// Installs the UDP game client: fills the calls other layers make into it
// and its own calls into the game (the hooks of game_client_hooks.h and the
// network rows of the other layers' hook tables). Called by declareNetServices.

namespace net {

void installGameClient();

// Its parts, one concept a file: the local player (local_player_calls.cpp)
// and the server's things in the world (world_things_calls.cpp).
void installLocalPlayerCalls();
void installWorldThingsCalls();

}  // namespace net
