// The client in a match against what a hostile network can send: stray and
// empty datagrams, broken framing, over-long texts, cut blocks, huge counts,
// unknown event types and ids naming nothing. Each is logged once and the
// match goes on; the client's own event block never outgrows a datagram; a
// map the menu refuses ends the join with a message.
#include "online/online_match.h"

#include "characters/body/character.h"
#include "net/fake_udp_peer.h"
#include "ui/menu/room_map.h"
#include "world/water.h"

#include <algorithm>
#include <string>

namespace {

using net::NetGame;
using net_test::Ev;
using Events = std::vector<std::vector<uint8_t>>;

class HostileNetwork : public online_test::OnlineMatch {
 protected:
  // A game state of the events, numbered on, as bytes (to be spoiled).
  std::vector<uint8_t> stateOf(const Events& events) {
    // The first number goes with the list, and the counter then moves on by the list's size: from
    // 5, two events are numbered 5 and 6 and the next block starts at 7. It moves on even when the
    // caller spoils the state and the client drops it.
    net_test::Events block{nextEvent, events};
    nextEvent += static_cast<int>(events.size());
    return net_test::stateBody(0, players, block, localHealth);
  }
  // Counts log entries that hold the text, so a line repeated for one bad datagram shows as 2.
  int linesWith(const std::string& text) const {
    int n = 0;
    for (const auto& e : log.entries())
      if (e.message.find(text) != std::string::npos) ++n;
    return n;
  }
  // The client's socket, as others reach it.
  eng::Endpoint clientEndpoint() const {
    // The port is read from the client's open socket, so call this only once a join has begun.
    return *eng::Endpoint::parse("127.0.0.1", net::NetGame::Singleton().link.socket().localEndpoint()->port());
  }
};

TEST_F(HostileNetwork, EachBadDatagramIsLoggedOnceAndTheMatchGoesOn) {
  join();
  testing_support::FakeUdpPeer stranger("127.0.0.1");
  // Longer than the 8191 characters the client keeps of one text.
  const std::string longText(9000, 'x');
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* logged;
    // How many entries must hold `logged`; 0 means that the text must not appear at all.
    int lines;  // of `logged`
  };
  const std::vector<Case> cases = {
      {"an empty datagram from the server", [&] { sendRaw({}); }, "empty datagram", 1},
      {"a disconnect from another port", [&] {
         // A well-formed disconnect. Were the sender not checked, the match would end and the
         // Playing check below would fail.
         stranger.sendTo(net_test::disconnectMessage("bye"), clientEndpoint());
         frame();
       }, "datagram from", 0},
      {"a hundred empty datagrams from another port", [&] {
         for (int i = 0; i < 100; ++i) stranger.sendTo({}, clientEndpoint());
         frame();
         frame();
       }, "datagram from", 0},
      {"a wrong checksum", [&] {
         std::vector<uint8_t> bad = net_test::stateMessage(stateOf({Ev(11).u8(1).u8(2)}));
         // Spoiled after framing, so the checksum in the header no longer fits the body.
         bad.back() ^= 0xff;
         sendRaw(bad);
       }, "[G2C_GameState] Checksum mismatch!", 1},
      {"a length that is not the datagram's", [&] {
         std::vector<uint8_t> longer = net_test::stateMessage(stateOf({}));
         // Added after framing, so the header's length is one byte short of the datagram.
         longer.push_back(0);
         sendRaw(longer);
       }, "The Len field in message header was invalid", 1},
      {"an unknown message kind", [&] { sendRaw(net_test::framed(9, {})); }, "Unknown message type 9", 1},
      {"a zlib state that does not inflate", [&] { sendRaw(net_test::framed(net::G2C_GameState_ZLIB, {1, 2, 3, 4})); },
       "cannot be inflated", 1},
      {"a text past the readers' limit, the event after it in step", [&] {
         // The text is cut in memory, but all 9000 characters must be passed over on the wire, or
         // event 63 would be read from the middle of the text.
         serverSends({Ev(20).str(longText), Ev(63).f32(3.5f)});
         EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 3.5f) << "the event after the text is read in step";
       }, "A text of 9000 characters from the game server is cut to 8191", 1},
      {"a block cut inside an event", [&] {
         std::vector<uint8_t> body = stateOf({Ev(63).f32(4.5f), Ev(20).str("cut")});
         // Cut before framing, so length and checksum are right and only the event reader meets
         // the end. Event 63 is whole and applies; event 20 is not.
         body.erase(body.end() - 2, body.end());
         sendRaw(net_test::stateMessage(body));
         EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 4.5f) << "what came before stays applied";
       }, "End of data in event 20", 1},
      {"an unknown event type", [&] { serverSends({Ev(200)}); }, "Unknown Event type 200 (200)", 1},
      {"255 players announced, one sent", [&] {
         std::vector<uint8_t> body = stateOf({});
         // Byte 6 of the body is the player count. It is changed before framing, so the packet
         // passes the outer checks and fails while players are read.
         body[6] = 255;
         sendRaw(net_test::stateMessage(body));
       }, "End of data", 1},
      {"a box of 255 rows holding one", [&] { serverSends({Ev(12).u16(1).u8(255).u16(1).u16(5)}); }, "End of data", 1},
      {"a choice of 255 options holding none", [&] { serverSends({Ev(74).str("Pick").str("").u8(255)}); },
       "End of data", 1},
      {"an item type naming nothing", [&] { serverSends({Ev(6).u16(1).u8(250).u16(1).vec(0, 0, 0)}); },
       "SE_SpawnItem: item type 250 names no item", 1},
      {"a vehicle that is not there", [&] { serverSends({Ev(39).u16(4242)}); }, "SE_RemoveVehicle: no vehicle with id 4242", 1},
      {"a burning vehicle that is not there", [&] { serverSends({Ev(51).u16(4243)}); },
       "SE_VehicleShowDestroyedModel: no vehicle with id 4243", 1},
      {"a shot of a vehicle that is not there", [&] { serverSends({Ev(26).u16(4244)}); },
       "SE_VehicleShoot: no vehicle with id 4244", 1},
      {"a turret that is not there", [&] { serverSends({Ev(37).u16(4444)}); }, "SE_RemoveTurret: no turret with id 4444", 1},
      {"a world item that is not there", [&] { serverSends({Ev(2).u16(4545)}); }, "SE_RemoveItem: no world item with id 4545", 1},
      {"a door that is not there", [&] { serverSends({Ev(4).u16(4546)}); }, "SE_Door_Open: no door with id 4546", 1},
      {"a box that is not there", [&] { serverSends({Ev(12).u16(4547).u8(0)}); }, "SE_BoxContents: no box with id 4547", 1},
      {"a prop that is not there", [&] { serverSends({Ev(75).u16(4646)}); }, "SE_LocalPlayer_WearProp: no prop with element id 4646", 1},
      {"a chest that is not there", [&] { serverSends({Ev(84).u16(4747).u16(1)}); }, "SE_LinkBoxIDToChest: no chest with id 4747", 1},
      {"an element that is not there", [&] { serverSends({Ev(44).u16(4848).u8(1)}); }, "SE_SetElementParm: no element with id 4848", 1},
      {"a station that is not there", [&] { serverSends({Ev(52).u16(4949)}); }, "for construction 4949 refused", 1},
      {"a player that is not there", [&] { serverSends({Ev(47).u16(4343).u8(1).u8(1)}); },
       "SE_SetPlayerSkinBlocky: no network player 4343", 1},
      {"a grid piece of no kind", [&] { serverSends({Ev(33).u16(1).u8(99).u8(0).i16(0).i16(0).i16(0)}); },
       "a piece of kind 99", 1},
      {"a team that is none", [&] { serverSends({Ev(65).u8(77)}); }, "SE_SpawnOverrideTeam: 77 names no team", 1},
  };
  // Rises by one for each case, from 11 on. No value repeats or equals the 3.5 and 4.5 used in the
  // cases, so a level left from before cannot pass for the new one.
  float level = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, or lines from earlier ones would be counted too.
    log.clear();
    c.send();
    EXPECT_EQ(linesWith(c.logged), c.lines) << c.logged;
    EXPECT_EQ(NetGame::state(), net::NetGameState::Playing);
    // The match goes on: the server's next event reaches the world.
    level += 1;
    // This runs after every case, so a bad datagram that breaks the numbering or the reader shows
    // up in its own case and not in a later one.
    serverSends({Ev(63).f32(level)});
    EXPECT_TRUE(framesUntil([&] { return System_Water::getWaterLevel() == level; }, 10)) << "the next event applies";
  }
  // The server is still obeyed; the local player's body ends with the match.
  log.clear();
  // The same kind of message that was ignored from a stranger ends the match when it comes from
  // the server.
  sendRaw(net_test::disconnectMessage("Match over"));
  EXPECT_EQ(NetGame::state(), net::NetGameState::Offline);
  EXPECT_TRUE(log.contains("The network game ends: the local player's body goes"));
  EXPECT_FALSE(game().localPlayer.alive());
}

