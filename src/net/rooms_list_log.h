#pragma once
// The command line's view of the rooms list: asks the master server once, as
// the join page does, and logs the list it gets, one line per room.

#include "net/system_multiplayer.h"

namespace net {

class RoomsListLog : public IListener_Multiplayer {
 public:
  ~RoomsListLog() override;
  // Listens and starts the request.
  void request();
  bool received() const { return received_; }

  void OnMultiplayerServerListFetched(const ServerList& servers) override;
  void OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult,
                                                  const std::shared_ptr<ServerInfo>&) override {}

  // "Room <name> map <map> <players>/<max> port <port> type <type>".
  static std::string describe(const ServerInfo& room);

 private:
  bool received_ = false;
};

}  // namespace net
