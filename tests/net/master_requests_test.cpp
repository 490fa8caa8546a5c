// The rooms list and quick play against a fake master server on loopback,
// driven through the multiplayer service's frame step.
#include "net/master_requests.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "net/device_info.h"
#include "net/fake_tcp_peer.h"
#include "net/fake_udp_peer.h"
#include "net/master_replies.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using net::MasterReply;

using net::RoomRequestState;
using net::System_Multiplayer;
using net_test::Room;
using testing_support::FakeTcpPeer;

// Parser tests hand built replies straight to the two readers, while the fixture tests go through
// System_Multiplayer's static requests. In those a test points the settings at a FakeTcpPeer,
// makes a request and turns frames until bytes or a result show up; what the service tells the
// game lands in the fixture's listener, texts, panel and connects. Settings, hooks and pending
// requests are static, so the network client is reset around each fixture test. The client
// advances only when a frame is turned, so whatever the peer sends needs later frames before it
// can be checked.
constexpr float kFrame = 1.0f / 60.0f;

// One frame of the engine's clock (the requests' time-outs read it) and of the service.
void frame(float dt = kFrame) {
  // The clock moves first, so the service's step sees this frame's time. Without a live engine
  // only the service is stepped.
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->step(dt);
  System_Multiplayer::step(dt);
}

// Frames of the service (and of the peer) until the condition holds.
bool runFrames(const std::function<bool()>& done, FakeTcpPeer* peer = nullptr, int maxFrames = 2000,
               float dt = kFrame) {
  // The condition is asked before the first frame, so one that already holds costs no frame. The
  // limit counts frames, not real time: 2000 frames of kFrame are about 33 seconds on the engine's
  // clock.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    frame(dt);
    if (peer != nullptr) peer->pump();
    std::this_thread::yield();
  }
  // The last frame may have fulfilled the condition, so it is asked once more. Callers that pass a
  // condition that is always false use the loop to turn exactly maxFrames frames and ignore the
  // result.
  return done();
}

// Records what the service hands out instead of acting on it: beginConnect only stores the server,
// so no game connection starts. Several hooks capture this, and the handler list holds the
// listener's address, so neither may be used once the fixture is gone.
class MasterServer : public ::testing::Test {
 protected:
  MasterServer() {
    // The reset comes before the handler and hooks are installed. The IPv6 fallback test, which
    // resets again inside its loop, adds the listener anew for the same reason.
    net_test::resetNetworkClient();
    System_Multiplayer::eventHandlers.AddHandler(&listener);
    net::NetHooks::setLookingGameText = [this](const std::string& t) { texts.push_back(t); };
    net::NetHooks::setLookingGameVisible = [this](bool v) { panel.push_back(v); };
    net::NetHooks::beginConnect = [this](std::shared_ptr<net::ServerInfo> s) { connects.push_back(std::move(s)); };
  }
  // A destructor's body runs before the members are destroyed, so the reset happens while the
  // listener, the engine and the log capture still exist.
  ~MasterServer() override { net_test::resetNetworkClient(); }

  eng::Engine engine;  // its clock drives the time-outs

  // Points the client at the peer; an empty IPv4 address leaves only IPv6.
  void useMaster(const std::string& ipv4, const std::string& ipv6, uint16_t port) {
    // Both addresses share one port. A peer that listens on ::1 alone therefore leaves the IPv4
    // address at that port without a listener.
    net::NetworkSettings::MASTER_IP = ipv4;
    net::NetworkSettings::MASTER_IP_6 = ipv6;
    net::NetworkSettings::MASTER_PORT = port;
  }
  // Sends the reply in the given chunk sizes (the rest in one last chunk),
  // letting the client read after each.
  void sendInChunks(FakeTcpPeer& peer, const std::vector<uint8_t>& reply, const std::vector<size_t>& chunks) {
    // Offset of the first byte not yet sent. With chunks {8, 12} the sends cover bytes 0 to 7,
    // then 8 to 19, then 20 to the end, so the chunk sizes together must not exceed the reply. A
    // failed ASSERT leaves only this helper, not the test that called it.
    size_t at = 0;
    for (size_t n : chunks) {
      ASSERT_TRUE(peer.send({reply.begin() + at, reply.begin() + at + n}));
      at += n;
      // Frames between the sends give the client the chance to read each chunk by itself; sent
      // back to back, TCP could join them into one read and the reassembly would go untested.
      for (int i = 0; i < 3; ++i) frame();
      ASSERT_TRUE(listener.lists.empty()) << "handed over before the whole reply was in";
    }
    // No frame follows the last chunk, so the caller has to turn frames before it looks for the
    // list.
    ASSERT_TRUE(peer.send({reply.begin() + at, reply.end()}));
  }

