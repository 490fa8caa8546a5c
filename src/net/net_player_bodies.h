#pragma once
// Installs the game client's calls that make, destroy and update the bodies
// of the other players of a network match (a character with a NetPlayer each).

namespace net {

void installNetPlayerBodies();

}  // namespace net