// Forty long chat lines the server has the player say (events it queues for
// the server): the player states carry them a datagram at a time, in order,
// each packet well framed and inside a datagram, until all are acknowledged.
TEST_F(HostileNetwork, TheClientsEventBlockIsSplitToFitItsDatagrams) {
  join();
  // Long, but under the readers' limit of 8191, so each text must come back with all of its 8000
  // characters.
  const std::string text(8000, 'y');
  // Five lines make about 40,000 bytes, which one UDP datagram can hold; all forty, about 320,000,
  // could not.
  for (int sent = 0; sent < 40; sent += 5) {
    Events says;
    for (int i = 0; i < 5; ++i) says.push_back(Ev(62).str(text));
    serverSends(says);
  }
  // At least forty, because the client may also have queued team or respawn requests of its own,
  // which the loop below accepts.
  ASSERT_GE(game().eventsQueue.pendingCount(), 40u);
  int says = 0, lastEvent = 0, mostInOnePacket = 0;
  // The bound on rounds turns a stalled queue into a failed count rather than an endless loop.
  for (int round = 0; round < 200 && says < 40; ++round) {
    frame();
    while (auto d = server.receive(1)) {
      const std::vector<uint8_t>& p = d->bytes;
      if (p.empty() || p[0] != net::C2G_PlayerState) continue;
      EXPECT_EQ(net::NetSecurity::checkPacket(p.data(), p.size()), net::PacketCheck::Ok);
      // The limit is on the event block; 1024 bytes are allowed for the rest of the player state.
      EXPECT_LE(p.size(), net::NetEventsQueue::kMaxBlockBytes + 1024);
      net::ByteReader r(p);
      // The event count is at byte 13. The number of the first event follows only when the count
      // is not zero.
      r.seek(13);
      const int count = r.readU8();
      if (count == 0) continue;
      const int first = r.readI16();
      int inThisPacket = 0;
      // Events carry no length of their own, so each type must be read to its exact end for the
      // next one to be found.
      for (int i = 0; i < count; ++i) {
        const int type = r.readU8();
        size_t length = 0;
        switch (type) {
          case net::CE_PlayerSay:
            net::BinaryUtils::readStrCut(r, length);
            ++inThisPacket;
            // An event sent again before its acknowledgement arrived is counted once. With
            // lastEvent 5, a block from 4 with three events holds 4, 5 and 6, and only 6 is new.
            if (first + i > lastEvent) {
              EXPECT_EQ(length, text.size());
              ++says;
            }
            break;
          // This event is its type byte alone; the respawn request below has three floats after
          // it.
          case net::CE_RequestTeamAssign: break;
          case net::CE_RequestRespawnAtPos: r.readF32(); r.readF32(); r.readF32(); break;
          // The size of an unknown event is not known, so nothing after it could be read and the
          // test ends here.
          default: ADD_FAILURE() << "unexpected event " << type; return;
        }
      }
      mostInOnePacket = std::max(mostInOnePacket, inThisPacket);
      // The highest number in the block: first 6 and count 3 give 8. Acknowledging it lets the
      // client move on to later events.
      lastEvent = first + count - 1;
      // The server acknowledges what it got.
      server.send(net_test::stateMessage(net_test::stateBody(lastEvent, players, {}, localHealth)));
    }
  }
  EXPECT_EQ(says, 40);
  // Each line takes 8,002 bytes: the type, 8000 characters and the closing zero. The division
  // rounds down, since an event is not split between packets.
  EXPECT_EQ(mostInOnePacket, static_cast<int>(net::NetEventsQueue::kMaxBlockBytes / (text.size() + 2)))
      << "a packet carries what fits its block";
}

