/*
 * Passes network results on to the registered menu listeners. The room list goes out as a fresh
 * copy for each listener, because that callback takes it by non-const reference; the connection
 * result needs no copy.
 */
#include "ui/menu/multiplayer_menu.h"

void MultiplayerMenu::Trigger_OnServerListFetched(const std::vector<RoomInfo>& servers) {
  eventHandlers.Notify([&](IListener_MultiplayerMenu& l) {
    std::vector<RoomInfo> copy = servers;  // each listener may sort its own
    l.OnMultiplayerServerListFetched(copy);
  });
}

void MultiplayerMenu::Trigger_OnConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                        const RoomInfo& server) {
  eventHandlers.Notify([&](IListener_MultiplayerMenu& l) { l.OnMultiplayerServerConnectionRequestResult(result, server); });
}
