/*
 * Checks endpoint parsing and comparison, the mapping of errno values, and real UDP and TCP
 * traffic over the loopback interface. The traffic tests pass port 0 so that the system picks a
 * free port, then ask localEndpoint for the address to send or connect to. The sockets do not
 * block, so the tests wait in bounded loops before they read, accept or expect a finished connect.
 * Both IP families are mixed on purpose, which makes the equality of mapped and plain IPv4
 * endpoints matter throughout.
 */
#include "engine/io/socket.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <string>

namespace {

using eng::Endpoint;
using eng::SocketError;

// A parse failure is recorded but does not stop the test: the caller gets a default Endpoint,
// because calling value() on an empty optional would throw.
Endpoint ep(const std::string& address, uint16_t port) {
  auto e = Endpoint::parse(address, port);
  EXPECT_TRUE(e.has_value()) << address;
  return e.value_or(Endpoint{});
}

TEST(Endpoint, ParseAndPrint) {
  EXPECT_EQ(ep("127.0.0.1", 80).toString(), "127.0.0.1:80");
  EXPECT_EQ(ep("::1", 443).toString(), "[::1]:443");
  EXPECT_EQ(ep("::1", 443).family(), eng::IpFamily::V6);
  // Only numeric addresses are parsed. A host name is refused rather than looked up, and so are a
  // dotted address with three parts and one with a part above 255.
  for (const char* bad : {"", "localhost", "1.2.3", "300.1.1.1", "::g"}) {
    EXPECT_FALSE(Endpoint::parse(bad, 1).has_value()) << bad;
  }
}

TEST(Endpoint, MappedIPv6EqualsItsIPv4Form) {
  const Endpoint v4 = ep("127.0.0.1", 5000);
  const Endpoint mapped = ep("::ffff:127.0.0.1", 5000);
  EXPECT_TRUE(mapped.isV4MappedV6());
  // Equality is checked from both sides, since a comparison that unmaps just one operand would
  // pass in one order and fail in the other.
  EXPECT_EQ(mapped, v4);
  EXPECT_EQ(v4, mapped);
  EXPECT_EQ(mapped.unmapped().toString(), "127.0.0.1:5000");
  EXPECT_EQ(v4.asV6(), mapped);
  EXPECT_EQ(v4.asV6().family(), eng::IpFamily::V6);

  EXPECT_FALSE(mapped == ep("127.0.0.1", 5001));
  EXPECT_FALSE(mapped == ep("127.0.0.2", 5000));
  EXPECT_FALSE(ep("::1", 5000) == v4);
  EXPECT_EQ(ep("::1", 5000), ep("0:0:0:0:0:0:0:1", 5000));
}

TEST(SocketError, ConnectInProgressCodesAreNotFailures) {
  struct Case {
    int err;
    SocketError error;
    bool underWay;
  };
  // EWOULDBLOCK and EAGAIN share one value on Linux but may differ elsewhere, so both have a row.
  // An already connected socket counts as under way, and an unknown number such as 12345 falls
  // back to the general SocketError value.
  const Case cases[] = {
      {0, SocketError::Success, true},
      {EINPROGRESS, SocketError::InProgress, true},
      {EWOULDBLOCK, SocketError::WouldBlock, true},
      {EAGAIN, SocketError::WouldBlock, true},
      {EALREADY, SocketError::AlreadyInProgress, true},
      {EISCONN, SocketError::IsConnected, true},
      {ECONNREFUSED, SocketError::ConnectionRefused, false},
      {ENETUNREACH, SocketError::NetworkUnreachable, false},
      {EHOSTUNREACH, SocketError::HostUnreachable, false},
      {ETIMEDOUT, SocketError::TimedOut, false},
      {EAFNOSUPPORT, SocketError::AddressFamilyNotSupported, false},
      {12345, SocketError::SocketError, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::socketErrorFromErrno(c.err), c.error) << c.err;
    EXPECT_EQ(eng::isConnectUnderWay(eng::socketErrorFromErrno(c.err)), c.underWay) << c.err;
  }
  // The numeric code is a numbering of its own and not the errno value that went in.
  EXPECT_EQ(eng::socketErrorCode(SocketError::ConnectionRefused), 10061);
  EXPECT_STREQ(eng::socketErrorName(SocketError::ConnectionRefused), "ConnectionRefused");
  EXPECT_EQ(eng::socketErrorCode(SocketError::IOPending), 997);
}

// Waits (bounded, 1 ms a try) until the socket has bytes.
bool waitReadable(const eng::SocketHandle& s) {
  for (int i = 0; i < 1000; ++i) {
    if (s.available() > 0) return true;
    // The result of poll is not used: the loop asks available() again, and once more after the
    // last try, so an interrupted poll costs no more than one round.
    pollfd p{s.fd(), POLLIN, 0};
    ::poll(&p, 1, 1);
  }
  return s.available() > 0;
}

class UdpOnLoopback : public ::testing::TestWithParam<std::string> {};

// The client socket is never bound, as the game's are; the peer answers to
// whatever sender it saw, and the client recognises the peer's endpoint.
TEST_P(UdpOnLoopback, RoundTripWithSenderEndpoint) {
  const Endpoint at = ep(GetParam(), 0);
  eng::UdpSocket peer;
  ASSERT_EQ(peer.open(at.family()), SocketError::Success);
  ASSERT_EQ(peer.bind(at), SocketError::Success);
  // The port is known only after bind, as the endpoint bound to had port 0.
  const Endpoint peerAt = peer.localEndpoint().value();

  for (eng::IpFamily clientFamily : {eng::IpFamily::V4, eng::IpFamily::V6}) {
    // An IPv4 socket cannot reach an IPv6 peer. The IPv4 peer is therefore tried with both client
    // families and the IPv6 peer with one.
    if (clientFamily == eng::IpFamily::V4 && at.family() == eng::IpFamily::V6) continue;
    eng::UdpSocket client;
    ASSERT_EQ(client.open(clientFamily), SocketError::Success);
    const uint8_t hello[] = {1, 2, 3};
    ASSERT_EQ(client.sendTo(hello, 3, peerAt).count, 3);
    ASSERT_TRUE(waitReadable(peer));
    EXPECT_EQ(peer.available(), 3);
    uint8_t buffer[16];
    Endpoint from;
    ASSERT_EQ(peer.recvFrom(buffer, sizeof buffer, from).count, 3);

    const uint8_t answer[] = {9, 8};
    ASSERT_EQ(peer.sendTo(answer, 2, from).count, 2);
    ASSERT_TRUE(waitReadable(client));
    Endpoint sender;
    ASSERT_EQ(client.recvFrom(buffer, sizeof buffer, sender).count, 2);
    EXPECT_EQ(buffer[0], 9);
    // An IPv6 client may see its IPv4 peer as ::ffff:127.0.0.1. The comparison has to accept that
    // form, or the client would not recognise the answer.
    EXPECT_EQ(sender, peerAt) << sender.toString() << " vs " << peerAt.toString();

    Endpoint none;
    // The single answer has been taken, so an empty queue must come back as would-block instead of
    // hanging the test.
    EXPECT_TRUE(client.recvFrom(buffer, sizeof buffer, none).wouldBlock());
  }
}

// Test names may hold only letters, digits and underscores, so the addresses themselves cannot
// serve as suffixes.
INSTANTIATE_TEST_SUITE_P(Loopback, UdpOnLoopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return info.param == "::1" ? "IPv6" : "IPv4"; });

