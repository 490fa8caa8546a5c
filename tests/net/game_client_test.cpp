// The UDP game client against a fake game server on loopback: connecting,
// the connect packet's pace, Connected → Spawning → Playing, the player-state
// packets and their acknowledgements, disconnects and reconnects, a foreign
// sender, bad datagrams, plain and zlib states, players appearing and leaving.
#include "net/game_server_messages.h"

#include "engine/log.h"
#include "net/net_game.h"
#include "net/server_info.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using net::NetGame;
using net::NetGameState;
using net_test::Ev;
using net_test::FakeGameServer;

// Counts the connection results handed to the multiplayer listeners, whatever result value they
// carry, and ignores fetched server lists.
class RecordingConnection : public net::IListener_Multiplayer {
 public:
  int successes = 0;
  void OnMultiplayerServerListFetched(const net::ServerList&) override {}
  void OnMultiplayerServerConnectionRequestResult(net::MultiplayerConnectionRequestResult,
                                                  const std::shared_ptr<net::ServerInfo>&) override {
    ++successes;
  }
};

// Client and fake server share one thread: the client handles a datagram when update runs, and the
// server sees one when receive or drain is called, so a test decides the order of both sides.
class GameClient : public ::testing::Test {
 protected:
  // The server is bound before the body runs, so its ephemeral port is known when the room is
  // filled in. The reset has to come first, as it clears the master addresses, the protocol and
  // the listeners set below.
  explicit GameClient(const std::string& address = "127.0.0.1") : server(address) {
    net_test::resetNetworkClient();
    if (address == "::1") {
      net::NetworkSettings::MASTER_IP_6 = address;
      NetGame::lastPositiveTcpProtocol = net::IPV6;
    } else {
      net::NetworkSettings::MASTER_IP = address;
    }
    room = std::make_shared<net::ServerInfo>();
    room->port = server.port();
    room->map = "RandomIsland-5";
    room->netGameType = MultiGameType::ENDLESS_DM;
    net::System_Multiplayer::eventHandlers.AddHandler(&listener);
  }
  // This body runs before the members are destroyed, so the reset drops the handler list's pointer
  // to listener while listener still exists.
  ~GameClient() override { net_test::resetNetworkClient(); }

  NetGame& game() { return NetGame::Singleton(); }
  // One update, after what the server sent has reached the client's socket.
  void update(float dt = 0.05f, bool expectDatagram = false) {
    // Yields at most 10000 times until the client's socket has data. The bound turns a lost
    // datagram into failed expectations instead of a hang.
    for (int i = 0; expectDatagram && i < 10000 && game().link.socket().available() < 1; ++i) std::this_thread::yield();
    game().updateNetGame(dt);
  }
  // Needs a server that has already received something: its send returns false until it knows the
  // client's endpoint. A failed ASSERT_TRUE leaves this helper, not the calling test.
  void serverSends(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(server.send(bytes));
    update(0.05f, true);
  }
  // Connects and plays: the connect packet, Connected, the spawning update.
  void connectAndPlay(int clientId = 7) {
    // The order matters: the first update sends the connect packet, receive teaches the server
    // where to answer, the Connected message moves the client to Spawning, and one more update
    // reaches Playing.
    game().BeginConnect(room);
    update();
    ASSERT_TRUE(server.receive().has_value());
    serverSends(net_test::connectedMessage("RandomIsland-5", clientId));
    update();
    ASSERT_EQ(NetGame::state(), NetGameState::Playing);
  }
  // The latest player-state packet's acknowledgement (no local player: it
  // sits 3 bytes before the end, before the empty physics block).
  static int ackOf(const std::vector<uint8_t>& packet) { return packet[packet.size() - 3] | packet[packet.size() - 2] << 8; }

  FakeGameServer server;
  std::shared_ptr<net::ServerInfo> room;
  RecordingConnection listener;
};

class GameClientOnBothFamilies : public GameClient, public ::testing::WithParamInterface<const char*> {
 protected:
  // GetParam is static in googletest, so it can be read here although the WithParamInterface base
  // is constructed after GameClient.
  GameClientOnBothFamilies() : GameClient(GetParam()) {}
};

