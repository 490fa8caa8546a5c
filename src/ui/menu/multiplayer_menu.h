#pragma once
// What the menus see of the network client: the rooms of the master
// server's list and the listener through which the menus hear about room
// lists and accepted connections. The network client tells this list what
// its own listener list hears; the menus reach the client through uiHooks.

#include "core/event_handlers.h"
#include "core/game_types.h"

#include <memory>
#include <string>
#include <vector>

// One room (ServerInfo of the network client). A new record has no name.
struct RoomInfo {
  std::string name;
  // Scene name of the map; generated islands as "RandomIsland-" or
  // "DoubleIsland-" and a decimal seed.
  std::string map;
  int players = 0;
  int maxPlayers = 0;
  bool isPassword = false;
  MultiGameType netGameType = MultiGameType::ERROR;
  std::string customGameTypeString;  // a CUSTOM_GAME room's own type text
  // The network client's own record of the room, handed back when joining.
  std::shared_ptr<void> server;
};

enum class MultiplayerConnectionRequestResult { Success = 0 };

class IListener_MultiplayerMenu {
 public:
  virtual ~IListener_MultiplayerMenu() = default;
  // A rooms-list request completed.
  virtual void OnMultiplayerServerListFetched(std::vector<RoomInfo>& servers) = 0;
  // The game server acknowledged the connection to the room.
  virtual void OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                          const RoomInfo& server) = 0;
};

struct MultiplayerMenu {
  // Menu components add themselves while enabled.
  static inline EventHandlers<IListener_MultiplayerMenu> eventHandlers;

  // What the network client calls when its requests come back.
  static void Trigger_OnServerListFetched(const std::vector<RoomInfo>& servers);
  static void Trigger_OnConnectionRequestResult(MultiplayerConnectionRequestResult result, const RoomInfo& server);
};
