#pragma once
// Start-up of the multiplayer client: reads the network settings, puts the
// multiplayer service in the place of the core's stand-in and installs the
// core's calls into the two side channels. Call once before a scene loads.

namespace net {

void declareNetServices();

}  // namespace net
