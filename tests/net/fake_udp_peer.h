#pragma once
// A UDP receiver on a loopback address and an ephemeral port, standing in for
// the usage-report and cross-promotion hosts: reads what arrived and answers
// from its own port.

#include "engine/io/socket.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Datagram {
  std::vector<uint8_t> bytes;
  eng::Endpoint from;
};

class FakeUdpPeer {
 public:
  // "127.0.0.1" or "::1".
  explicit FakeUdpPeer(const std::string& address);
  bool open() const { return socket_.isOpen(); }
  uint16_t port() const { return port_; }
  // The next datagram, polling up to `tries` times (loopback delivers at once).
  std::optional<Datagram> receive(int tries = 1000);
  bool sendTo(const std::vector<uint8_t>& bytes, const eng::Endpoint& to);

 private:
  eng::UdpSocket socket_;
  uint16_t port_ = 0;
};

}  // namespace testing_support
