/*
 * Drives a ClientTCP against a loopback peer, or against ports that refuse or stall, and checks
 * its states, callbacks and log lines. RecordingClient counts the callbacks, and runFrames
 * alternates the client's poll with the peer's pump until a condition holds. Nothing runs in the
 * background: a connect, a reply or a failure is only noticed when updateTCP is called. Time-outs
 * follow the engine's clock, which moves only in frame(), so tests that wait through runFrames do
 * not use up that time. The parameterized tests run over IPv4 and IPv6, while the plain ones cover
 * the choice between the two and the idle poll.
 */
#include "net/client_tcp.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "net/fake_tcp_peer.h"
#include "net/packet.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using net::NetState;
using testing_support::FakeTcpPeer;

// Counts the callbacks so that a test can tell "once" from "at least once". onDataReceived must
// pass the bytes on to the base class, or the override would swallow them and no reply could be
// assembled.
class RecordingClient : public net::ClientTCP {
 public:
  int connected = 0;
  int errors = 0;
  int ready = 0;
  std::vector<int> chunkSizes;

 protected:
  void onConnected() override { ++connected; }
  void onError() override { ++errors; }
  void onDataReady() override { ++ready; }
  void onDataReceived(const uint8_t* bytes, int count) override {
    chunkSizes.push_back(count);
    ClientTCP::onDataReceived(bytes, count);
  }

 public:
  // Lets runFrames wait on the client's own socket; a negative value means there is none to wait
  // on.
  int fd() const { return s.fd(); }
};

// Runs frames until the condition holds; each frame may wait up to 1 ms for
// the loopback peer. Bounded by a frame count, not by the clock.
bool runFrames(RecordingClient& client, FakeTcpPeer* peer, const std::function<bool()>& done,
               int maxFrames = 2000) {
  for (int i = 0; i < maxFrames; ++i) {
    // The condition is tested before each frame, so one that already holds costs no frame at all.
    if (done()) return true;
    if (client.fd() >= 0) {
      // POLLOUT wakes the wait when a pending connect finishes. A connected socket is normally
      // writable, so from then on the poll tends to return at once.
      pollfd p{client.fd(), POLLIN | POLLOUT, 0};
      ::poll(&p, 1, 1);
    }
    client.updateTCP();
    // The peer accepts and reads after the client's turn, so bytes sent in this frame can be seen
    // by the next check of the condition.
    if (peer != nullptr) peer->pump();
  }
  // The last frame may have met the condition, so it is tested once more.
  return done();
}

// Builds a valid packet whose size, header included, is total; the header takes the first 7 bytes,
// so reply(40) has 33 body bytes. Encode has to come last because it works on the finished packet.
// Multiplying by 13 makes neighbouring bytes differ, so a lost or swapped chunk shows up in a
// comparison.
std::vector<uint8_t> reply(size_t total) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, net::M2C_ServersList);
  for (size_t i = 7; i < total; ++i) w.writeU8(static_cast<uint8_t>(i * 13));
  EXPECT_TRUE(net::NetSecurity::Encode(w));
  return {w.data(), w.data() + w.size()};
}

// Waits for both ends, because the client can be Ready before the peer has accepted, and the
// peer's send fails until then. The ASSERT macros only leave this function; the calling test goes
// on after a failure here.
void connect(RecordingClient& client, FakeTcpPeer& peer, const std::string& address) {
  ASSERT_TRUE(peer.listening());
  if (address.find(':') != std::string::npos) {
    ASSERT_TRUE(client.TryBindIPV6(address, peer.port()));
  } else {
    ASSERT_TRUE(client.TryBindIPV4(address, peer.port()));
  }
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.state() == NetState::Ready && peer.connected(); }));
  EXPECT_EQ(client.connected, 1);
}

