#pragma once
// A master-server stand-in on a loopback address and an ephemeral port,
// driven from the test's own loop: accept, read what arrived, send chunks.

#include "engine/io/socket.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class FakeTcpPeer {
 public:
  // "127.0.0.1" or "::1".
  explicit FakeTcpPeer(const std::string& address);
  bool listening() const { return listener_.isOpen(); }
  uint16_t port() const { return port_; }

  // Accepts a waiting connection; true once one is accepted.
  bool acceptPending();
  bool connected() const { return client_.has_value(); }
  // Takes a further waiting connection, if any, and closes it at once.
  bool acceptAnother();
  int accepted() const { return accepted_; }
  // Reads what has arrived into received().
  void pump();
  const std::vector<uint8_t>& received() const { return received_; }
  // Sends all bytes (loopback takes small chunks in one call).
  bool send(const std::vector<uint8_t>& bytes);
  void closeClient() { client_.reset(); }
  void stopListening() { listener_.close(); }

 private:
  eng::TcpListener listener_;
  std::optional<eng::TcpSocket> client_;
  std::vector<uint8_t> received_;
  uint16_t port_ = 0;
  int accepted_ = 0;
};

// A port on the loopback address that nothing listens on.
uint16_t closedLoopbackPort(const std::string& address);

}  // namespace testing_support