TEST_P(GameClientOnBothFamilies, ConnectsSpawnsPlaysAndAcknowledges) {
  ASSERT_TRUE(server.open());
  eng::LogCapture log;
  game().BeginConnect(room);
  EXPECT_EQ(NetGame::state(), NetGameState::Connecting);
  EXPECT_GE(game().randomSeed, 0);
  EXPECT_TRUE(log.contains("NetGame state: Connecting"));

  // One connect packet at most every 0.25 s of frame time.
  for (int i = 0; i < 10; ++i) update(0.1f);
  // With frames of 0.1 s the 0.25 s interval has passed only at the third frame after a send, so
  // updates 1, 4, 7 and 10 send. Draining also gives the server the endpoint it needs for its
  // answer below.
  const auto connects = server.drain();
  ASSERT_EQ(connects.size(), 4u) << "at 0, 0.3, 0.6 and 0.9 s";
  const std::vector<uint8_t>& connect = connects.front();
  EXPECT_EQ(connect[0], net::C2G_Connect);
  EXPECT_EQ(net::NetSecurity::checkPacket(connect.data(), connect.size()), net::PacketCheck::Ok);
  net::ByteReader r(connect);
  // Skips the 7-byte packet header; the body starts with the random seed as an i32.
  r.seek(7);
  EXPECT_EQ(r.readI32(), game().randomSeed);
  EXPECT_EQ(r.readU8(), 22);
  update(1.0f);
  EXPECT_EQ(server.drain().size(), 1u) << "a frame of 1 s sends one packet, not four";

  serverSends(net_test::connectedMessage("RandomIsland-5", 7));
  EXPECT_EQ(NetGame::state(), NetGameState::Spawning);
  EXPECT_EQ(game().clientID, 7);
  EXPECT_EQ(listener.successes, 1);
  update(1.0f);
  EXPECT_EQ(NetGame::state(), NetGameState::Playing);
  EXPECT_TRUE(server.drain().empty()) << "the spawning update sends nothing";

  // State packets every 0.125 s carrying the team request until acknowledged.
  for (int i = 0; i < 8; ++i) update(0.0625f);
  auto states = server.drain();
  // Eight frames of 0.0625 s make 0.5 s, which is four intervals of 0.125 s. Both steps are exact
  // in binary floating point, so rounding cannot shift the count.
  ASSERT_EQ(states.size(), 4u);
  net::ByteReader s(states.back());
  EXPECT_EQ(s.readU8(), net::C2G_PlayerState);
  s.seek(7);
  EXPECT_EQ(s.readI32(), game().randomSeed);
  EXPECT_EQ(s.readI16(), 7);
  EXPECT_EQ(s.readU8(), 1) << "one pending event";
  EXPECT_EQ(s.readI16(), 1);
  EXPECT_EQ(s.readU8(), net::CE_RequestTeamAssign);

  // The first 1 acknowledges the client's event 1, the team request. The block then carries server
  // events 1 and 2, so the last one applied is 1 + 2 - 1 = 2.
  serverSends(net_test::stateMessage(net_test::stateBody(1, {}, {1, {Ev(11).u8(3).u8(4), Ev(11).u8(2).u8(4)}})));
  EXPECT_EQ(game().lastAckedServerEvent, 2);
  update(0.125f);
  const auto acked = server.drain();
  ASSERT_EQ(acked.size(), 1u);
  // Offset 13 holds the event count: 7 header bytes, 4 of seed and 2 of client id come before it.
  EXPECT_EQ(acked[0][13], 0) << "the acknowledged event is no longer sent";
  EXPECT_EQ(ackOf(acked[0]), 2) << "the server's events are acknowledged";

  serverSends(net_test::disconnectMessage("Server closes"));
  EXPECT_EQ(NetGame::state(), NetGameState::Offline);
  EXPECT_TRUE(log.contains("NetGame state: Offline"));
  EXPECT_EQ(Scene_MainMenu::startingMessage, "Server closes");
  for (int i = 0; i < 5; ++i) update(0.2f);
  EXPECT_TRUE(server.drain().empty()) << "nothing follows a disconnect";
}

INSTANTIATE_TEST_SUITE_P(Loopback, GameClientOnBothFamilies, ::testing::Values("127.0.0.1", "::1"));

