#pragma once
// System_Multiplayer: the service behind the online menus. It asks the master
// server for the rooms list and for a quick-play slot, tells its listeners
// what came back, and each frame steps the game client and the pending
// requests. It stays loaded when the menu scene is left.

#include "core/event_handlers.h"
#include "core/system.h"
#include "net/master_requests.h"
#include "net/server_info.h"

#include <memory>
#include <string>

namespace net {

enum class MultiplayerConnectionRequestResult { Success = 0 };

class IListener_Multiplayer {
 public:
  virtual ~IListener_Multiplayer() = default;
  virtual void OnMultiplayerServerListFetched(const ServerList& servers) = 0;
  virtual void OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                          const std::shared_ptr<ServerInfo>& server) = 0;
};

class System_Multiplayer : public ISystem {
  ENG_TYPE(System_Multiplayer, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static constexpr bool isSupportingSceneChanging = true;
  static void describe(eng::TypeBuilder<System_Multiplayer>& b) {
    b.staticField("__group", &group);
    b.staticField("__isSupportingSceneChanging", &isSupportingSceneChanging);
  }

  static inline EventHandlers<IListener_Multiplayer> eventHandlers;
  static inline std::unique_ptr<TCPRequestGetRoomsList> req_getServers;
  static inline std::unique_ptr<TCPRequestWaitingForServer> req_waitingForServer;
  // Seconds spent waiting for a quick-play slot.
  static inline float gameSearchTime = 0;

  static constexpr const char* kSearchFailedText = "Cannot connect to server. Please try again later.";
  static constexpr const char* kGameFoundText = "Game found!";

  // Starts a rooms-list request unless one is pending.
  static void RequestServerList();
  static void RequestQuickPlay() { StartWaitingForServerAssign(); }
  // Starts waiting for a quick-play slot unless already waiting, and shows
  // the looking-for-game panel.
  static void StartWaitingForServerAssign();
  // Stops waiting for a slot and hides the panel.
  static void RequestLookingForGameStop();
  // Hands the server to the game client.
  static void RequestConnectToServer(const std::shared_ptr<ServerInfo>& server);
  static void Trigger_OnServerListFetched(const ServerList& list);
  static void Trigger_OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                                 const std::shared_ptr<ServerInfo>& server);
  static int GetPing() { return -1; }

  void Load() override;
  void OnUpdate() override;
  void Unload() override;

  // One frame of the service: `deltaSeconds` advances the search clock; the
  // requests' time-outs run on the engine's real-time clock.
  static void step(float deltaSeconds);
  // Closes and drops both requests.
  static void dropRequests();
};

}  // namespace net
