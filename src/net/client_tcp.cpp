/*
 * Drives one request and reply over a non-blocking socket as a small state machine. An attempt
 * sets Connecting; updateTCP then polls until the socket is writable, moves to Ready and calls
 * onConnected, after which each poll sends queued bytes before reading. Received chunks gather in
 * ms until the length in the header is reached, and then onDataReady runs once. Failures on the
 * Ready path go through fail, which closes the socket and calls onError. The same clock field,
 * since_, times first the connect and then the reply.
 */
#include "net/client_tcp.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace net {

// One buffer serves all instances. Its contents last only until the next receive, so
// onDataReceived copies them into ms.
uint8_t ClientTCP::buff[ClientTCP::kReceiveBufferSize];

const char* netStateName(NetState state) {
  switch (state) {
    case NetState::Offline: return "Offline";
    case NetState::Connecting: return "Connecting";
    case NetState::Ready: return "Ready";
    case NetState::ConnectionFailed: return "ConnectionFailed";
  }
  // Reached only by a value outside the four enumerators.
  return "Offline";
}

ClientTCP::ClientTCP() = default;

ClientTCP::~ClientTCP() = default;

void ClientTCP::setTimeouts(float connectSeconds, float replySeconds) {
  connectTimeout_ = connectSeconds;
  replyTimeout_ = replySeconds;
}

// Builds the log line and the short label text. An err of 0 carries no system message, so a fixed
// text stands in for it.
void ClientTCP::reportConnectError(char version, eng::SocketError error, int err, const std::string& detail) {
  std::string message = err != 0 ? std::strerror(err) : "connect failed";
  if (!detail.empty()) message += ", " + detail;
  // A connect that is merely under way is reported the same way, but it is no failure.
  const auto level = eng::isConnectUnderWay(error) ? eng::LogLevel::Info : eng::LogLevel::Warning;
  eng::logMessage(level, fmt::format("TCP {} - CONNECTING EXCEPTION (ErrorCode={}) (SocketErrorCode={}) {}", version,
                                     eng::socketErrorCode(error), eng::socketErrorName(error), message));
  // The digit is made a string first, because adding a char to a literal would be pointer
  // arithmetic, not joining.
  if (errorLabel) errorLabel(std::string(1, version) + " " + eng::socketErrorName(error));
}

// Opens the socket, starts the clock and connects. True covers both a finished connect and one
// still in progress; false means this attempt ended at once.
bool ClientTCP::tryBind(eng::IpFamily family, const std::string& address, uint16_t port) {
  const char version = family == eng::IpFamily::V6 ? '6' : '4';
  if (family == eng::IpFamily::V4) {
    eng::logInfo("TCP 4 - START CONNECTING TO {} at {}", address, port);
  }
  int err = 0;
  const eng::SocketError opened = s.open(family, &err);
  if (opened != eng::SocketError::Success) {
    reportConnectError(version, opened, err, "socket could not be created");
    return false;
  }
  if (family == eng::IpFamily::V6) {
    // With the IPv6-only option off, the socket can also reach IPv4-mapped addresses. A failure
    // here is only logged and the attempt goes on.
    if (s.setV6Only(false)) {
      eng::logInfo("TCP 6 - SetSocketOption");
    } else {
      eng::logWarning("setupTCPClient 6: Failed to unset IPv6 Only. Linux and Mac have this option off by default.");
    }
  }
  // The state and start time are set before the connect, so each attempt, the IPv6 fallback
  // included, gets a full connect time-out of its own.
  st = NetState::Connecting;
  since_ = clockSeconds();
  const auto endpoint = eng::Endpoint::parse(address, port);
  if (!endpoint) {
    reportConnectError(version, eng::SocketError::InvalidArgument, EINVAL, "address \"" + address + "\"");
    return false;
  }
  const eng::SocketError result = s.connect(*endpoint, &err);
  if (result == eng::SocketError::Success) {
    if (family == eng::IpFamily::V6) {
      eng::logInfo("TCP 6 - CONNECTING");
    } else {
      eng::logInfo("TCP 4 - CONNECTING TO {} at {}", address, port);
    }
    return true;
  }
  reportConnectError(version, result, err, endpoint->toString());
  // A non-blocking connect normally reports that it is in progress, which counts as success here;
  // updateTCP finds out how it ends.
  return eng::isConnectUnderWay(result);
}

