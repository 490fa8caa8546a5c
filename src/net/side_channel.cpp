/*
 * Opens one UDP socket towards a fixed endpoint and writes the introduction its datagrams share.
 * The two TryBindUDP calls differ in the family they ask bind for; send does nothing until one of
 * them has succeeded, and again after close.
 */
#include "net/side_channel.h"

#include "core/edition.h"
#include "core/simply_data.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/device_info.h"
#include "net/net_game.h"

namespace net {

bool UdpSideChannel::bind(char version, eng::IpFamily family, const std::string& address, uint16_t port) {
  eng::logInfo("UDP {} - START", version);
  auto endpoint = eng::Endpoint::parse(address, port);
  if (!endpoint) return false;
  // An IPv4 socket cannot reach an IPv6 address.
  if (endpoint->family() == eng::IpFamily::V6) family = eng::IpFamily::V6;
  // Opened as a local and moved in at the end, so a failure here leaves the present client and
  // remote as they were.
  eng::UdpSocket socket;
  if (socket.open(family) != eng::SocketError::Success) return false;
  remote = endpoint;
  client = std::move(socket);
  eng::logInfo("UDP {} - USED", version);
  return true;
}

bool UdpSideChannel::TryBindUDP4(const std::string& address, uint16_t port) {
  return bind('4', eng::IpFamily::V4, address, port);
}

// The engine's IPv6 sockets are made dual-stack, so the IPv6-only option is
// already cleared when this returns.
bool UdpSideChannel::TryBindUDP6(const std::string& address, uint16_t port) {
  return bind('6', eng::IpFamily::V6, address, port);
}

void UdpSideChannel::send(const ByteWriter& datagram) {
  if (!client.isOpen() || !remote) return;
  client.sendTo(datagram.data(), datagram.position(), *remote);
}

void UdpSideChannel::close() {
  client.close();
  remote.reset();
}

std::string sideChannelPlayerName() {
  std::string name = System_SimplyData::GetString("playername");
  return name.empty() ? "Unnamed" : name;
}

void writeSideChannelIntroduction(ByteWriter& writer) {
  // The field order is the wire format: three single bytes, then the name, then the device block.
  // Moving one shifts what the receiver reads after it.
  writer.writeU8(kPlatformCodeLinuxPlayer);
  writer.writeU8(systemLanguageCode());
  writer.writeU8(static_cast<uint8_t>(CurrentProjectType::type));
  BinaryUtils::writeStr(writer, sideChannelPlayerName());
  NetGame::writeLocalUserInfo(writer);
}

}  // namespace net
