#pragma once
// One UDP socket aimed at one fixed endpoint, as the usage-report and the
// cross-promotion channels use it: made on first use, never bound (the port
// is ephemeral), and silent about every network error.

#include "engine/io/socket.h"
#include "net/byte_stream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net {

class UdpSideChannel {
 public:
  // Aims the channel at address:port over IPv4 (IPv6 when the address is
  // one); false, with nothing made, when the address does not parse or no
  // socket can be had.
  bool TryBindUDP4(const std::string& address, uint16_t port);
  // The same with a dual-stack IPv6 socket.
  bool TryBindUDP6(const std::string& address, uint16_t port);

  bool isOpen() const { return client.isOpen(); }
  const std::optional<eng::Endpoint>& remoteEndPoint() const { return remote; }
  eng::UdpSocket& socket() { return client; }
  const eng::UdpSocket& socket() const { return client; }

  // Sends the written bytes in one datagram; failures are ignored.
  void send(const ByteWriter& datagram);
  void close();

 private:
  bool bind(char version, eng::IpFamily family, const std::string& address, uint16_t port);

  eng::UdpSocket client;
  std::optional<eng::Endpoint> remote;
};

// What both channels write after their own first fields: the platform,
// language and edition codes, the player's name ("Unnamed" when none is set)
// and the device block.
void writeSideChannelIntroduction(ByteWriter& writer);
std::string sideChannelPlayerName();

}  // namespace net