bool ClientTCP::TryBindIPV4(const std::string& address, uint16_t port) {
  return tryBind(eng::IpFamily::V4, address, port);
}

bool ClientTCP::TryBindIPV6(const std::string& address, uint16_t port) {
  return tryBind(eng::IpFamily::V6, address, port);
}

// The fallback is stored only if IPv4 got under way, since an immediate IPv4 failure tries IPv6
// right here. Clearing it first keeps a target from an earlier call from being used.
void ClientTCP::connectToMaster(const std::string& ipv4, const std::string& ipv6, uint16_t port) {
  ipv6Fallback_.reset();
  if (TryBindIPV4(ipv4, port)) {
    NetGame::lastPositiveTcpProtocol = IPV4;
    if (!ipv6.empty()) ipv6Fallback_ = Target{ipv6, port};
    return;
  }
  if (TryBindIPV6(ipv6, port)) {
    NetGame::lastPositiveTcpProtocol = IPV6;
    return;
  }
  TryBindIPV4(ipv4, port);
  NetGame::lastPositiveTcpProtocol = IPV4;
}

bool ClientTCP::fallBackToIPv6() {
  if (!ipv6Fallback_) return false;
  // The target is moved out and cleared before the attempt, so a failing IPv6 connect finds no
  // fallback left and cannot loop.
  const Target target = std::move(*ipv6Fallback_);
  ipv6Fallback_.reset();
  eng::logWarning("TCP - no IPv4 connection to {}; trying IPv6 {}", target.port, target.address);
  if (!TryBindIPV6(target.address, target.port)) return false;
  NetGame::lastPositiveTcpProtocol = IPV6;
  eng::logInfo("NetGame.lastPositiveTcpProtocol: {}", netGameProtocolName(NetGame::lastPositiveTcpProtocol));
  return true;
}

// The state is set after closing and before onError, so an override of the hook already sees
// ConnectionFailed. Callers must return or recheck st afterwards.
void ClientTCP::fail(const std::string& why) {
  eng::logError("TCP - {}", why);
  closeTCPClient();
  st = NetState::ConnectionFailed;
  onError();
}

double ClientTCP::clockSeconds() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? engine->time().realtimeSinceStartup : 0.0;
}

void ClientTCP::updateTCP() {
  eng::logInfo("updateTCP: {}", netStateName(st));
  switch (st) {
    case NetState::Connecting: {
      // A socket turns writable when its connect has ended, whether well or badly, so isConnected
      // must still tell the two apart.
      if (!s.pollWritable(10)) {
        if (connectTimeout_ > 0 && clockSeconds() - since_ >= connectTimeout_) {
          if (fallBackToIPv6()) return;
          fail(fmt::format("no connection after {:g} s", connectTimeout_));
        }
        return;
      }
      // The pending error is read once, by the connected test, which keeps it.
      eng::SocketError error = eng::SocketError::Success;
      int err = 0;
      if (s.isConnected(&error, &err)) {
        // Ready must come before onConnected, because sendPacket refuses in any other state and
        // the hook may want to send the request. Restarting since_ begins the reply time-out.
        st = NetState::Ready;
        since_ = clockSeconds();
        ipv6Fallback_.reset();
        onConnected();
      } else {
        eng::logWarning("TCP - connection failed: {}", error == eng::SocketError::Success
                                                           ? std::string("no peer took the connection")
                                                           : eng::describeSocketError(error, err));
        if (fallBackToIPv6()) return;
        st = NetState::ConnectionFailed;
        onError();
      }
      return;
    }
    case NetState::Ready:
      flushOutgoing();
      // The flush may have failed and closed the socket, so reading goes on only if the state is
      // still Ready.
      if (st != NetState::Ready) return;
      receivePackets();
      // receivePackets can also end the exchange, by failure or by a whole reply; the time-out
      // must not then report a second error.
      if (st == NetState::Ready && !exchangeDone()) {
        if (replyTimeout_ > 0 && clockSeconds() - since_ >= replyTimeout_) {
          fail(fmt::format("no complete reply after {:g} s", replyTimeout_));
        }
      }
      return;
    case NetState::Offline:
    case NetState::ConnectionFailed: return;
  }
}