// While connecting too: an empty datagram from the server and one from a
// stranger are dropped, and the server's answer behind them is taken.
TEST_F(HostileNetwork, StrayDatagramsWhileConnectingDoNotStopTheJoin) {
  testing_support::FakeUdpPeer stranger("127.0.0.1");
  // The last argument runs while the client is still connecting, when its socket is open but the
  // server has not answered. A failed ASSERT inside leaves only the lambda, not the test.
  join("FirstIsland", MultiGameType::ENDLESS_TDM, {}, [&] {
    ASSERT_TRUE(stranger.sendTo({}, clientEndpoint()));
    ASSERT_TRUE(server.send({}));
  });
  EXPECT_EQ(NetGame::state(), net::NetGameState::Playing);
  EXPECT_TRUE(log.contains("empty datagram"));
}

TEST_F(HostileNetwork, AMapTheMenuRefusesLeavesTheGameServerWithAMessage) {
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  // The menu must be fully up first, as the end of the test checks that it is still there.
  ASSERT_TRUE(framesUntil([] { return isMainSceneReady("MainMenu"); }, 100));
  room = std::make_shared<net::ServerInfo>();
  room->port = server.port();
  // The listed map and the one the server answers with differ; the join is refused on the answer,
  // "RandomIsland-x5".
  room->map = "RandomIsland-5";
  room->beginConnecting("");
  // The server speaks only after the client's first datagram has reached it.
  ASSERT_TRUE(framesUntil([&] { return server.receive(1).has_value(); }, 100));
  ASSERT_TRUE(server.send(net_test::connectedMessage("RandomIsland-x5", kClientId)));
  ASSERT_TRUE(framesUntil([] { return NetGame::state() == net::NetGameState::Offline; }, 20));
  EXPECT_TRUE(log.contains(kRoomMapRefusedToast));
  // Reads everything still waiting, since the disconnect may stand behind other packets; an empty
  // datagram is skipped before its first byte is looked at.
  bool disconnected = false;
  while (auto d = server.receive(3)) disconnected |= !d->bytes.empty() && d->bytes[0] == net::C2G_Disconnect;
  EXPECT_TRUE(disconnected) << "the server hears that the client left";
  // More frames give a scene load that was wrongly started time to replace the menu.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(isMainSceneReady("MainMenu")) << "the menu stays, offline";
  EXPECT_EQ(NetGame::state(), net::NetGameState::Offline);
}

}  // namespace
