// The server events against recorded calls on fakes: team bits and codes,
// teleport flags, special modes, the spawn fall-through, the match summary's
// ranks, the kill feed, chat colours, dialogs and their answers, and events
// whose payload is read when old so the next one is found.
#include "net/game_server_messages.h"

#include "core/networked_game_settings.h"
#include "net/net_game.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using net::NetGame;
using net_test::Ev;

// The fake isVehicle, isTurret and isConstructible each accept exactly one of these, so the item
// byte in a spawn event, 10, 20 or 30, picks the branch and any other known type becomes a world
// item.
constexpr ItemType kVehicleItem = static_cast<ItemType>(10);
constexpr ItemType kTurretItem = static_cast<ItemType>(20);
constexpr ItemType kConstructionItem = static_cast<ItemType>(30);

// Each hook is replaced by a lambda that writes its call as a line of text, so a test compares
// plain strings in the order the calls were made. The lambdas hold the fixture's this pointer and
// must not outlive it, which is why the client is reset in the destructor as well.
class ServerEvents : public ::testing::Test {
 protected:
  ServerEvents() {
    net_test::resetNetworkClient();
    NetworkedGameSettings::reset();
    auto& h = net::gameClientHooks;
    h.teleportLocalPlayer = [this](const eng::Vec3& p, bool spectator, bool parachute, std::optional<AITeam> team) {
      note("teleport {} {} {} spectator={} parachute={} team={}", p.x, p.y, p.z, spectator, parachute,
           team ? teamName(*team) : "-");
      return true;
    };
    h.setLocalPlayerTeam = [this](AITeam t) { note("team {}", teamName(t)); };
    h.respawnPlayerForTeam = [this](AITeam t) { note("respawn for {}", teamName(t)); };
    h.setSpawnOverrideTeam = [this](int t) { note("override team {}", t); };
    // One event can make several calls: mode 5 from the server is passed on as the modes 1, 2, 3
    // and 4, each with the same duration, and stopping works alike.
    h.enableSpecialMode = [this](net::SpecialMode m, float d) { note("mode {} for {}", static_cast<int>(m), d); };
    h.stopSpecialMode = [this](net::SpecialMode m) { note("stop mode {}", static_cast<int>(m)); };
    h.isVehicle = [](ItemType t) { return t == kVehicleItem; };
    h.isTurret = [](ItemType t) { return t == kTurretItem; };
    h.isConstructible = [](ItemType t) { return t == kConstructionItem; };
    // The result tells the client whether the vehicle was made; on false it goes on to spawn a
    // world item. The yaw arrives in the event as one byte for a full turn, so 64 is expected as
    // 64 × 360 / 256 = 90 degrees.
    h.spawnVehicle = [this](int id, ItemType, const eng::Vec3&, float yaw, float) {
      if (vehiclesLoaded) note("vehicle {} yaw {}", id, yaw);
      return vehiclesLoaded;
    };
    h.spawnTurret = [this](int id, ItemType, const eng::Vec3&) { note("turret {}", id); };
    h.spawnConstructible = [this](int id, ItemType, const eng::Vec3&) { note("construction {}", id); };
    h.spawnWorldItem = [this](ItemType t, const eng::Vec3&, int count, int id) {
      note("item {} x{} id {}", static_cast<int>(t), count, id);
    };
    // The rows come sorted by kills, and the star marks the local player. The last byte of the
    // event is that player's place in the order sent: with a 3, b 7, c 5 and a last byte of 2, c
    // gets the star although it is ranked second. An index past the rows, such as 1 with a single
    // row, marks nobody.
    h.showGameSummary = [this](const std::vector<net::PlayerSummary>& rows) {
      std::string text = "summary";
      for (const auto& r : rows) text += fmt::format(" {}:{}#{}{}", r.nickname, r.kills, r.rank, r.bLocalPlayer ? "*" : "");
      note("{}", text);
    };
    // The event counts weapons from 1 and uses 0 for none, while this table is asked from 0:
    // weapon 3 asks for index 2 and gives item 42. Weapon 77 finds nothing, and the death is still
    // reported, with item 0.
    h.weaponItemTypeAt = [](int index) -> std::optional<ItemType> {
      if (index == 2) return static_cast<ItemType>(42);
      return std::nullopt;
    };
    // The event names the attacker first, the hook the victim first.
    h.playerDeath = [this](const std::string& victim, const std::string& attacker, ItemType w) {
      note("death {} by {} with {}", victim, attacker, static_cast<int>(w));
    };
    h.killNotification = [this](const std::string& text) { note("kill feed: {}", text); };
    // Colour bytes are scaled to the range 0 to 1, so 51 shows up as 0.2.
    h.chatOutput = [this](const std::string& text, const eng::Color& c, float d) {
      note("chat {} ({},{},{}) {}", text, c.r, c.g, c.b, d);
    };
    h.showServerMessageBox = [this](const std::string& title, const std::string& text) { note("box {}: {}", title, text); };
    h.showServerYesNo = [this](const std::string& title, const std::string& text) { note("yes/no {}: {}", title, text); };
    // The name of a choice is its position as text, which gives A=0, B=1, C=2. The second string
    // of the event is read but doesn't reach this hook.
    h.showActionChooser = [this](const std::string& title, const std::vector<std::pair<std::string, std::string>>& c) {
      std::string text = "choose " + title;
      for (const auto& [label, name] : c) text += " " + label + "=" + name;
      note("{}", text);
    };
    h.hideActionChooser = [this] { note("choices hidden"); };
    h.setPlayerSkinBlocky = [this](int id, uint8_t model, uint8_t colour) { note("blocky {} {} {}", id, model, colour); };
    h.doorOpen = [this](int id) { note("door {} opens", id); };
  }
  ~ServerEvents() override {
    net_test::resetNetworkClient();
    NetworkedGameSettings::reset();
  }
  template <typename... A>
  void note(fmt::format_string<A...> f, A&&... a) {
    calls.push_back(fmt::format(f, std::forward<A>(a)...));
  }
  // Applies a block of events numbered from `first`.
  void apply(const std::vector<std::vector<uint8_t>>& events, int first = 1) {
    net::ByteWriter w;
    // A block is a count byte, the 16-bit number of the first event and then the events one after
    // another. Only the first number is sent; the others follow by counting up.
    w.writeU8(static_cast<uint8_t>(events.size()));
    w.writeI16(static_cast<int16_t>(first));
    for (const auto& e : events) w.writeBytes(e.data(), e.size());
    net::ByteReader r(w.buffer());
    game().parsePendingServerEvents(r);
  }
  NetGame& game() { return NetGame::Singleton(); }

