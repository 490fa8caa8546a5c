/*
 * Plays the server end of a TCP connection without a thread of its own: it holds one client at a
 * time and makes progress only when the test calls it.
 */
#include "net/fake_tcp_peer.h"

namespace testing_support {

// Port 0 asks the system for a free one; port_ stays 0 if listening fails.
FakeTcpPeer::FakeTcpPeer(const std::string& address) {
  auto at = eng::Endpoint::parse(address, 0);
  if (!at || listener_.listen(*at) != eng::SocketError::Success) return;
  if (auto local = listener_.localEndpoint()) port_ = local->port();
}

// While a client is held, this returns true without touching the queue.
bool FakeTcpPeer::acceptPending() {
  if (!client_) {
    if (auto s = listener_.accept()) {
      client_ = std::move(*s);
      ++accepted_;
    }
  }
  return client_.has_value();
}

bool FakeTcpPeer::acceptAnother() {
  // The accepted socket is a temporary, so it closes as soon as the condition has been evaluated.
  if (!listener_.accept()) return false;
  ++accepted_;
  return true;
}

void FakeTcpPeer::pump() {
  acceptPending();
  if (!client_) return;
  uint8_t buffer[4096];
  // Reads at most 16 times 4096 bytes a call, so a steady sender cannot hold up the frame.
  for (int i = 0; i < 16; ++i) {
    const eng::SocketIo got = client_->recv(buffer, sizeof buffer);
    if (!got.ok() || got.count <= 0) return;
    received_.insert(received_.end(), buffer, buffer + got.count);
  }
}

bool FakeTcpPeer::send(const std::vector<uint8_t>& bytes) {
  if (!client_) return false;
  size_t sent = 0;
  for (int i = 0; i < 1000 && sent < bytes.size(); ++i) {
    const eng::SocketIo r = client_->send(bytes.data() + sent, bytes.size() - sent);
    // A send may take only part of the bytes, so the next one starts after them.
    if (r.ok()) sent += static_cast<size_t>(r.count);
    else if (!r.wouldBlock()) return false;
  }
  return sent == bytes.size();
}

uint16_t closedLoopbackPort(const std::string& address) {
  eng::TcpListener probe;
  auto at = eng::Endpoint::parse(address, 0);
  if (!at || probe.listen(*at) != eng::SocketError::Success) return 0;
  const auto local = probe.localEndpoint();
  return local ? local->port() : 0;  // closed again when probe goes
}

}  // namespace testing_support
