/*
 * Records each server switch as a value plus a mark that the server has set it, logs it, then
 * calls the matching NetHooks functions if installed. The flags are written before a hook runs, so
 * code reached through the hook already sees the new value.
 */
#include "net/networked_game_settings.h"

#include "engine/log.h"
#include "net/net_hooks.h"

namespace net {
namespace {
const char* onOff(bool b) { return b ? "on" : "off"; }
}  // namespace

void NetworkedGameSettings::onNetworkPacketLifeFunctions(bool b) {
  bLifeFunctionsEnabled = b;
  bLifeFunctionsOverrideSet = true;
  eng::logInfo("Server setting: life functions {}", onOff(b));
  if (NetHooks::setLifeFunctionsVisible) NetHooks::setLifeFunctionsVisible(b);
}

void NetworkedGameSettings::onNetworkPacketCraftingButton(bool b) {
  bCraftingButtonEnabled = b;
  bCraftingButtonOverrideSet = true;
  eng::logInfo("Server setting: crafting button {}", onOff(b));
  if (NetHooks::setCraftingButtonActive) NetHooks::setCraftingButtonActive(b);
}

void NetworkedGameSettings::onNetworkPacketRaftItems(bool b) {
  bRaftItemsEnabled = b;
  bRaftItemsOverrideSet = true;
  eng::logInfo("Server setting: sea-survival items {}", onOff(b));
  // Switching off ends here: the hooks below can only add.
  if (!b) return;
  if (NetHooks::addRaftBuildables) NetHooks::addRaftBuildables();
  if (NetHooks::addRaftItems) NetHooks::addRaftItems();
}

}  // namespace net
