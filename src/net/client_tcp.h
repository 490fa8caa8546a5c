#pragma once
// One non-blocking TCP exchange with the master server: connect, send one
// request, assemble one framed reply. Polled once per frame by its owner
// through updateTCP(); nothing here waits longer than a 10 microsecond poll.
//
// The reply is assembled by the length in its header however the bytes are
// split into chunks, and bytes after it are ignored. A connection that is not
// made, or an exchange that does not finish, within its time-out ends in
// onError(); a master that refuses IPv4 is tried once over IPv6.

#include "engine/io/socket.h"
#include "net/byte_stream.h"
#include "net/net_game.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {

enum class NetState { Offline = 0, Connecting = 1, Ready = 2, ConnectionFailed = 3 };

const char* netStateName(NetState state);

class ClientTCP {
 public:
  static constexpr size_t kReceiveBufferSize = 8192;
  static constexpr float kDefaultConnectTimeoutSeconds = 10.0f;
  static constexpr float kDefaultReplyTimeoutSeconds = 15.0f;

  ClientTCP();
  virtual ~ClientTCP();
  ClientTCP(const ClientTCP&) = delete;
  ClientTCP& operator=(const ClientTCP&) = delete;

  // Starts a non-blocking IPv4 connection. True when it is under way or made.
  bool TryBindIPV4(const std::string& address, uint16_t port);
  // The same over a dual-stack IPv6 socket.
  bool TryBindIPV6(const std::string& address, uint16_t port);
  // IPv4, then IPv6 when that fails at once, then IPv4 again; records the
  // version in NetGame::lastPositiveTcpProtocol. An IPv4 attempt that was
  // under way but then fails (refused, or no answer within the connect
  // time-out) moves on to IPv6 once, when there is an IPv6 address.
  void connectToMaster(const std::string& ipv4, const std::string& ipv6, uint16_t port);

  // One poll step. The time-outs run on the engine's real-time clock.
  void updateTCP();
  void receivePackets();
  void closeTCPClient();

  // Sends a request once connected; what the socket does not take at once is
  // sent on the next polls. False when not connected.
  bool sendPacket(const uint8_t* data, size_t size);
  bool sendPacket(const ByteWriter& packet) { return sendPacket(packet.data(), packet.position()); }

  // A limit of 0 or less turns that time-out off.
  void setTimeouts(float connectSeconds, float replySeconds);

  NetState state() const { return st; }
  // The assembled reply (exactly packetLen bytes once onDataReady has run).
  const std::vector<uint8_t>& reply() const { return ms; }
  int expectedLength() const { return packetLen; }
  int receivedLength() const { return curLen; }
  bool replyComplete() const { return delivered_; }

  // Shows the latest connection error to the player ("4 ConnectionRefused").
  // Set by the scene that has the error label; empty otherwise.
  static inline std::function<void(const std::string&)> errorLabel;

 protected:
  virtual void onDataReady() {}
  virtual void onDataReceived(const uint8_t* bytes, int count);
  virtual void onConnected() {}
  virtual void onError() {}
  // Whether the exchange is over, so the reply time-out stops: by default
  // once a whole reply is in; a request that ignores a reply keeps waiting.
  virtual bool exchangeDone() const { return delivered_; }

  NetState st = NetState::Offline;
  eng::TcpSocket s;
  std::vector<uint8_t> ms;
  int packetLen = -1;
  int curLen = 0;
  static uint8_t buff[kReceiveBufferSize];

 private:
  bool tryBind(eng::IpFamily family, const std::string& address, uint16_t port);
  void reportConnectError(char version, eng::SocketError error, int err, const std::string& detail);
  void fail(const std::string& why);
  // Starts the IPv6 attempt of connectToMaster after a failed IPv4 one; true
  // when it is under way.
  bool fallBackToIPv6();
  void flushOutgoing();

  struct Target {
    std::string address;
    uint16_t port = 0;
  };
  std::optional<Target> ipv6Fallback_;

  std::vector<uint8_t> outgoing_;
  float connectTimeout_ = kDefaultConnectTimeoutSeconds;
  float replyTimeout_ = kDefaultReplyTimeoutSeconds;
  // The engine's real time since start-up (0 without an engine).
  static double clockSeconds();
  // When the connect started, or the connection was made.
  double since_ = 0;
  bool delivered_ = false;
};

}  // namespace net