  eng::LogCapture log;
  net_test::RecordingListener listener;
  std::vector<std::string> texts;
  std::vector<bool> panel;
  std::vector<std::shared_ptr<net::ServerInfo>> connects;
};

// --- parsing -----------------------------------------------------------------------

TEST(RoomsListParse, RecordsAndTheirFaults) {
  // Replaces a text only when the whole of it is the bad word, so the other cases pass through
  // unchanged.
  net::NetHooks::censorText = [](const std::string& t) { return t == "badword" ? std::string("*******") : t; };
  const std::string tooLong(9000, 'x');
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
    MasterReply expected;
    std::vector<std::string> rooms;  // "name map type players/max port custom"
  };
  // Takes bytes off the end; drop must not be larger than the reply. Dropping one byte removes the
  // end of the last record, which is its custom name's terminator or, for a room without one, half
  // of its port.
  auto cut = [](std::vector<uint8_t> bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
  };
  // Port 40001 lies above 32767, so reading it as a signed 16-bit number would give -25535.
  const Room plain{"Alpha", "Forest", 1, 3, 8, 40001, ""};
  // Type 7 is the custom game, the type whose record carries a custom name after the port.
  const Room custom{"Beta", "QX_Dust", 7, 1, 16, 7777, "Hide and seek"};
  // The second argument of roomsReply states a count other than the number of records. The cases
  // draw one line: a bad custom name costs the room only its type, listed as 0, and that name, as
  // long as the following records can still be found; once a promised record cannot be read whole,
  // the entire list is refused.
  const std::vector<Case> cases = {
      {"no rooms", net_test::roomsReply({}), MasterReply::Parsed, {}},
      {"a plain and a custom room; ports read unsigned",
       net_test::roomsReply({plain, custom}),
       MasterReply::Parsed,
       {"Alpha Forest 1 3/8 40001 ", "Beta QX_Dust 7 1/16 7777 Hide and seek"}},
      {"names and maps pass the censor",
       net_test::roomsReply({{"badword", "badword", 2, 0, 4, 9, ""}}),
       MasterReply::Parsed,
       {"******* ******* 2 0/4 9 "}},
      {"the custom name of the last room unterminated: ERROR, the list stands",
       cut(net_test::roomsReply({plain, custom}), 1),
       MasterReply::Parsed,
       {"Alpha Forest 1 3/8 40001 ", "Beta QX_Dust 0 1/16 7777 "}},
      {"a custom name too long is skipped and the next record follows",
       net_test::roomsReply({{"Gamma", "Forest", 7, 2, 4, 5, tooLong}, plain}),
       MasterReply::Parsed,
       {"Gamma Forest 0 2/4 5 ", "Alpha Forest 1 3/8 40001 "}},
      {"a count larger than the bytes", net_test::roomsReply({plain}, 2), MasterReply::Malformed, {}},
      {"a huge count", net_test::roomsReply({plain}, 65535), MasterReply::Malformed, {}},
      {"a record cut inside its port", cut(net_test::roomsReply({plain}), 1), MasterReply::Malformed, {}},
      {"a custom name unterminated with a record still to come", cut(net_test::roomsReply({custom}, 2), 1),
       MasterReply::Malformed, {}},
      {"a server assignment is another kind", net_test::assignmentReply("Forest", 1), MasterReply::OtherKind, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list starts with one blank room, so each case also proves that the parser empties what
    // it was given, even when it returns Malformed or OtherKind.
    net::ServerList rooms{std::make_shared<net::ServerInfo>()};
    EXPECT_EQ(net::parseRoomsList(c.reply.data(), c.reply.size(), rooms), c.expected);
    std::vector<std::string> seen;
    for (const auto& r : rooms) {
      EXPECT_FALSE(r->isPassword);
      EXPECT_EQ(r->time, 0);
      // One line for each room, with its fields in the order of Case::rooms. A room without a
      // custom name ends in a space: Alpha gives "Alpha Forest 1 3/8 40001 ".
      seen.push_back(r->name + " " + r->map + " " + std::to_string(static_cast<int>(r->netGameType)) + " " +
                     std::to_string(r->players) + "/" + std::to_string(r->maxPlayers) + " " +
                     std::to_string(r->port) + " " + r->customGameTypeString);
    }
    EXPECT_EQ(seen, c.rooms) << "nothing is half-listed";
  }
  // The censor hook is static and this test has no fixture to clean up after it; left in place it
  // would act on the tests that run later.
  net::NetHooks::resetAll();
}

