/*
 * Runs two independent master-server requests, one for the rooms list and one for a quick-play
 * slot, each held in a static pointer where null means that nothing is being asked. Callers start
 * them, and step then polls both once a frame, after the game client's own update. A fetched list
 * goes to the listeners and the menu; a found game becomes a ServerInfo for
 * RequestConnectToServer, which leaves the joining to a hook. Finished and failed requests are
 * dropped, since a pointer still set makes the next start return early.
 */
#include "net/system_multiplayer.h"

#include "core/running_game.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/net_game_ext_promo.h"
#include "net/menu_link.h"
#include "net/net_hooks.h"

namespace net {
namespace {

void setLookingGameText(const std::string& text) {
  if (NetHooks::setLookingGameText) NetHooks::setLookingGameText(text);
}

void setLookingGameVisible(bool visible) {
  if (NetHooks::setLookingGameVisible) NetHooks::setLookingGameVisible(visible);
}

void stepRoomsList() {
  if (!System_Multiplayer::req_getServers) return;
  System_Multiplayer::req_getServers->updateTCP();
  switch (System_Multiplayer::req_getServers->state) {
    case RoomRequestState::Pending: return;
    case RoomRequestState::Error:
      eng::logWarning("Rooms list: the request failed; the next request starts afresh");
      System_Multiplayer::req_getServers->closeTCPClient();
      System_Multiplayer::req_getServers.reset();
      return;
    case RoomRequestState::Ready: {
      // Dropped before the listeners hear of it, so one of them may ask again.
      const std::unique_ptr<TCPRequestGetRoomsList> done = std::move(System_Multiplayer::req_getServers);
      eng::logInfo("Rooms list fetched: {} rooms", done->rooms.size());
      System_Multiplayer::Trigger_OnServerListFetched(done->rooms);
      return;
    }
  }
}

void stepQuickPlay(float deltaSeconds) {
  auto& request = System_Multiplayer::req_waitingForServer;
  if (!request) return;
  // The clock also runs in the frame that brings the answer, and while a ready answer waits below.
  System_Multiplayer::gameSearchTime += deltaSeconds;
  request->updateTCP();
  switch (request->state) {
    case RoomRequestState::Error:
      eng::logWarning("Quick play: the master server cannot be reached");
      setLookingGameText(System_Multiplayer::kSearchFailedText);
      request->closeTCPClient();
      // The reference names the static pointer itself, so this reset is what lets
      // StartWaitingForServerAssign begin a new search. The failure text is set once, as later
      // frames return at the null check.
      request.reset();
      return;
    case RoomRequestState::Pending:
      // The cast drops the fraction: 12.9 seconds shows as "[12] Searching for game...".
      setLookingGameText("[" + std::to_string(static_cast<int>(System_Multiplayer::gameSearchTime)) +
                         "] Searching for game...");
      return;
    case RoomRequestState::Ready: {
      // The request is kept in its ready state, so this case is reached again each frame until the
      // network game has ended.
      if (RunningGame::isNetworkGame()) return;  // acted on once the game client is offline
      setLookingGameText(System_Multiplayer::kGameFoundText);
      // The answer supplies just the port and the map; the room's other fields keep their
      // defaults, such as an empty name and id 0.
      auto server = std::make_shared<ServerInfo>();
      server->port = request->targetServerPort;
      server->map = request->targetServerMap;
      eng::logInfo("Quick play: game found on map {} at port {}", server->map, server->port);
      // Port and map have been copied by now, and the search is over before the connect hook runs,
      // so the hook finds no pending request.
      request.reset();
      System_Multiplayer::RequestConnectToServer(server);
      return;
    }
  }
}

}  // namespace

void System_Multiplayer::RequestServerList() {
  if (req_getServers) return;
  eng::logInfo("Rooms list: asking the master server");
  req_getServers = std::make_unique<TCPRequestGetRoomsList>();
}

void System_Multiplayer::StartWaitingForServerAssign() {
  if (req_waitingForServer) return;
  eng::logInfo("Quick play: waiting for a game server");
  req_waitingForServer = std::make_unique<TCPRequestWaitingForServer>();
  gameSearchTime = 0;
  setLookingGameVisible(true);
}

void System_Multiplayer::RequestLookingForGameStop() {
  if (!req_waitingForServer) return;
  eng::logInfo("Quick play: stopped");
  req_waitingForServer->closeTCPClient();
  req_waitingForServer.reset();
  setLookingGameVisible(false);
}

void System_Multiplayer::RequestConnectToServer(const std::shared_ptr<ServerInfo>& server) {
  if (!server) return;
  if (!NetHooks::beginConnect) {
    eng::logWarning("No game client: the game server at port {} (map {}) is not joined", server->port, server->map);
    return;
  }
  NetHooks::beginConnect(server);
}

// The menus hear what the service's own listeners hear.
void System_Multiplayer::Trigger_OnServerListFetched(const ServerList& list) {
  eventHandlers.Notify([&](IListener_Multiplayer& l) { l.OnMultiplayerServerListFetched(list); });
  MultiplayerMenu::Trigger_OnServerListFetched(roomInfosOf(list));
}

void System_Multiplayer::Trigger_OnMultiplayerServerConnectionRequestResult(
    MultiplayerConnectionRequestResult result, const std::shared_ptr<ServerInfo>& server) {
  eventHandlers.Notify(
      [&](IListener_Multiplayer& l) { l.OnMultiplayerServerConnectionRequestResult(result, server); });
  // Converts by number between two enums of the same name, so their values have to stay in step.
  MultiplayerMenu::Trigger_OnConnectionRequestResult(static_cast<::MultiplayerConnectionRequestResult>(result),
                                                     roomInfoOf(server));
}

void System_Multiplayer::step(float deltaSeconds) {
  if (NetHooks::updateNetGame) {
    // The hook takes over the whole network update; the promo packets are received here just when
    // no hook is set.
    NetHooks::updateNetGame();
  } else {
    NetGameExtPromo::receivePacketsPromo();
  }
  stepRoomsList();
  stepQuickPlay(deltaSeconds);
}

void System_Multiplayer::dropRequests() {
  // Each connection is closed before its request is dropped; with nothing pending this does
  // nothing, so it can be called repeatedly.
  if (req_getServers) req_getServers->closeTCPClient();
  req_getServers.reset();
  if (req_waitingForServer) req_waitingForServer->closeTCPClient();
  req_waitingForServer.reset();
}

void System_Multiplayer::Load() {
  ISystem::Load();
  // Listeners registered before Load are lost here, so they have to register after it.
  eventHandlers.Clear();
}

void System_Multiplayer::OnUpdate() {
  step(eng::Engine::current().time().deltaTime);
}

void System_Multiplayer::Unload() {
  // Requests live in statics and would outlast the service, so they are ended here by hand.
  dropRequests();
  ISystem::Unload();
  eventHandlers.Clear();
}

}  // namespace net
