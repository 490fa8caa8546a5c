/*
 * Keeps an IPv4 or IPv6 socket address in one sockaddr_storage and converts it to and from text,
 * system structures and the other family. The family tag in the storage decides which structure
 * the bytes are read as, and the stored length has to match it, so both change together. Ports
 * stay in network byte order inside the storage. Comparison first reduces both sides with
 * unmapped, so an IPv4 peer is equal in either form.
 */
#include "engine/io/endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace eng {

Endpoint::Endpoint() {
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage_);
  v4->sin_family = AF_INET;
  length_ = sizeof(sockaddr_in);
}

std::optional<Endpoint> Endpoint::parse(std::string_view address, uint16_t port) {
  // inet_pton needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string text(address);
  Endpoint e;
  sockaddr_in v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    std::memcpy(&e.storage_, &v4, sizeof v4);
    e.length_ = sizeof v4;
    return e;
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    std::memcpy(&e.storage_, &v6, sizeof v6);
    e.length_ = sizeof v6;
    return e;
  }
  return std::nullopt;
}

std::optional<Endpoint> Endpoint::fromSockaddr(const sockaddr* addr, socklen_t length) {
  if (addr == nullptr) return std::nullopt;
  Endpoint e;
  // A structure shorter than its family needs is refused, since the copy would read past its end.
  // Families other than IPv4 and IPv6 fall through to nullopt.
  if (addr->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    std::memcpy(&e.storage_, addr, sizeof(sockaddr_in));
    e.length_ = sizeof(sockaddr_in);
    return e;
  }
  if (addr->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    std::memcpy(&e.storage_, addr, sizeof(sockaddr_in6));
    e.length_ = sizeof(sockaddr_in6);
    return e;
  }
  return std::nullopt;
}

IpFamily Endpoint::family() const {
  return storage_.ss_family == AF_INET6 ? IpFamily::V6 : IpFamily::V4;
}

uint16_t Endpoint::port() const {
  if (family() == IpFamily::V6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
}

void Endpoint::setPort(uint16_t port) {
  if (family() == IpFamily::V6) {
    reinterpret_cast<sockaddr_in6*>(&storage_)->sin6_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in*>(&storage_)->sin_port = htons(port);
  }
}

std::string Endpoint::address() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (family() == IpFamily::V6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text, sizeof text);
  } else {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, text, sizeof text);
  }
  return text;
}

std::string Endpoint::toString() const {
  // The brackets keep the colon before the port apart from the colons of the address.
  if (family() == IpFamily::V6) return "[" + address() + "]:" + std::to_string(port());
  return address() + ":" + std::to_string(port());
}

bool Endpoint::isV4MappedV6() const {
  if (family() != IpFamily::V6) return false;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage_);
  return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr);
}

Endpoint Endpoint::unmapped() const {
  if (!isV4MappedV6()) return *this;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage_);
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = v6->sin6_port;
  // A mapped address is ten zero bytes, two 0xff bytes and the four IPv4 bytes, so the IPv4 part
  // starts at offset 12. Address and port are in network order on both sides and are copied
  // unswapped.
  std::memcpy(&v4.sin_addr, v6->sin6_addr.s6_addr + 12, 4);
  Endpoint e;
  std::memcpy(&e.storage_, &v4, sizeof v4);
  e.length_ = sizeof v4;
  return e;
}

Endpoint Endpoint::asV6() const {
  if (family() == IpFamily::V6) return *this;
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage_);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = v4->sin_port;
  v6.sin6_addr.s6_addr[10] = 0xff;
  v6.sin6_addr.s6_addr[11] = 0xff;
  std::memcpy(v6.sin6_addr.s6_addr + 12, &v4->sin_addr, 4);
  Endpoint e;
  std::memcpy(&e.storage_, &v6, sizeof v6);
  e.length_ = sizeof v6;
  return e;
}

bool operator==(const Endpoint& a, const Endpoint& b) {
  const Endpoint x = a.unmapped();
  const Endpoint y = b.unmapped();
  if (x.family() != y.family() || x.port() != y.port()) return false;
  if (x.family() == IpFamily::V4) {
    return reinterpret_cast<const sockaddr_in*>(&x.storage_)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(&y.storage_)->sin_addr.s_addr;
  }
  // The scope id tells link-local peers apart: fe80::1 on two interfaces is two different hosts.
  // parse leaves the scope 0, so its fe80::1 does not equal one received with a scope of 2.
  const auto* p = reinterpret_cast<const sockaddr_in6*>(&x.storage_);
  const auto* q = reinterpret_cast<const sockaddr_in6*>(&y.storage_);
  return std::memcmp(&p->sin6_addr, &q->sin6_addr, sizeof p->sin6_addr) == 0 &&
         p->sin6_scope_id == q->sin6_scope_id;
}

}  // namespace eng