TEST(ServerAssignmentParse, MapAndUnsignedPort) {
  std::string map;
  int port = 0;
  // Like the room's port above, 50000 does not fit a signed 16-bit number, so a signed read would
  // come out negative.
  const auto reply = net_test::assignmentReply("RandomIsland-77", 50000);
  ASSERT_EQ(net::parseServerAssignment(reply.data(), reply.size(), map, port), MasterReply::Parsed);
  EXPECT_EQ(map, "RandomIsland-77");
  EXPECT_EQ(port, 50000);
  // A single missing byte is enough for Malformed; the reader does not return a shortened value as
  // Parsed.
  auto cut = reply;
  cut.pop_back();
  EXPECT_EQ(net::parseServerAssignment(cut.data(), cut.size(), map, port), MasterReply::Malformed);
  // A whole reply of the other sort gives OtherKind rather than Malformed, so a caller can tell a
  // wrong answer from a damaged one.
  const auto rooms = net_test::roomsReply({});
  EXPECT_EQ(net::parseServerAssignment(rooms.data(), rooms.size(), map, port), MasterReply::OtherKind);
}

// --- the rooms list through the service ----------------------------------------------

class RoomsOnLoopback : public MasterServer, public ::testing::WithParamInterface<std::string> {};

// The request goes out whole, and a list cut into chunks of 8, 12 and the
// rest reaches the listeners once, over either IP version.
TEST_P(RoomsOnLoopback, RequestAndChunkedList) {
  FakeTcpPeer master(GetParam());
  ASSERT_TRUE(master.listening());
  // The parameter is the address the peer listens on. The other version's address is left empty
  // below, so the client cannot reach the peer by falling back.
  const bool v6 = GetParam() == "::1";
  useMaster(v6 ? "" : GetParam(), v6 ? GetParam() : "", master.port());
  // The gold amount is part of the device block in the request; the expected block further down
  // must be given the same 1234.
  net::NetGame::goldSource = [] { return 1234; };
  System_Multiplayer::RequestServerList();
  // The version is logged as soon as the request is made, before a frame has run or the master has
  // answered.
  EXPECT_TRUE(log.contains(std::string("NetGame.lastPositiveTcpProtocol: ") + (v6 ? "IPV6" : "IPV4")));

  net::DeviceInfo device = net::readLocalDeviceInfo();
  device.gold = 1234;
  // The expected block comes from the client's own writer, so the test checks where the block sits
  // in the request and that it is whole, not how its fields are laid out.
  net::ByteWriter block;
  net::writeDeviceInfo(block, device);
  // 7 bytes of header, 3 single bytes for platform, language and edition, the device block, and 5
  // for "test" with its terminating zero.
  const size_t expectedSize = 7 + 3 + block.position() + 5;
  ASSERT_TRUE(runFrames([&] { return master.received().size() >= expectedSize; }, &master));
  const auto& request = master.received();
  // The wait above stops at this size or more, so the exact comparison is what catches surplus
  // bytes.
  ASSERT_EQ(request.size(), expectedSize);
  EXPECT_EQ(request[0], net::C2M_GetServersList_Protocol3);
  EXPECT_EQ(net::NetSecurity::checkPacket(request.data(), request.size()), net::PacketCheck::Ok);
  EXPECT_EQ(request[7], net::kPlatformCodeLinuxPlayer);
  EXPECT_EQ(request[8], net::systemLanguageCode());
  EXPECT_EQ(request[9], 30) << "the edition";
  EXPECT_EQ(std::vector<uint8_t>(request.begin() + 10, request.end() - 5), net_test::bytesOf(block)) << "the device block";
  // The explicit length 5 keeps the terminating zero in the expected string; built from the
  // literal alone it would end after "test".
  EXPECT_EQ(std::string(request.end() - 5, request.end()), std::string("test\0", 5));

  const auto reply = net_test::roomsReply(
      {{"Alpha", "Forest", 2, 3, 8, 40001, ""}, {"Beta", "RandomIsland-5", 7, 1, 16, 7777, "Hide and seek"}});
  sendInChunks(master, reply, {8, 12});
  ASSERT_TRUE(runFrames([&] { return !listener.lists.empty(); }, &master));
  // Ten further frames give a second delivery time to appear; the count of one below means little
  // without them.
  runFrames([] { return false; }, &master, 10);
  ASSERT_EQ(listener.lists.size(), 1u);
  const net::ServerList& rooms = listener.lists[0];
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0]->name, "Alpha");
  // The type travels as a number: the 2 in the reply is ENDLESS_TDM, and Beta's 7 is CUSTOM_GAME.
  EXPECT_EQ(rooms[0]->netGameType, MultiGameType::ENDLESS_TDM);
  EXPECT_EQ(rooms[0]->port, 40001);
  EXPECT_EQ(rooms[1]->netGameType, MultiGameType::CUSTOM_GAME);
  EXPECT_EQ(rooms[1]->customGameTypeString, "Hide and seek");
  EXPECT_EQ(System_Multiplayer::req_getServers, nullptr) << "dropped once delivered";
  EXPECT_EQ(net::NetGame::lastPositiveTcpProtocol, v6 ? net::IPV6 : net::IPV4);
  EXPECT_TRUE(log.contains("Rooms list fetched: 2 rooms"));
}

