#pragma once
// Builders of what a master server and a promotion host send, and the reset
// of the network client's process-wide state between tests.

#include "core/game_config.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "net/game_client_hooks.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_game_ext.h"
#include "net/net_game_ext_promo.h"
#include "net/net_hooks.h"
#include "net/network_settings.h"
#include "net/packet.h"
#include "net/system_multiplayer.h"

#include <string>
#include <vector>

namespace net_test {

struct Room {
  std::string name;
  std::string map;
  int type = 1;
  int players = 0;
  int maxPlayers = 0;
  int port = 0;
  std::string customType;  // written only for type 7
};

inline std::vector<uint8_t> bytesOf(const net::ByteWriter& w) { return {w.data(), w.data() + w.position()}; }

inline void writeRoom(net::ByteWriter& w, const Room& r) {
  net::BinaryUtils::writeStr(w, r.name);
  net::BinaryUtils::writeStr(w, r.map);
  w.writeU8(static_cast<uint8_t>(r.type));
  w.writeU8(static_cast<uint8_t>(r.players));
  w.writeU8(static_cast<uint8_t>(r.maxPlayers));
  w.writeU16(static_cast<uint16_t>(r.port));
  if (r.type == 7) net::BinaryUtils::writeStr(w, r.customType);
}

// A framed rooms list (kind 1) with the given count, which may differ from
// the rooms written.
inline std::vector<uint8_t> roomsReply(const std::vector<Room>& rooms, int count = -1) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, net::M2C_ServersList);
  w.writeU16(static_cast<uint16_t>(count < 0 ? rooms.size() : count));
  for (const Room& r : rooms) writeRoom(w, r);
  net::NetSecurity::Encode(w);
  return bytesOf(w);
}

// A framed server assignment (kind 3).
inline std::vector<uint8_t> assignmentReply(const std::string& map, int port) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, net::M2C_WaiterGoToServer);
  w.writeU16(0);
  net::BinaryUtils::writeStr(w, map);
  w.writeU16(static_cast<uint16_t>(port));
  net::NetSecurity::Encode(w);
  return bytesOf(w);
}

// A framed promotion reply: kind 2 with title and message, kind 1 with five texts.
inline std::vector<uint8_t> promoReply(uint8_t kind, const std::vector<std::string>& texts) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, kind);
  for (const std::string& t : texts) net::BinaryUtils::writeStr(w, t);
  net::NetSecurity::Encode(w);
  return bytesOf(w);
}

// Everything the network client keeps for the process, back to a fresh start.
inline void resetNetworkClient() {
  net::System_Multiplayer::dropRequests();
  net::System_Multiplayer::eventHandlers.Clear();
  net::System_Multiplayer::gameSearchTime = 0;
  net::NetHooks::resetAll();
  net::NetGameExt::reset();
  net::NetGameExtPromo::reset();
  net::NetGame::lastPositiveTcpProtocol = net::IPV4;
  net::NetGame::goldSource = nullptr;
  net::NetGame::resetForTests();
  net::gameClientHooks = {};
  Scene_MainMenu::onStartConnectTo.reset();
  Scene_MainMenu::bOnStartConnectTo = false;
  Scene_MainMenu::startingMessage.clear();
  net::NetworkSettings::MASTER_IP.clear();
  net::NetworkSettings::MASTER_IP_6.clear();
  net::NetworkSettings::MASTER_PORT = net::NetworkSettings::kDefaultMasterPort;
  net::NetworkSettings::REPORT_PORT = net::NetworkSettings::kDefaultReportPort;
  net::NetworkSettings::PROMO_PORT = net::NetworkSettings::kDefaultPromoPort;
  net::NetworkSettings::is_crosspromo_totally_disabled = false;
  GameConfig::set(GameConfig::kApplicationId, "");
  RunningGame::reset();
}

// Records what the multiplayer service tells its listeners.
class RecordingListener : public net::IListener_Multiplayer {
 public:
  std::vector<net::ServerList> lists;
  void OnMultiplayerServerListFetched(const net::ServerList& servers) override { lists.push_back(servers); }
  void OnMultiplayerServerConnectionRequestResult(net::MultiplayerConnectionRequestResult,
                                                  const std::shared_ptr<net::ServerInfo>&) override {}
};

}  // namespace net_test