TEST(TcpSocket, ConnectIsUnderWayThenWritableAndConnected) {
  eng::TcpListener listener;
  ASSERT_EQ(listener.listen(ep("127.0.0.1", 0)), SocketError::Success);
  const Endpoint at = listener.localEndpoint().value();

  eng::TcpSocket dual;
  ASSERT_EQ(dual.open(eng::IpFamily::V6), SocketError::Success);
  // The IPv6-only option must be off before connect, or the IPv4 listener could not be reached
  // through this socket.
  ASSERT_TRUE(dual.setV6Only(false));
  EXPECT_TRUE(eng::isConnectUnderWay(dual.connect(at)));  // an IPv4 peer over the dual-stack socket
  bool writable = false;
  for (int i = 0; i < 1000 && !writable; ++i) writable = dual.pollWritable(1000);
  ASSERT_TRUE(writable);
  EXPECT_TRUE(dual.isConnected());
  // The listener may not have the connection ready yet even though the client side is writable, so
  // an empty accept is retried after a short poll.
  auto accepted = listener.accept();
  for (int i = 0; i < 1000 && !accepted; ++i) {
    pollfd p{listener.fd(), POLLIN, 0};
    ::poll(&p, 1, 1);
    accepted = listener.accept();
  }
  ASSERT_TRUE(accepted.has_value());
  const uint8_t data[] = {5, 6, 7};
  EXPECT_EQ(dual.send(data, 3).count, 3);
  ASSERT_TRUE(waitReadable(*accepted));
  uint8_t buffer[8];
  EXPECT_EQ(accepted->recv(buffer, sizeof buffer).count, 3);
  // With the peer still open, no data means would-block. After the close below, the same call
  // succeeds with a count of 0, and callers tell the two apart by this.
  EXPECT_TRUE(accepted->recv(buffer, sizeof buffer).wouldBlock());
  dual.close();
  // waitReadable would not do here: the end of the stream makes the socket readable for poll but
  // adds no bytes to available().
  for (int i = 0; i < 1000; ++i) {
    pollfd p{accepted->fd(), POLLIN, 0};
    if (::poll(&p, 1, 1) > 0) break;
  }
  const eng::SocketIo closed = accepted->recv(buffer, sizeof buffer);
  EXPECT_TRUE(closed.ok());
  EXPECT_EQ(closed.count, 0);
}

TEST(TcpSocket, IPv4SocketRefusesAnIPv6Peer) {
  eng::TcpSocket s;
  ASSERT_EQ(s.open(eng::IpFamily::V4), SocketError::Success);
  EXPECT_EQ(s.connect(ep("::1", 9)), SocketError::AddressFamilyNotSupported);
  eng::TcpSocket closed;
  EXPECT_EQ(closed.send(nullptr, 0).error, SocketError::NotSocket);
  EXPECT_FALSE(closed.isConnected());
}

}  // namespace