TEST_F(GameClient, ReconnectOrderAndUnknownMapGoBackThroughTheMenu) {
  connectAndPlay();
  // This reason is an order and not a text for the player: the client stores the room for the menu
  // to connect to and leaves the message empty.
  serverSends(net_test::disconnectMessage("$reconnect$"));
  EXPECT_EQ(NetGame::state(), NetGameState::Offline);
  EXPECT_TRUE(Scene_MainMenu::bOnStartConnectTo);
  EXPECT_EQ(Scene_MainMenu::onStartConnectTo, room);
  EXPECT_TRUE(Scene_MainMenu::startingMessage.empty());

  // Cleared by hand so that the later expectation proves the unknown map sets it again.
  Scene_MainMenu::bOnStartConnectTo = false;
  game().BeginConnect(room);
  update(0.25f);
  // Draining is needed as well as checked: it replaces the old socket's endpoint in the server,
  // which would otherwise answer the wrong port.
  ASSERT_FALSE(server.drain().empty()) << "the new socket's connect packet";
  serverSends(net_test::connectedMessage("Atlantis", 9));
  EXPECT_EQ(NetGame::state(), NetGameState::Offline);
  EXPECT_EQ(room->map, "Atlantis");
  EXPECT_TRUE(Scene_MainMenu::bOnStartConnectTo);
  const auto sent = server.drain();
  ASSERT_EQ(sent.size(), 1u) << "one disconnect packet";
  // The 7-byte header and 4 bytes of body.
  EXPECT_EQ(sent[0].size(), 11u);
  EXPECT_EQ(sent[0][0], net::C2G_Disconnect);
}

// A server that stops answering, mid-match or before it ever answered the
// connect, is given up after 15 s of silence: one disconnect packet, the
// network game cleared, and back to the menu with the reason.
TEST_F(GameClient, ASilentServerIsGivenUpAfterFifteenSeconds) {
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "connecting");
    net_test::resetNetworkClient();
    // The reset at the top of each pass also wipes what the fixture's constructor set, so the
    // address and the listener are put back.
    net::NetworkSettings::MASTER_IP = "127.0.0.1";
    net::System_Multiplayer::eventHandlers.AddHandler(&listener);
    // A long silence of an earlier server does not count against this one.
    game().timeSinceLastServerPacket = 100;
    if (playing) {
      connectAndPlay();
    } else {
      game().BeginConnect(room);
    }
    eng::LogCapture log;
    // 29 frames of 0.5 s give 14.5 s, still under 15 s with the 0.05 s updates of connectAndPlay
    // added. The 0.6 s frame below then crosses the limit in both passes.
    for (int i = 0; i < 29; ++i) update(0.5f);
    EXPECT_NE(NetGame::state(), NetGameState::Offline) << "14.5 s of silence is not yet given up";
    // Throws away the connect or state packets sent so far, so that what is drained after the next
    // update comes from giving up alone.
    server.drain();
    update(0.6f);
    EXPECT_EQ(NetGame::state(), NetGameState::Offline);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "The game server has not answered for 15 s"));
    EXPECT_EQ(Scene_MainMenu::startingMessage, NetGame::kServerSilentMessage);
    EXPECT_FALSE(Scene_MainMenu::bOnStartConnectTo) << "no reconnect to the silent server";
    const auto sent = server.drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], net::C2G_Disconnect);
    for (int i = 0; i < 5; ++i) update(0.5f);
    EXPECT_TRUE(server.drain().empty()) << "nothing follows";
  }
}

TEST_F(GameClient, LeavingSendsTwoDisconnectsAndClearsQueuedEvents) {
  NetGame::onGoToMenu();
  EXPECT_TRUE(server.drain().empty()) << "no client yet";
  game().onBoxOpened(3);  // queued offline
  connectAndPlay();
  update(0.2f);
  auto packets = server.drain();
  ASSERT_FALSE(packets.empty());
  net::ByteReader r(packets.back());
  r.seek(13);
  EXPECT_EQ(r.readU8(), 1) << "only the team request: the offline box event never reaches the server";
  r.readI16();
  EXPECT_EQ(r.readU8(), net::CE_RequestTeamAssign);

  NetGame::onGoToMenu();
  EXPECT_EQ(NetGame::state(), NetGameState::Offline);
  const auto bye = server.drain();
  ASSERT_EQ(bye.size(), 2u);
  for (const auto& b : bye) EXPECT_EQ(b[0], net::C2G_Disconnect);
  // The server never acknowledged the team request, so it was still queued until leaving cleared
  // it.
  EXPECT_EQ(game().eventsQueue.pendingCount(), 0u);
}

