/*
 * Plays the other end of a UDP exchange on a port picked by the system, receiving by repeated
 * tries and not by a blocking wait.
 */
#include "net/fake_udp_peer.h"

#include <thread>

namespace testing_support {

FakeUdpPeer::FakeUdpPeer(const std::string& address) {
  auto at = eng::Endpoint::parse(address, 0);
  if (!at || socket_.open(at->family()) != eng::SocketError::Success) return;
  if (socket_.bind(*at) != eng::SocketError::Success) {
    socket_.close();
    return;
  }
  if (auto local = socket_.localEndpoint()) port_ = local->port();
}

std::optional<Datagram> FakeUdpPeer::receive(int tries) {
  // Larger than any UDP payload, so a datagram is never cut. An empty datagram still returns a
  // value, unlike running out of tries.
  uint8_t buffer[65536];
  for (int i = 0; i < tries; ++i) {
    Datagram d;
    const eng::SocketIo got = socket_.recvFrom(buffer, sizeof buffer, d.from);
    if (got.ok()) {
      d.bytes.assign(buffer, buffer + got.count);
      return d;
    }
    std::this_thread::yield();
  }
  return std::nullopt;
}

bool FakeUdpPeer::sendTo(const std::vector<uint8_t>& bytes, const eng::Endpoint& to) {
  return socket_.sendTo(bytes.data(), bytes.size(), to).ok();
}

}  // namespace testing_support
