#pragma once
// Non-blocking TCP and UDP sockets over IPv4 and IPv6. Every call returns at
// once; a caller polls them once per frame. IPv6 sockets are dual-stack
// (IPV6_V6ONLY cleared) so they also reach IPv4 peers.

#include "engine/io/endpoint.h"
#include "engine/io/socket_error.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace eng {

struct SocketIo {
  long count = 0;  // bytes moved; 0 with Success on a TCP receive means the peer closed
  SocketError error = SocketError::Success;
  int err = 0;  // the errno behind error
  bool ok() const { return error == SocketError::Success; }
  bool wouldBlock() const { return error == SocketError::WouldBlock; }
};

// Owns one file descriptor; move-only.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(int fd) : fd_(fd) {}
  ~SocketHandle();
  SocketHandle(SocketHandle&& other) noexcept;
  SocketHandle& operator=(SocketHandle&& other) noexcept;
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();
  // Bytes waiting to be read (0 when none or closed).
  int available() const;
  // True when something can be read within the wait (a fixed-step run gives
  // a peer a moment this way; the game's own frames never wait).
  bool pollReadable(int waitMicroseconds) const;
  std::optional<Endpoint> localEndpoint() const;
  // The error of the last failed open, or of a pending connect (SO_ERROR).
  SocketError pendingError(int* err = nullptr) const;

 protected:
  // Creates a non-blocking socket; IPv6 sockets get IPV6_V6ONLY cleared when dualStack.
  SocketError create(IpFamily family, int type, int* err);
  int fd_ = -1;
  IpFamily family_ = IpFamily::V4;
};

class TcpSocket : public SocketHandle {
 public:
  TcpSocket() = default;
  static TcpSocket adopt(int fd, IpFamily family);

  // A new non-blocking socket. For IPv6 call setV6Only(false) to reach IPv4 peers.
  SocketError open(IpFamily family, int* err = nullptr);
  bool setV6Only(bool only);
  // Starts a connection. InProgress (or another isConnectUnderWay code) means it is under way.
  SocketError connect(const Endpoint& to, int* err = nullptr);
  // True when the socket can be written to within the wait (a connect has finished, well or badly).
  bool pollWritable(int waitMicroseconds) const;
  // True when a peer is connected. Reading this takes the socket's pending
  // error (SO_ERROR clears on read), so the reason a connect failed is
  // handed out here, in `error` and `err`, when asked for.
  bool isConnected(SocketError* error = nullptr, int* err = nullptr) const;
  SocketIo send(const uint8_t* data, size_t size);
  SocketIo recv(uint8_t* buffer, size_t capacity);
  IpFamily family() const { return family_; }
};

// A listening TCP socket (the game itself connects only; fake peers in tests listen).
class TcpListener : public SocketHandle {
 public:
  SocketError listen(const Endpoint& at, int backlog = 8, int* err = nullptr);
  std::optional<TcpSocket> accept();
};

class UdpSocket : public SocketHandle {
 public:
  // A new non-blocking socket; IPv6 sockets are dual-stack.
  SocketError open(IpFamily family, int* err = nullptr);
  SocketError bind(const Endpoint& at, int* err = nullptr);
  // An IPv4 endpoint given to a dual-stack IPv6 socket is sent to as ::ffff:a.b.c.d.
  SocketIo sendTo(const uint8_t* data, size_t size, const Endpoint& to);
  SocketIo recvFrom(uint8_t* buffer, size_t capacity, Endpoint& from);
  IpFamily family() const { return family_; }
};

}  // namespace eng