TEST_F(GameClient, DatagramsFromAnotherSocketAreNotParsed) {
  connectAndPlay();
  // A marker value: the update below passes 0 s, so the age stays at exactly 3 unless a datagram
  // is accepted and resets it.
  game().timeSinceLastServerPacket = 3;
  // It shares the server's address and differs in port alone, so a check of the address by itself
  // would let it through.
  testing_support::FakeUdpPeer stranger("127.0.0.1");
  const auto local = game().link.socket().localEndpoint();
  ASSERT_TRUE(local.has_value());
  const auto to = eng::Endpoint::parse("127.0.0.1", local->port());
  ASSERT_TRUE(stranger.sendTo(net_test::disconnectMessage("bye"), *to));
  // Waiting for the datagram matters here, or the test could pass because nothing had arrived yet.
  update(0.0f, true);
  EXPECT_EQ(NetGame::state(), NetGameState::Playing);
  EXPECT_FLOAT_EQ(game().timeSinceLastServerPacket, 3) << "the packet age is not reset";
}

TEST_F(GameClient, BadDatagramsAreLoggedAndApplyNothing) {
  connectAndPlay();
  eng::LogCapture log;
  std::vector<uint8_t> bad = net_test::stateMessage(net_test::stateBody(0, {{1}}, {}));
  // Changed after framing, so the stored checksum no longer fits the bytes.
  bad.back() ^= 0xff;
  serverSends(bad);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "[G2C_GameState] Checksum mismatch! "));
  EXPECT_TRUE(game().players().empty());

  std::vector<uint8_t> shortened = net_test::stateMessage(net_test::stateBody(0, {}, {}));
  // The header's length was written before this byte was added, so the datagram is one byte longer
  // than it states.
  shortened.push_back(0);
  serverSends(shortened);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "The Len field in message header was invalid"));

  serverSends(net_test::framed(9, {}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "[9] Unknown message type 9 with read 7 bytes of 7"));

  // Type 46 stops the block even when its number is old; what came before stays.
  serverSends(net_test::stateMessage(net_test::stateBody(0, {{4}}, {1, {Ev(11).u8(1).u8(2), Ev(46)}})));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error,
                           "[parsePendingServerEvents] Unknown Event type SE_CreateEffect (46) at pos "));
  // Event 1 was applied before the unknown type in second place stopped the block, so the
  // acknowledgement stops at 1.
  EXPECT_EQ(game().lastAckedServerEvent, 1);
  EXPECT_EQ(game().players().size(), 1u) << "the records before the error stay applied";

  // A body cut inside a record ends in an end-of-data error.
  std::vector<uint8_t> body = net_test::stateBody(0, {{4}, {5}}, {});
  // The 8 bytes are the physics flag, the event count, and the weapon, flags and health of player
  // 5. Framing happens after the cut, so checksum and length are valid and the error comes from
  // the record reader.
  body.resize(body.size() - 8);
  serverSends(net_test::stateMessage(body));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "End of data"));
  EXPECT_EQ(NetGame::state(), NetGameState::Playing) << "the state stays";
}

TEST_F(GameClient, PlainAndZlibStatesBringPlayersAndTakeThemAway) {
  std::vector<int> spawned, destroyed;
  std::vector<std::pair<int, bool>> applied;
  // Returning null means no body was made; the player must still be listed, as the size check
  // below shows.
  net::gameClientHooks.spawnNetPlayerBody = [&](int id) -> net::NetPlayer* {
    spawned.push_back(id);
    return nullptr;
  };
  net::gameClientHooks.destroyNetPlayerBody = [&](int id) { destroyed.push_back(id); };
  net::gameClientHooks.applyPlayerRecord = [&](const net::PlayerRecord& r, bool respawn) {
    applied.emplace_back(r.playerID, respawn);
  };
  connectAndPlay();
  for (const bool zlib : {false, true}) {
    SCOPED_TRACE(zlib ? "zlib" : "plain");
    spawned.clear();
    destroyed.clear();
    applied.clear();
    serverSends(net_test::stateMessage(
        net_test::stateBody(0, {{3, 10, 2, 5, net::PF_Reds | net::PF_Blues}, {4, 0, 0, 0, net::PF_Survivors | net::PF_Zombies}}, {}),
        zlib));
    EXPECT_EQ(spawned, (std::vector<int>{3, 4}));
    ASSERT_EQ(game().players().size(), 2u);
    EXPECT_EQ(game().players()[0].team, AITeam::Reds) << "Reds is tested before Blues";
    EXPECT_EQ(game().players()[1].team, AITeam::Survivors);
    EXPECT_NEAR(game().players()[0].tgPos.x, 10, 0.05);

    // Player 3 respawned (its bit flipped); player 4 is no longer listed.
    std::vector<uint8_t> body = net_test::stateBody(0, {{3, 0, 0, 0, net::PF_Reds | net::PF_Respawned}}, {});
    body.push_back(0x55);  // a spare byte is ignored
    serverSends(net_test::stateMessage(body, zlib));
    EXPECT_EQ(destroyed, std::vector<int>{4});
    ASSERT_EQ(game().players().size(), 1u);
    // A respawn is signalled by a change of the bit, not by its value: clear to set reports true
    // here, and the same set bit sent again reports false.
    EXPECT_EQ(applied.back(), std::make_pair(3, true));
    serverSends(net_test::stateMessage(net_test::stateBody(0, {{3, 0, 0, 0, net::PF_Reds | net::PF_Respawned}}, {}), zlib));
    EXPECT_EQ(applied.back(), std::make_pair(3, false)) << "no flip, no respawn";

    // An empty list removes player 3 too, so the zlib pass starts with no players and expects the
    // same spawns.
    serverSends(net_test::stateMessage(net_test::stateBody(0, {}, {}), zlib));
    EXPECT_TRUE(game().players().empty());
  }
}

