#pragma once
// The multiplayer client and the menus: the menus' requests go to the
// multiplayer service, a room on the join page carries the client's own
// record, what the service hears reaches the menus' listeners, and the
// client's looking-for-game panel, connecting window and questions are the
// main menu's and the simple dialog's.

#include "net/master_requests.h"
#include "net/server_info.h"
#include "ui/menu/multiplayer_menu.h"

#include <memory>

namespace net {

// Installs the menus' calls into the client and the client's calls into the
// menus; declareNetServices calls it.
void installMenuLink();

// The room as the menus show it, holding the client's record.
RoomInfo roomInfoOf(const std::shared_ptr<ServerInfo>& server);
std::vector<RoomInfo> roomInfosOf(const ServerList& servers);

}  // namespace net
