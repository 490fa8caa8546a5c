#pragma once
// An IPv4 or IPv6 address with a port. Equality treats an IPv4-mapped IPv6
// address (::ffff:a.b.c.d) as the IPv4 address, so a dual-stack socket sees
// its IPv4 peers as the same endpoints it sent to.

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class IpFamily { V4, V6 };

class Endpoint {
 public:
  Endpoint();

  // Parses a numeric address ("127.0.0.1", "::1"); nothing for a host name or bad text.
  static std::optional<Endpoint> parse(std::string_view address, uint16_t port);
  static std::optional<Endpoint> fromSockaddr(const sockaddr* addr, socklen_t length);

  IpFamily family() const;
  uint16_t port() const;
  void setPort(uint16_t port);
  // The numeric address without the port ("127.0.0.1", "::1").
  std::string address() const;
  // "127.0.0.1:80" or "[::1]:80".
  std::string toString() const;

  bool isV4MappedV6() const;
  // The IPv4 form of an IPv4-mapped IPv6 endpoint; the endpoint itself otherwise.
  Endpoint unmapped() const;
  // The endpoint as an IPv6 address (IPv4 becomes ::ffff:a.b.c.d), for dual-stack sockets.
  Endpoint asV6() const;

  const sockaddr* sockaddrPtr() const { return reinterpret_cast<const sockaddr*>(&storage_); }
  socklen_t sockaddrLength() const { return length_; }

  friend bool operator==(const Endpoint& a, const Endpoint& b);

 private:
  sockaddr_storage storage_{};
  socklen_t length_ = 0;
};

}  // namespace eng