// A master without rooms is a valid answer. The listeners are called with an empty list, which
// differs from not being called at all, as happens after an error.
TEST_P(RoomsOnLoopback, EmptyListReachesTheListeners) {
  FakeTcpPeer master(GetParam());
  const bool v6 = GetParam() == "::1";
  useMaster(v6 ? "" : GetParam(), GetParam(), master.port());
  System_Multiplayer::RequestServerList();
  ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
  ASSERT_TRUE(master.send(net_test::roomsReply({})));
  ASSERT_TRUE(runFrames([&] { return !listener.lists.empty(); }, &master));
  EXPECT_TRUE(listener.lists[0].empty());
}

// GoogleTest allows only letters, digits and underscores in the names of parameterised tests, so
// the addresses are replaced by the name of their IP version.
INSTANTIATE_TEST_SUITE_P(Loopback, RoomsOnLoopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return info.param == "::1" ? "IPv6" : "IPv4"; });

// No frame runs between the two calls, so the second one comes while the first request is still
// pending.
TEST_F(MasterServer, TwoRequestsInOneFrameOpenOneConnection) {
  FakeTcpPeer master("127.0.0.1");
  useMaster("127.0.0.1", "", master.port());
  System_Multiplayer::RequestServerList();
  System_Multiplayer::RequestServerList();
  ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
  // A second connection might arrive a little after the first, so a few more frames run before the
  // peer is asked for one.
  runFrames([] { return false; }, &master, 5);
  EXPECT_FALSE(master.acceptAnother());
  EXPECT_EQ(master.accepted(), 1);
}

// An IPv4 master that is refused, or cannot be reached at all, gives way to
// IPv6; the version is recorded and the next usage report follows it.
TEST_F(MasterServer, IPv4FailingFallsBackToIPv6AndReportsFollow) {
  struct Case {
    const char* what;
    std::string ipv4;
    bool triedAfterThePoll;  // else at once, while connecting
  };
  for (const Case& c : {Case{"refused once under way", "127.0.0.1", true},
                        Case{"unreachable at once", "255.255.255.255", false}}) {
    SCOPED_TRACE(c.what);
    // The second case checks that a line is missing, so lines logged by the first must be gone.
    log.clear();
    // Each case begins with a reset client, so that the IPv6 success recorded by the first does
    // not decide where the second one starts.
    net_test::resetNetworkClient();
    System_Multiplayer::eventHandlers.AddHandler(&listener);
    listener.lists.clear();
    FakeTcpPeer master("::1");  // listens on ::1 only, so IPv4 at its port is refused
    // The report peer listens on IPv6 alone, so a report sent to the IPv4 address would not reach
    // it.
    testing_support::FakeUdpPeer reports("::1");
    ASSERT_TRUE(reports.open());
    useMaster(c.ipv4, "::1", master.port());
    net::NetworkSettings::REPORT_PORT = reports.port();
    System_Multiplayer::RequestServerList();
    ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
    EXPECT_EQ(net::NetGame::lastPositiveTcpProtocol, net::IPV6);
    EXPECT_EQ(log.contains("trying IPv6"), c.triedAfterThePoll);
    ASSERT_TRUE(master.send(net_test::roomsReply({{"Alpha", "Forest", 1, 1, 2, 3, ""}})));
    ASSERT_TRUE(runFrames([&] { return !listener.lists.empty(); }, &master));

    net::NetGameExt::sendPacket("after the fallback");
    const auto report = reports.receive();
    ASSERT_TRUE(report.has_value()) << "the report went to the master's IPv6 address";
    EXPECT_EQ(report->bytes[0], 1);
  }
}