// Members are destroyed in reverse order, so the client goes first, while the peer, the log and
// the engine still exist.
class ClientTcpOnLoopback : public ::testing::TestWithParam<std::string> {
 protected:
  void connectToPeer() { connect(client, peer, GetParam()); }
  // Half a second of the engine's clock, then a poll.
  void frame() {
    // The clock moves before the poll, so the poll already sees the new time.
    engine.step(0.5f);
    client.updateTCP();
  }
  eng::Engine engine;  // its clock drives the time-outs
  eng::LogCapture log;
  FakeTcpPeer peer{GetParam()};
  RecordingClient client;
};

// However the reply is cut into chunks, it is assembled by the length in its
// header and handed over once, complete.
TEST_P(ClientTcpOnLoopback, ReplyAssembledAcrossAnyChunking) {
  // Sizes 1 to 3 cut inside the 7-byte header, 7 ends exactly on it, and 8 and 12 carry body bytes
  // along with it. Each size gets its own peer and client, so no count carries over.
  for (size_t chunk : {1u, 2u, 3u, 7u, 8u, 12u}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    FakeTcpPeer master(GetParam());
    RecordingClient request;
    connect(request, master, GetParam());
    const auto whole = reply(40);
    for (size_t at = 0; at < whole.size(); at += chunk) {
      const std::vector<uint8_t> slice(whole.begin() + at, whole.begin() + std::min(whole.size(), at + chunk));
      const int before = request.receivedLength();
      ASSERT_TRUE(master.send(slice));
      // The next slice waits until this one has arrived; otherwise the socket could merge slices
      // and the intended cuts would be lost.
      ASSERT_TRUE(runFrames(request, &master, [&] { return request.receivedLength() > before; }));
      if (request.receivedLength() < 40) {
        EXPECT_EQ(request.ready, 0);
      }
    }
    for (int n : request.chunkSizes) EXPECT_LE(n, static_cast<int>(chunk));
    EXPECT_EQ(request.ready, 1);
    EXPECT_EQ(request.expectedLength(), 40);
    EXPECT_EQ(request.reply(), whole);
    EXPECT_EQ(net::NetSecurity::checkPacket(request.reply().data(), request.reply().size()), net::PacketCheck::Ok);
  }
}

TEST_P(ClientTcpOnLoopback, HeaderOnlyReplyCompletesAtOnce) {
  connectToPeer();
  ASSERT_TRUE(peer.send(reply(7)));
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.ready == 1; }));
  EXPECT_EQ(client.expectedLength(), 7);
  EXPECT_EQ(client.reply().size(), 7u);
}

TEST_P(ClientTcpOnLoopback, RequestReachesThePeer) {
  connectToPeer();
  const auto request = reply(20);
  ASSERT_TRUE(client.sendPacket(request.data(), request.size()));
  ASSERT_TRUE(runFrames(client, &peer, [&] { return peer.received().size() >= request.size(); }));
  EXPECT_EQ(peer.received(), request);
}

// Bytes past the stated length no longer keep the reply from being handed over.
TEST_P(ClientTcpOnLoopback, BytesAfterTheReplyAreIgnored) {
  connectToPeer();
  auto bytes = reply(20);
  const auto expected = bytes;
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  ASSERT_TRUE(peer.send(bytes));
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.ready == 1; }));
  EXPECT_EQ(client.reply(), expected);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "ignored 5 bytes after the reply"));
  // Late bytes on a finished request must cause neither a second hand-over nor an error. The
  // condition below is never true, so all 20 frames run.
  ASSERT_TRUE(peer.send({9, 9}));
  runFrames(client, &peer, [] { return false; }, 20);
  EXPECT_EQ(client.ready, 1);
  EXPECT_EQ(client.errors, 0);
}

TEST_P(ClientTcpOnLoopback, ServerThatNeverAnswersTimesOutWithAnError) {
  // The first value limits the connect, the second the wait for the reply. Three seconds at half a
  // second a frame is 6 frames, and the bounds below leave two to spare.
  client.setTimeouts(2.0f, 3.0f);
  connectToPeer();
  ASSERT_TRUE(peer.send({static_cast<uint8_t>(net::M2C_ServersList), 40, 0}));  // a header start, then silence
  int frames = 0;
  while (client.state() == NetState::Ready && frames < 1000) {
    frame();
    ++frames;
  }
  EXPECT_EQ(client.state(), NetState::ConnectionFailed);
  EXPECT_EQ(client.errors, 1);
  EXPECT_EQ(client.ready, 0);
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 8);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no complete reply"));
  // One more poll after the failure must not report it again.
  frame();
  EXPECT_EQ(client.errors, 1);
}