TEST_F(GameClient, NamesAreAskedForOnceEveryFiveSeconds) {
  connectAndPlay();
  // Acknowledging event 1 takes the team request out of the queue. The two long updates below add
  // up to 10.2 s of silence, short of the 15 s at which the client gives up.
  serverSends(net_test::stateMessage(net_test::stateBody(1, {{3}, {4}}, {})));
  update(5.1f);
  EXPECT_TRUE(game().eventsQueue.hasPendingEventOfType(net::CE_RequestClientName));
  const size_t pending = game().eventsQueue.pendingCount();
  update(5.1f);
  EXPECT_EQ(game().eventsQueue.pendingCount(), pending) << "no second request while one is pending";

  serverSends(net_test::stateMessage(net_test::stateBody(0, {{3}, {4}}, {1, {Ev(18).u16(3).str("Ann")}})));
  EXPECT_EQ(game().findNetPlayer(3)->playerName, "Ann");
  EXPECT_EQ(game().findFirstNetPlayerWithoutNameSet()->playerID, 4);
}

TEST_F(GameClient, EventWindowsApplyOnlyNewEventsAndGoOnPast32767) {
  int counted = 0;
  net::gameClientHooks.updatePlayerNum = [&](int, int, int, int) { ++counted; };
  connectAndPlay();
  const auto block = [](int first, int n) {
    net_test::Events e{first, {}};
    for (int i = 0; i < n; ++i) e.events.push_back(Ev(11).u8(1).u8(2));
    return e;
  };
  serverSends(net_test::stateMessage(net_test::stateBody(0, {}, block(5, 3))));
  // Events 5, 6 and 7 apply although nothing before 5 arrived, so a gap in the numbers does not
  // hold them back.
  EXPECT_EQ(counted, 3);
  serverSends(net_test::stateMessage(net_test::stateBody(0, {}, block(5, 5))));
  EXPECT_EQ(counted, 5) << "only 8 and 9 are new";
  EXPECT_EQ(game().lastAckedServerEvent, 9);

  game().lastAckedServerEvent = 0;
  // The i16 is -1, which must stay older than 0; read as 65535 it would count as new.
  serverSends(net_test::stateMessage(net_test::stateBody(0, {}, block(-1, 1))));
  EXPECT_EQ(counted, 5) << "FF FF after 0 applies nothing";

  game().lastAckedServerEvent = 32766;
  // Covers 32767, 32768 and 32769, of which only the first fits an i16, so the numbers are counted
  // on in a wider type.
  serverSends(net_test::stateMessage(net_test::stateBody(0, {}, block(32767, 3))));
  EXPECT_EQ(game().lastAckedServerEvent, 32769);
  // 32770 - 65536 is -32766 on the wire. With 32769 as the last number, the reader has to take it
  // as 32770, the next event, and the total becomes 5 + 3 + 1 = 9.
  serverSends(net_test::stateMessage(net_test::stateBody(0, {}, block(32770 - 65536, 1))));
  EXPECT_EQ(game().lastAckedServerEvent, 32770) << "a negative first index past 32,767 goes on";
  EXPECT_EQ(counted, 9);
}

}  // namespace
