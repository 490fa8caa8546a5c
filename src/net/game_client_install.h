#pragma once
// Installs the UDP game client: fills the calls other layers make into it
// and its own calls into the HUD, doors, water, items, boxes and inventory.
// Called by declareNetServices.

namespace net {

void installGameClient();

}  // namespace net
