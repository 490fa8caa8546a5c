/*
 * Turns the master server's binary replies into rooms or a server assignment, and drives the two
 * TCP requests that ask for them. Each constructor starts the connection, onConnected builds,
 * encodes and sends the packet, and onDataReady passes the reply buffer to a parser. The parsers
 * know nothing of the connection: they return a MasterReply, which stateAfter turns into the
 * request's state. Leaving Pending is what makes exchangeDone true, so results are to be read only
 * once the state is Ready.
 */
#include "net/master_requests.h"

#include "core/edition.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_hooks.h"
#include "net/network_settings.h"
#include "net/packet.h"

#include <cstring>

namespace net {
namespace {

// The smallest room record: two empty strings, three bytes and the port.
constexpr size_t kMinRoomRecord = 1 + 1 + 3 + 2;

// Text passes unchanged until the censor hook is set.
std::string censored(std::string text) {
  return NetHooks::censorText ? NetHooks::censorText(text) : text;
}

// The custom type name: a name longer than a string may be is skipped to its
// 0 byte, so the records after it still line up. False when it cannot be read.
bool readCustomTypeName(ByteReader& reader, std::string& out) {
  // The search is bounded by the bytes left, so a name without its 0 byte cannot lead past the end
  // of the reply.
  const uint8_t* at = reader.data() + reader.position();
  const void* end = std::memchr(at, 0, reader.remaining());
  if (end == nullptr) {
    reader.seek(reader.size());
    reader.markFailed();
    return false;
  }
  const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - at);
  if (length > BinaryUtils::kMaxStringChars) {
    // The extra 1 steps over the 0 byte. The reader is not marked failed here, which is how the
    // caller tells a skipped name from a reply that broke off.
    reader.seek(reader.position() + length + 1);
    return false;
  }
  out = BinaryUtils::readStr(reader);
  return true;
}

// Skips the header; false when the reply is not of that kind.
bool openReply(ByteReader& reader, uint8_t kind) {
  // Reading from an empty reply fails, so it counts as another kind, not as malformed. On a match
  // the body starts at offset 7: one byte of kind, two of length, four of checksum.
  if (reader.readU8() != kind || reader.failed()) return false;
  reader.readU16();  // length and checksum are read, not tested
  reader.readU32();
  return true;
}

// A reply of another kind is ignored, so the request keeps waiting (until
// its time-out, if it has one); a malformed one ends it.
RoomRequestState stateAfter(MasterReply result, const char* request, const std::vector<uint8_t>& reply) {
  switch (result) {
    case MasterReply::Parsed: return RoomRequestState::Ready;
    case MasterReply::OtherKind:
      // An empty reply has no first byte to name, so 0 is logged for it.
      eng::logWarning("{}: ignored a master reply of kind {}", request, reply.empty() ? 0 : reply[0]);
      return RoomRequestState::Pending;
    case MasterReply::Malformed: break;
  }
  eng::logError("{}: the master's reply of {} bytes is cut short or malformed", request, reply.size());
  return RoomRequestState::Error;
}

void connectToMasterServer(ClientTCP& request) {
  if (NetworkSettings::MASTER_IP.empty() && NetworkSettings::MASTER_IP_6.empty()) {
    eng::logError("The master server's address is not set ({}, {})", NetworkSettings::kMasterIp,
                  NetworkSettings::kMasterIp6);
  }
  request.connectToMaster(NetworkSettings::MASTER_IP, NetworkSettings::MASTER_IP_6, NetworkSettings::MASTER_PORT);
}

}  // namespace

const char* roomRequestStateName(RoomRequestState state) {
  switch (state) {
    case RoomRequestState::Pending: return "Pending";
    case RoomRequestState::Ready: return "Ready";
    case RoomRequestState::Error: return "Error";
  }
  return "Error";
}

