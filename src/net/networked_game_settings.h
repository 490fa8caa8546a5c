#pragma once
// The three server switches of the survival features, as the game client
// receives them: each stores the server's value (the flags are the core's
// NetworkedGameSettings) and applies it at once to what is on screen.

#include "core/networked_game_settings.h"

namespace net {

struct NetworkedGameSettings : ::NetworkedGameSettings {
  // Hunger and thirst on or off, with the HUD's food and water bars.
  static void onNetworkPacketLifeFunctions(bool b);
  // The crafting touch button shown or hidden.
  static void onNetworkPacketCraftingButton(bool b);
  // The sea-survival items and buildables; switching them off removes
  // nothing at once.
  static void onNetworkPacketRaftItems(bool b);
};

}  // namespace net