// A master that never answers, or answers with another kind, is dropped
// after the reply time-out; one that closes the connection in the middle of
// its reply is dropped at once. Nothing is listed, and the next request
// starts afresh.
TEST_F(MasterServer, SilentWrongOrClosingMasterIsDropped) {
  enum class Fault { Silent, WrongKind, ClosedMidReply };
  struct Case {
    Fault fault;
    const char* what;
    const char* logged;
  };
  // Silent and WrongKind share one log text: a reply of another kind does not complete the
  // request, which goes on waiting until the time-out, just as with no reply.
  const Case cases[] = {
      {Fault::Silent, "no reply", "no complete reply"},
      {Fault::WrongKind, "a reply of another kind", "no complete reply"},
      {Fault::ClosedMidReply, "closed in the middle of the reply", "closed the connection before the reply was complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTcpPeer master("127.0.0.1");
    useMaster("127.0.0.1", "", master.port());
    System_Multiplayer::RequestServerList();
    ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
    if (c.fault == Fault::WrongKind) {
      ASSERT_TRUE(master.send(net_test::assignmentReply("Forest", 5)));
    } else if (c.fault == Fault::ClosedMidReply) {
      auto reply = net_test::roomsReply({{"Alpha", "Forest", 1, 1, 2, 3, ""}, {"Beta", "Dunes", 1, 1, 2, 4, ""}});
      // Half of the reply goes out before the close, so the client holds some bytes but not the
      // whole framed length.
      reply.resize(reply.size() / 2);
      ASSERT_TRUE(master.send(reply));
      master.closeClient();
    }
    int frames = 0;
    // Each frame lasts one second, so the frame count can be compared with the time-out in
    // seconds. The limit of 100 ends the loop if the request is never dropped.
    while (System_Multiplayer::req_getServers && frames < 100) {
      frame(1.0f);
      ++frames;
    }
    EXPECT_EQ(System_Multiplayer::req_getServers, nullptr);
    if (c.fault == Fault::ClosedMidReply) {
      EXPECT_LT(frames, static_cast<int>(net::ClientTCP::kDefaultReplyTimeoutSeconds)) << "no wait for the time-out";
    } else {
      EXPECT_GE(frames, static_cast<int>(net::ClientTCP::kDefaultReplyTimeoutSeconds));
      // Two extra frames are allowed, because the connection was made between whole seconds and
      // the request is dropped in a step, not at the exact moment.
      EXPECT_LE(frames, static_cast<int>(net::ClientTCP::kDefaultReplyTimeoutSeconds) + 2);
    }
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.logged));
    EXPECT_TRUE(log.contains("Rooms list: the request failed"));
    EXPECT_TRUE(listener.lists.empty()) << "an error is not told to the listeners";

    // The next request is a new connection that works.
    master.closeClient();
    System_Multiplayer::RequestServerList();
    ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
    ASSERT_TRUE(master.send(net_test::roomsReply({})));
    ASSERT_TRUE(runFrames([&] { return !listener.lists.empty(); }, &master));
    // The next case expects an empty list and its own log lines, so the results of this successful
    // request are removed.
    listener.lists.clear();
    log.clear();
  }
}

// The reply announces three rooms but holds one. It has arrived whole, so the parser's verdict
// ends the request rather than the time-out, as the logged text shows.
TEST_F(MasterServer, MalformedListEndsInErrorAndIsNotListed) {
  FakeTcpPeer master("127.0.0.1");
  useMaster("127.0.0.1", "", master.port());
  System_Multiplayer::RequestServerList();
  ASSERT_TRUE(runFrames([&] { return master.connected() && !master.received().empty(); }, &master));
  ASSERT_TRUE(master.send(net_test::roomsReply({{"Alpha", "Forest", 1, 1, 2, 3, ""}}, 3)));
  ASSERT_TRUE(runFrames([&] { return System_Multiplayer::req_getServers == nullptr; }, &master));
  EXPECT_TRUE(listener.lists.empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "cut short or malformed"));
}