MasterReply parseRoomsList(const uint8_t* bytes, size_t size, ServerList& rooms) {
  rooms.clear();
  ByteReader reader(bytes, size);
  if (!openReply(reader, M2C_ServersList)) return MasterReply::OtherKind;
  const uint16_t count = reader.readU16();
  // Bounds the count before memory is reserved for it. A record takes at least 7 bytes, so 20
  // bytes left can hold 2 rooms and a count of 3 is refused.
  if (reader.failed() || count > reader.remaining() / kMinRoomRecord) return MasterReply::Malformed;
  ServerList list;
  list.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    auto room = std::make_shared<ServerInfo>();
    room->name = BinaryUtils::readStr(reader);
    room->map = BinaryUtils::readStr(reader);
    room->netGameType = static_cast<MultiGameType>(reader.readU8());
    room->players = reader.readU8();
    room->maxPlayers = reader.readU8();
    room->port = reader.readU16();
    if (reader.failed()) return MasterReply::Malformed;
    // Only a CUSTOM_GAME record carries this extra string; for other types the next record starts
    // right after the port.
    if (room->netGameType == MultiGameType::CUSTOM_GAME && !readCustomTypeName(reader, room->customGameTypeString)) {
      room->netGameType = MultiGameType::ERROR;
      // A failure in the last record is tolerated, as nothing after it can be misread. With a
      // count of 3, failing at i = 2 keeps the list with that room as ERROR, while failing at i =
      // 1 rejects it.
      if (reader.failed() && i + 1 < count) return MasterReply::Malformed;
    }
    room->name = censored(std::move(room->name));
    room->map = censored(std::move(room->map));
    room->isPassword = false;
    room->time = 0;
    list.push_back(std::move(room));
  }
  rooms = std::move(list);
  return MasterReply::Parsed;
}

MasterReply parseServerAssignment(const uint8_t* bytes, size_t size, std::string& map, int& port) {
  ByteReader reader(bytes, size);
  if (!openReply(reader, M2C_WaiterGoToServer)) return MasterReply::OtherKind;
  reader.readU16();
  std::string name = BinaryUtils::readStr(reader);
  const uint16_t at = reader.readU16();
  if (reader.failed()) return MasterReply::Malformed;
  // The outputs are written only after the failure test, so a malformed reply leaves the caller's
  // map and port as they were.
  map = std::move(name);
  port = at;
  return MasterReply::Parsed;
}

void writeRoomsListRequest(ByteWriter& writer, const std::string& filter) {
  NetSecurity::beginPacket(writer, C2M_GetServersList_Protocol3);
  writer.writeU8(kPlatformCodeLinuxPlayer);
  writer.writeU8(systemLanguageCode());
  writer.writeU8(static_cast<uint8_t>(CurrentProjectType::type));
  NetGame::writeLocalUserInfo(writer);
  BinaryUtils::writeStr(writer, filter);
}

TCPRequestGetRoomsList::TCPRequestGetRoomsList() {
  connectToMasterServer(*this);
  eng::logInfo("NetGame.lastPositiveTcpProtocol: {}", netGameProtocolName(NetGame::lastPositiveTcpProtocol));
}

void TCPRequestGetRoomsList::onConnected() {
  ByteWriter packet;
  writeRoomsListRequest(packet, filter);
  // The packet goes out only if Encode succeeds; otherwise the state stays Pending.
  if (NetSecurity::Encode(packet)) sendPacket(packet);
}

void TCPRequestGetRoomsList::onDataReady() {
  // The parser runs as an argument, so the rooms are filled in before the state changes.
  state = stateAfter(parseRoomsList(reply().data(), reply().size(), rooms), "Rooms list", reply());
}

void TCPRequestGetRoomsList::onError() { state = RoomRequestState::Error; }

TCPRequestWaitingForServer::TCPRequestWaitingForServer() {
  // Set before connecting, so the attempt already runs under these limits; the 0 means no time-out
  // for the reply.
  setTimeouts(kDefaultConnectTimeoutSeconds, 0.0f);
  connectToMasterServer(*this);
}

void TCPRequestWaitingForServer::onConnected() {
  ByteWriter packet;
  NetSecurity::beginPacket(packet, C2M_RegisterWaiter);
  if (NetSecurity::Encode(packet)) sendPacket(packet);
}

void TCPRequestWaitingForServer::onDataReady() {
  state = stateAfter(parseServerAssignment(reply().data(), reply().size(), targetServerMap, targetServerPort),
                     "Quick play", reply());
}

void TCPRequestWaitingForServer::onError() { state = RoomRequestState::Error; }

}  // namespace net
