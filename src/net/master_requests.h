#pragma once
// The two requests to the master server: the rooms list and quick play. Each
// object connects when made, sends its request once connected and reads one
// reply; the multiplayer service polls it each frame and drops it when it is
// Ready or in Error. Replies are not checksummed: only their length is used.

#include "net/client_tcp.h"
#include "net/server_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace net {

enum class RoomRequestState { Pending = 0, Ready = 1, Error = 2 };

const char* roomRequestStateName(RoomRequestState state);

using ServerList = std::vector<std::shared_ptr<ServerInfo>>;

// What a master reply held.
enum class MasterReply {
  Parsed,     // the expected kind, read whole
  OtherKind,  // another kind: ignored, the request keeps waiting
  Malformed,  // the expected kind, but cut short or inconsistent
};

// Reads a rooms list (kind 1). Names and maps pass the censor. A CUSTOM_GAME
// room whose type name cannot be read gets the type ERROR and the next
// record follows; a list that ends before its last record is Malformed and
// leaves `rooms` empty.
MasterReply parseRoomsList(const uint8_t* bytes, size_t size, ServerList& rooms);

// Reads a server assignment (kind 3): the map and the game server's port.
MasterReply parseServerAssignment(const uint8_t* bytes, size_t size, std::string& map, int& port);

// The rooms-list request, with the connect and the reply time-outs.
class TCPRequestGetRoomsList : public ClientTCP {
 public:
  TCPRequestGetRoomsList();

  RoomRequestState state = RoomRequestState::Pending;
  std::string filter = "test";
  ServerList rooms;

 protected:
  void onConnected() override;
  void onDataReady() override;
  void onError() override;
  bool exchangeDone() const override { return state != RoomRequestState::Pending; }
};

// The quick-play request: waiting for a slot is its purpose, so only the
// connection has a time-out.
class TCPRequestWaitingForServer : public ClientTCP {
 public:
  TCPRequestWaitingForServer();

  RoomRequestState state = RoomRequestState::Pending;
  int targetServerPort = 0;
  std::string targetServerMap;

 protected:
  void onConnected() override;
  void onDataReady() override;
  void onError() override;
  bool exchangeDone() const override { return state != RoomRequestState::Pending; }
};

// The bytes of the rooms-list request (kind 4): platform, language, edition,
// the device block and the filter.
void writeRoomsListRequest(ByteWriter& writer, const std::string& filter);

}  // namespace net