TEST_P(ClientTcpOnLoopback, ServerClosingBeforeTheReplyIsAnError) {
  connectToPeer();
  // Twelve bytes hold the whole header, so the client knows that 30 are due and 18 are missing
  // when the connection ends.
  auto partial = reply(30);
  partial.resize(12);
  ASSERT_TRUE(peer.send(partial));
  peer.closeClient();
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.state() == NetState::ConnectionFailed; }));
  EXPECT_EQ(client.errors, 1);
  EXPECT_EQ(client.ready, 0);
}

TEST_P(ClientTcpOnLoopback, RefusedConnectionFailsOnceThroughThePoll) {
  const uint16_t port = testing_support::closedLoopbackPort(GetParam());
  // Port 0 means that the helper found no port.
  ASSERT_NE(port, 0);
  const bool v6 = GetParam().find(':') != std::string::npos;
  // The bind call still returns true: the connect is only started here, and the refusal surfaces
  // in a later poll.
  ASSERT_TRUE(v6 ? client.TryBindIPV6(GetParam(), port) : client.TryBindIPV4(GetParam(), port));
  ASSERT_TRUE(runFrames(client, nullptr, [&] { return client.state() == NetState::ConnectionFailed; }));
  runFrames(client, nullptr, [] { return false; }, 5);
  EXPECT_EQ(client.errors, 1);
  EXPECT_EQ(client.connected, 0);
  // The reason reaches the log.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "TCP - connection failed: ConnectionRefused"));
  EXPECT_FALSE(log.contains("Success"));
}

TEST_P(ClientTcpOnLoopback, ReplyWithAnImpossibleLengthIsAnError) {
  connectToPeer();
  // The length follows the type byte, low byte first. A length of 3 is less than the 7-byte header
  // itself, so no packet can have it.
  ASSERT_TRUE(peer.send({static_cast<uint8_t>(net::M2C_ServersList), 3, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.state() == NetState::ConnectionFailed; }));
  EXPECT_EQ(client.errors, 1);
  EXPECT_EQ(client.ready, 0);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "length of 3 bytes"));
}

// A listener whose queue is full lets further connects hang in progress; the
// attempt then ends in an error after its time-out.
TEST_P(ClientTcpOnLoopback, ConnectThatNeverCompletesTimesOut) {
  eng::TcpListener full;
  ASSERT_EQ(full.listen(eng::Endpoint::parse(GetParam(), 0).value(), 0), eng::SocketError::Success);
  const eng::Endpoint at = full.localEndpoint().value();
  // These sockets stay open until the test ends and are never accepted, which keeps the queue
  // occupied. The short wait gives each connect time to get there.
  std::vector<eng::TcpSocket> queued(4);
  for (auto& q : queued) {
    q.open(at.family());
    q.connect(at);
    q.pollWritable(50000);
  }
  client.setTimeouts(2.0f, 0.0f);
  const bool v6 = GetParam().find(':') != std::string::npos;
  ASSERT_TRUE(v6 ? client.TryBindIPV6(GetParam(), at.port()) : client.TryBindIPV4(GetParam(), at.port()));
  int frames = 0;
  while (client.state() == NetState::Connecting && frames < 100) {
    frame();
    ++frames;
  }
  // How many connects a queue takes is up to the kernel, so a completed one skips the test and
  // does not fail it.
  if (client.connected > 0) GTEST_SKIP() << "this kernel took the connection despite the full queue";
  EXPECT_EQ(client.state(), NetState::ConnectionFailed);
  EXPECT_EQ(client.errors, 1);
  // Two seconds are 4 frames of half a second, with one to spare.
  EXPECT_LE(frames, 5);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no connection after"));
}