// --- quick play -----------------------------------------------------------------------

// The panel counts the seconds however long the wait (no reply time-out);
// an assignment that comes while the game client is online waits for it to
// go offline, then connects to the server the master named.
TEST_F(MasterServer, QuickPlayWaitsForItsSlotAndForTheClientToBeOffline) {
  FakeTcpPeer master("127.0.0.1");
  useMaster("127.0.0.1", "", master.port());
  System_Multiplayer::RequestQuickPlay();
  // The second call joins the request of the first: the panel is opened once, and the peer has
  // accepted a single connection by the end of the test.
  System_Multiplayer::StartWaitingForServerAssign();
  EXPECT_EQ(panel, std::vector<bool>{true});
  ASSERT_TRUE(runFrames([&] { return master.received().size() >= 7; }, &master));
  EXPECT_EQ(master.received(), (std::vector<uint8_t>{2, 7, 0, 0, 0, 0, 0})) << "the header alone";
  // The frames so far add up to less than a second. That fraction stays below one, so the 100
  // seconds that follow give exactly [100].
  EXPECT_EQ(texts.back(), "[0] Searching for game...");
  // The rooms list request is dropped in fewer than 100 such frames, so this wait outlasts the
  // default reply time-out.
  for (int i = 0; i < 100; ++i) frame(1.0f);
  EXPECT_NE(System_Multiplayer::req_waitingForServer, nullptr) << "waiting for a slot does not time out";
  EXPECT_EQ(texts.back(), "[100] Searching for game...");

  // The service treats this state as online and 0 as offline.
  RunningGame::netState = 3;
  ASSERT_TRUE(master.send(net_test::assignmentReply("RandomIsland-42", 40500)));
  // Thirty frames are ample for the assignment to arrive, so it is the online client that holds
  // the request back, not a late reply.
  runFrames([] { return false; }, &master, 30);
  EXPECT_NE(System_Multiplayer::req_waitingForServer, nullptr);
  EXPECT_TRUE(connects.empty());

  RunningGame::netState = 0;
  // The assignment has been received already, so a single frame without pumping the peer is enough
  // to finish the request and connect.
  frame();
  EXPECT_EQ(texts.back(), "Game found!");
  EXPECT_EQ(System_Multiplayer::req_waitingForServer, nullptr);
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0]->map, "RandomIsland-42");
  EXPECT_EQ(connects[0]->port, 40500);
  EXPECT_EQ(master.accepted(), 1);
}

TEST_F(MasterServer, QuickPlayThatCannotConnectSaysSo) {
  // Nothing listens at this port and the IPv6 address is empty, so the attempt is refused and
  // there is no second address to try.
  useMaster("127.0.0.1", "", testing_support::closedLoopbackPort("127.0.0.1"));
  System_Multiplayer::StartWaitingForServerAssign();
  ASSERT_TRUE(runFrames([&] { return System_Multiplayer::req_waitingForServer == nullptr; }));
  EXPECT_EQ(texts.back(), "Cannot connect to server. Please try again later.");
  // The panel was shown once and not hidden, so the player can still read the failure text on it.
  EXPECT_EQ(panel, std::vector<bool>{true}) << "the panel stays";
}

TEST_F(MasterServer, QuickPlayStoppedBeforeItConnectsSendsNothing) {
  FakeTcpPeer master("127.0.0.1");
  useMaster("127.0.0.1", "", master.port());
  System_Multiplayer::StartWaitingForServerAssign();
  // The stop follows at once, before any frame, so the request is gone before the service has been
  // stepped with it.
  System_Multiplayer::RequestLookingForGameStop();
  EXPECT_EQ(panel, (std::vector<bool>{true, false}));
  EXPECT_EQ(System_Multiplayer::req_waitingForServer, nullptr);
  // Had a request been sent all the same, its bytes would reach the peer within these frames.
  runFrames([] { return false; }, &master, 20);
  EXPECT_TRUE(master.received().empty());
  // With no request pending the stop returns without touching the panel; a second hide would make
  // panel three entries long.
  System_Multiplayer::RequestLookingForGameStop();
  EXPECT_EQ(panel.size(), 2u) << "nothing to stop";
}

}  // namespace
