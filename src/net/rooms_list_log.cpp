/*
 * Registers itself as a listener, requests the server list and logs the answer when the callback
 * arrives. The object must outlive the wait, as its destructor ends the registration.
 */
#include "net/rooms_list_log.h"

#include "engine/log.h"

namespace net {

RoomsListLog::~RoomsListLog() { System_Multiplayer::eventHandlers.RemoveHandler(this); }

void RoomsListLog::request() {
  // Registered before the request, so an answer delivered at once would still reach this listener.
  System_Multiplayer::eventHandlers.AddHandler(this);
  System_Multiplayer::RequestServerList();
}

std::string RoomsListLog::describe(const ServerInfo& room) {
  std::string type = multiGameTypeName(room.netGameType);
  if (room.netGameType == MultiGameType::CUSTOM_GAME) type += " (" + room.customGameTypeString + ")";
  return fmt::format("Room {} map {} {}/{} port {} type {}", room.name, room.map, room.players, room.maxPlayers,
                     room.port, type);
}

void RoomsListLog::OnMultiplayerServerListFetched(const ServerList& servers) {
  received_ = true;
  eng::logInfo("Rooms list: {} rooms", servers.size());
  for (const auto& room : servers) eng::logInfo("{}", describe(*room));
}

}  // namespace net