void ClientTCP::receivePackets() {
  if (!s.isOpen()) return;
  if (s.available() <= 0) {
    // Nothing waiting: either nothing yet, or the server closed the connection.
    if (delivered_) return;
    uint8_t probe = 0;
    // With no bytes available, a peek tells a quiet connection from a closed one: 0 means the peer
    // closed it, while EAGAIN means nothing has come yet. Peeking leaves any byte that just
    // arrived for the next read.
    const long peeked = ::recv(s.fd(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) {
      fail("the server closed the connection before the reply was complete");
    } else if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      // errno is copied at once, since later calls may overwrite it.
      const int err = errno;
      fail("receive failed: " + eng::describeSocketError(eng::socketErrorFromErrno(err), err));
    }
    return;
  }
  // Takes at most 8192 bytes per poll; a longer reply continues on the next ones.
  const eng::SocketIo got = s.recv(buff, sizeof buff);
  if (got.ok() && got.count > 0) {
    onDataReceived(buff, static_cast<int>(got.count));
  } else if (!got.ok() && !got.wouldBlock()) {
    fail("receive failed: " + eng::describeSocketError(got.error, got.err));
  }
}

// Adds a chunk to ms, with curLen tracking its size. Since delivered_ is never reset, one object
// handles one reply.
void ClientTCP::onDataReceived(const uint8_t* bytes, int count) {
  if (count <= 0) return;
  if (delivered_) {
    eng::logWarning("TCP - ignored {} bytes after the reply", count);
    return;
  }
  ms.insert(ms.end(), bytes, bytes + count);
  curLen += count;
  if (packetLen == -1 && curLen >= 3) {
    // Bytes 1 and 2 hold the length, low byte first, counting from the packet's first byte: 0x2C,
    // 0x01 gives 44 + 256 = 300. Until three bytes are in, packetLen stays -1.
    packetLen = ms[1] | (ms[2] << 8);
    if (packetLen < 7) {
      fail("reply header gives a length of " + std::to_string(packetLen) + " bytes");
      return;
    }
  }
  if (packetLen == -1 || curLen < packetLen) return;
  if (curLen > packetLen) {
    eng::logWarning("TCP - ignored {} bytes after the reply", curLen - packetLen);
    ms.resize(static_cast<size_t>(packetLen));
    curLen = packetLen;
  }
  // Set before the hook, so replyComplete() is already true inside onDataReady.
  delivered_ = true;
  onDataReady();
}

// True means the bytes were accepted, not that they have all left: the rest waits in outgoing_,
// behind anything queued earlier.
bool ClientTCP::sendPacket(const uint8_t* data, size_t size) {
  if (st != NetState::Ready || !s.isOpen()) {
    eng::logWarning("TCP - cannot send {} bytes: not connected ({})", size, netStateName(st));
    return false;
  }
  outgoing_.insert(outgoing_.end(), data, data + size);
  flushOutgoing();
  return st == NetState::Ready;
}

void ClientTCP::flushOutgoing() {
  if (outgoing_.empty()) return;
  const eng::SocketIo sent = s.send(outgoing_.data(), outgoing_.size());
  if (sent.ok()) {
    // A partial send removes only what the socket took; if it would block, the queue stays whole
    // for the next poll.
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + sent.count);
  } else if (!sent.wouldBlock()) {
    fail("send failed: " + eng::describeSocketError(sent.error, sent.err));
  }
}

void ClientTCP::closeTCPClient() {
  s.close();
  outgoing_.clear();
}

}  // namespace net