// Test names may hold only letters, digits and underscores, so the addresses themselves cannot
// serve as names.
INSTANTIATE_TEST_SUITE_P(Loopback, ClientTcpOnLoopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return info.param == "::1" ? "IPv6" : "IPv4"; });

TEST(ClientTcp, ConnectFallsBackToIPv6WhenIPv4FailsAtOnce) {
  eng::LogCapture log;
  std::vector<std::string> labels;
  net::ClientTCP::errorLabel = [&](const std::string& text) { labels.push_back(text); };
  FakeTcpPeer peer("::1");
  RecordingClient client;
  // Starts from IPv4, so that finding IPv6 afterwards proves the switch.
  net::NetGame::lastPositiveTcpProtocol = net::IPV4;
  // An IPv6 address handed to the IPv4 socket fails at once, like an IPv4
  // network that cannot be reached.
  client.connectToMaster("::1", "::1", peer.port());
  // The label callback is static and captures a local vector, so it must be cleared before that
  // vector goes out of scope.
  net::ClientTCP::errorLabel = nullptr;
  EXPECT_EQ(net::NetGame::lastPositiveTcpProtocol, net::IPV6);
  // The label shows the latest report; the IPv6 connect reports itself under way.
  EXPECT_EQ(labels, (std::vector<std::string>{"4 AddressFamilyNotSupported", "6 InProgress"}));
  EXPECT_TRUE(log.contains("TCP 4 - START CONNECTING TO ::1 at " + std::to_string(peer.port())));
  EXPECT_TRUE(log.contains("TCP 4 - CONNECTING EXCEPTION (ErrorCode=10047) (SocketErrorCode=AddressFamilyNotSupported)"));
  EXPECT_TRUE(log.contains("TCP 6 - SetSocketOption"));
  // Being under way is not enough: the fallback connection must also complete.
  ASSERT_TRUE(runFrames(client, &peer, [&] { return client.state() == NetState::Ready; }));
}

TEST(ClientTcp, ConnectStaysOnIPv4WhenItIsUnderWay) {
  eng::LogCapture log;
  FakeTcpPeer peer("127.0.0.1");
  RecordingClient client;
  // Starts from the other protocol, so the IPv4 found below must have been set by this connect.
  net::NetGame::lastPositiveTcpProtocol = net::IPV6;
  client.connectToMaster("127.0.0.1", "::1", peer.port());
  EXPECT_EQ(net::NetGame::lastPositiveTcpProtocol, net::IPV4);
  EXPECT_EQ(client.state(), NetState::Connecting);
  // Linux reports a loopback connect as in progress; that is not a failure.
  EXPECT_TRUE(log.contains("(SocketErrorCode=InProgress)") || log.contains("TCP 4 - CONNECTING TO"));
  EXPECT_TRUE(runFrames(client, &peer, [&] { return client.state() == NetState::Ready; }));
}

TEST(ClientTcp, BothFamiliesFailingEndsOnIPv4) {
  eng::LogCapture log;
  // No Engine exists in this test, so the failure has to come from the poll itself and not from a
  // time-out.
  RecordingClient client;
  client.connectToMaster("not an address", "also not", 12345);
  EXPECT_EQ(net::NetGame::lastPositiveTcpProtocol, net::IPV4);
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 3);
  EXPECT_FALSE(client.sendPacket(nullptr, 0));
  // The last attempt never started, so the poll reports it failed instead of waiting.
  ASSERT_TRUE(runFrames(client, nullptr, [&] { return client.state() == NetState::ConnectionFailed; }, 50));
  EXPECT_EQ(client.errors, 1);
}

TEST(ClientTcp, PollLogsTheStateEveryFrame) {
  eng::LogCapture log;
  RecordingClient client;
  client.updateTCP();
  client.updateTCP();
  int lines = 0;
  // Compares the whole message, so other log lines are not counted.
  for (const auto& e : log.entries()) lines += e.message == "updateTCP: Offline" ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(client.state(), NetState::Offline);
}

}  // namespace