  std::vector<std::string> calls;
  bool vehiclesLoaded = true;
};

TEST_F(ServerEvents, EachEventMakesItsCalls) {
  struct Case {
    const char* what;
    std::vector<uint8_t> event;
    std::vector<std::string> expected;
  };
  // In the teleport flags, 6 sets both team bits and Reds wins, while 9 sets the two bits for
  // spectator and parachute and leaves the team out. Cases with an empty list still matter: a
  // value that names nothing must make no call and raise no error.
  const std::vector<Case> cases = {
      {"teleport with both team bits", Ev(1).vec(1, 2, 3).u8(6),
       {"teleport 1 2 3 spectator=false parachute=false team=Reds"}},
      {"teleport as a spectator with a parachute", Ev(1).vec(0, 0, 0).u8(9),
       {"teleport 0 0 0 spectator=true parachute=true team=-"}},
      {"team code 1", Ev(85).u8(1), {"team Reds"}},
      {"team code 2", Ev(85).u8(2), {"team Blues"}},
      {"team code 0", Ev(85).u8(0), {"team None"}},
      {"team code 5", Ev(85).u8(5), {"team None"}},
      {"respawn for team code 3", Ev(23).u8(3), {"respawn for Survivors"}},
      {"override team taken as it is", Ev(65).u8(1), {"override team 1"}},
      {"override team naming nothing", Ev(65).u8(9), {}},
      {"special mode 5", Ev(40).u8(5).f32(10),
       {"mode 1 for 10", "mode 2 for 10", "mode 3 for 10", "mode 4 for 10"}},
      {"special mode 2", Ev(40).u8(2).f32(3), {"mode 2 for 3"}},
      {"special mode unknown", Ev(40).u8(7).f32(3), {}},
      {"stop mode 5", Ev(41).u8(5), {"stop mode 1", "stop mode 2", "stop mode 3", "stop mode 4"}},
      {"spawn: a vehicle", Ev(6).u16(4).u8(10).u16(1).vec(0, 0, 0), {"vehicle 4 yaw 0"}},
      {"spawn: a turret", Ev(6).u16(5).u8(20).u16(1).vec(0, 0, 0), {"turret 5"}},
      {"spawn: a construction", Ev(6).u16(6).u8(30).u16(1).vec(0, 0, 0), {"construction 6"}},
      {"spawn: a world item", Ev(6).u16(7).u8(11).u16(3).vec(0, 0, 0), {"item 11 x3 id 7"}},
      {"spawn: an item type naming nothing", Ev(6).u16(7).u8(250).u16(3).vec(0, 0, 0), {}},
      {"turret event for a construction", Ev(36).u16(8).u8(30).u8(0).vec(0, 0, 0), {"construction 8"}},
      {"turret event for a turret", Ev(36).u16(8).u8(20).u8(0).vec(0, 0, 0), {"turret 8"}},
      {"vehicle event", Ev(38).u16(9).u8(10).u8(64).u8(0).vec(0, 0, 0), {"vehicle 9 yaw 90"}},
      {"match summary ranks", Ev(14).u8(3).str("a").u8(3).str("b").u8(7).str("c").u8(5).u8(2),
       {"summary b:7#1 c:5#2* a:3#3"}},
      {"match summary without a local row", Ev(14).u8(1).str("a").u8(3).u8(1), {"summary a:3#1"}},
      {"death without a weapon", Ev(8).str("Ann").str("Bob").u8(4).u16(0), {"death Bob by Ann with 0"}},
      {"death by weapon 3", Ev(8).str("Ann").str("Bob").u8(4).u16(3), {"death Bob by Ann with 42"}},
      {"death by a weapon naming nothing", Ev(8).str("Ann").str("Bob").u8(4).u16(77), {"death Bob by Ann with 0"}},
      {"inactivity", Ev(24).str("Cy"), {"kill feed: Player Cy has been killed by System for inactivity."}},
      {"suicide", Ev(25).str("Cy"), {"kill feed: Player Cy commited suicide."}},
      {"zone", Ev(83).str("Cy"), {"kill feed: Player Cy was killed by ZONE."}},
      {"white chat", Ev(20).str("hi"), {"chat hi (1,1,1) 900"}},
      {"green chat", Ev(21).str("hi"), {"chat hi (0,1,0) 900"}},
      {"coloured chat", Ev(29).str("hi").u8(255).u8(0).u8(51), {"chat hi (1,0,0.2) 900"}},
      {"message box", Ev(72).str("Rules").str("Be kind"), {"box Rules: Be kind"}},
      {"yes/no", Ev(73).str("Vote").str("Next map?"), {"yes/no Vote: Next map?"}},
      {"choices", Ev(74).str("Pick").str("not shown").u8(3).str("A").str("B").str("C"), {"choose Pick A=0 B=1 C=2"}},
      {"looks of a player that is not there", Ev(47).u16(99).u8(1).u8(2), {}},
      {"door", Ev(4).u16(12), {"door 12 opens"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // Without this the second case would already be old, since each block starts at number 1, and
    // its event would be read but not applied.
    game().lastAckedServerEvent = 0;
    apply({c.event});
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(game().lastAckedServerEvent, 1) << "applied, even when its effect found nothing";
  }
}

TEST_F(ServerEvents, AVehicleThatCannotSpawnFallsThroughToAWorldItem) {
  // Makes the fake refuse every vehicle, so the event's item type, count and id have to turn up in
  // the world item instead.
  vehiclesLoaded = false;
  apply({Ev(6).u16(4).u8(10).u16(2).vec(0, 0, 0)});
  EXPECT_EQ(calls, std::vector<std::string>{"item 10 x2 id 4"});
  calls.clear();
  net::gameClientHooks.spawnTurret = nullptr;
  // Numbered 2 because event 1 has been applied above. Under number 1 it would be skipped as old,
  // and the empty list would prove nothing about turrets.
  apply({Ev(6).u16(5).u8(20).u16(1).vec(0, 0, 0)}, 2);
  EXPECT_TRUE(calls.empty()) << "a turret type never becomes a world item";
}

TEST_F(ServerEvents, TeleportFlipsTheRespawnBitAndTheSettingsFollowTheServer) {
  // The bit is flipped, not set, so it can only be compared with its value before the teleport.
  const bool before = game().bRespawnPingPong;
  apply({Ev(1).vec(0, 0, 0).u8(0), Ev(79).u8(1), Ev(78).u8(0), Ev(77).u8(2)});
  EXPECT_NE(game().bRespawnPingPong, before);
  EXPECT_TRUE(NetworkedGameSettings::bLifeFunctionsEnabled);
  // A byte of 0 still counts as a decision by the server: the override is set and the button is
  // off.
  EXPECT_TRUE(NetworkedGameSettings::bCraftingButtonOverrideSet);
  EXPECT_FALSE(NetworkedGameSettings::bCraftingButtonEnabled);
  EXPECT_FALSE(NetworkedGameSettings::bRaftItemsEnabled) << "only the byte 1 means on";
}

// Events carry no length of their own, so the only way past an old one is to read its payload in
// full. The summary, with its rows of varying size, is the hard case: one byte too few or too many
// and the following text would be taken for something else.
TEST_F(ServerEvents, OldEventsAreReadWholeSoTheNextOneIsFound) {
  apply({Ev(77).u8(1), Ev(14).u8(1).str("a").u8(3).u8(0), Ev(21).str("one")});
  // Forgets the calls of the first block, which applied events 1 to 3, so that just those of the
  // repeated block are compared.
  calls.clear();
  // 1 to 3 again (old: read, not applied), then 4 is new.
  apply({Ev(77).u8(1), Ev(14).u8(1).str("a").u8(3).u8(0), Ev(21).str("one"), Ev(21).str("two")});
  EXPECT_EQ(calls, std::vector<std::string>{"chat two (0,1,0) 900"}) << "a repeated summary opens nothing";
  EXPECT_EQ(game().lastAckedServerEvent, 4);
}

TEST_F(ServerEvents, ServerDialogsAreAnsweredAndChoicesAreNot) {
  game().onNetSimpleDialogYES();
  game().onNetSimpleDialogCLOSE();
  game().onNetSimpleDialogNO();
  ASSERT_EQ(game().eventsQueue.pendingCount(), 3u);
  // The three answers share one event type and differ in a single byte: 2 for yes, 1 for close, 3
  // for no, in the order they were given above.
  const std::vector<uint8_t> answers = {2, 1, 3};
  for (size_t i = 0; i < answers.size(); ++i) {
    const net::NetEventData e = game().eventsQueue.pendingAt(i);
    EXPECT_EQ(e.type, net::CE_ClientGUIResult);
    ASSERT_EQ(e.data.size(), 1u);
    EXPECT_EQ(e.data[0], answers[i]);
  }
  game().OnActionChoosed(1, "1", "B");
  EXPECT_EQ(calls, std::vector<std::string>{"choices hidden"});
  EXPECT_EQ(game().eventsQueue.pendingCount(), 3u) << "a choice is not reported";
}

TEST_F(ServerEvents, CutAndUnknownEventsAreErrors) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    const char* error;
  };
  // Each block opens with the count and the first number, low byte first, so the type of the first
  // event sits at position 3. That is the position the first message names. The cut block promises
  // two events and ends right after the type byte of the first.
  const std::vector<Case> cases = {
      {"type 0", {1, 1, 0, 0}, "Unknown Event type None (0) at pos 3 of 4"},
      {"type 49", {1, 1, 0, 49}, "Unknown Event type SE_RemovePhys (49)"},
      {"type 86", {1, 1, 0, 86}, "Unknown Event type 86 (86)"},
      {"a cut payload", {1, 1, 0, 2, 7}, "End of data in event 2"},
      {"a cut block", {2, 1, 0, 17}, "End of data"},
      {"no first index", {1, 1}, "End of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game().lastAckedServerEvent = 0;
    net::ByteReader r(c.block);
    try {
      game().parsePendingServerEvents(r);
      // Reached only when nothing was thrown. The expected text is searched for within the
      // message, so a case may give just the part that matters.
      ADD_FAILURE() << "no error";
    } catch (const net::NetGameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // A lone 0 is a complete block, unlike the case above where a count of 1 makes the missing
  // number an error.
  const std::vector<uint8_t> none = {0};
  net::ByteReader empty(none);
  EXPECT_NO_THROW(game().parsePendingServerEvents(empty)) << "a count of 0 has no index";
}

}  // namespace

namespace {

// The game's reports queue their client events only under their conditions.
TEST(ClientEventTriggers, QueueUnderTheirConditions) {
  // This test has no fixture, so it resets the client itself, here and at its end.
  net_test::resetNetworkClient();
  net::NetGame& game = net::NetGame::Singleton();
  struct Case {
    const char* what;
    std::function<void()> report;
    int expectedType;  // CE_None: nothing queued
  };
  // Hits and healing are queued in either state, while stations, idle time and dropped items need
  // a running game. The first flag of a hit says that the attacker is the local player, the second
  // that the victim is, so both together mean a hit on oneself.
  const std::vector<Case> offline = {
      {"a hit by the local player", [&] { game.onCharacterHitCharacter(true, false, 4, 30); }, net::CE_HitPlayer},
      {"a hit on oneself", [&] { game.onCharacterHitCharacter(true, true, 4, 30); }, net::CE_None},
      {"a hit by another body", [&] { game.onCharacterHitCharacter(false, false, 4, 30); }, net::CE_None},
      {"another body's rocket", [&] { game.onRocketHitVehicle(false, 4, 30); }, net::CE_None},
      {"a station while offline", [] { net::NetGame::onLocalPlayerStartedPurifier(3); }, net::CE_None},
      {"idle while offline", [] { net::NetGame::onAFKTimeReached(60); }, net::CE_None},
      {"dropped items while not playing", [&] { game.onLocalPlayerDeathDropItems({}); }, net::CE_None},
      {"healing, also offline", [&] { game.sendAddHealth(5); }, net::CE_Heal},
  };
  // With the game running, what remains are conditions on the values: a construction id of 0 means
  // none, a buildable hit needs its weapon table, and a chat text must hold more than spaces.
  const std::vector<Case> online = {
      {"a station without a construction id", [] { net::NetGame::onLocalPlayerToggledTorch(0, true); }, net::CE_None},
      {"a torch", [] { net::NetGame::onLocalPlayerToggledTorch(3, true); }, net::CE_LocalPlayerChangedStandingTorch},
      {"a seed", [] { net::NetGame::onLocalPlayerAddedSeed(3, ItemType::None, 1); }, net::CE_SeedAddedToSeedBoxSlot},
      {"idle", [] { net::NetGame::onAFKTimeReached(60); }, net::CE_AFKTimeReached},
      {"a buildable hit without a weapon table", [] { net::NetGame::onBuildableHitByLocalPlayer(std::nullopt, 2); },
       net::CE_None},
      {"dropped items", [&] { game.onLocalPlayerDeathDropItems({}); }, net::CE_ClientSpawnItemsList},
      {"a chat text of spaces", [] { net::NetGame::OnLocalPlayerChatSay("   "); }, net::CE_None},
      {"a chat text", [] { net::NetGame::OnLocalPlayerChatSay(" hi "); }, net::CE_PlayerSay},
  };
  for (const bool on : {false, true}) {
    eng::LogCapture quiet;
    net::NetGame::setState(on ? net::NetGameState::Playing : net::NetGameState::Offline);
    for (const Case& c : on ? online : offline) {
      SCOPED_TRACE(c.what);
      // Emptied before each report, so that one pending event can only come from this case.
      game.eventsQueue.Clear();
      c.report();
      if (c.expectedType == net::CE_None) {
        EXPECT_EQ(game.eventsQueue.pendingCount(), 0u);
      } else {
        ASSERT_EQ(game.eventsQueue.pendingCount(), 1u);
        EXPECT_EQ(game.eventsQueue.pendingAt(0).type, c.expectedType);
      }
    }
  }
  net_test::resetNetworkClient();
}

}  // namespace
