// The game client reads the local player from its real controller: the
// player-state packet carries the body's place, and the server's health
// reaches the body; another player of the match is a friend only on the
// local player's side.
#include "characters/player_fixture.h"

#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "net/net_player.h"
#include "survival/survival_hooks.h"
#include "ui/ui_hooks.h"
#include "world/doors.h"
#include "world/world_preparation.h"

namespace {

class LocalPlayerState : public body_test::PlayerFixture {
 protected:
  LocalPlayerState() {
    net_test::resetNetworkClient();
    net::installGameClient();
  }
  ~LocalPlayerState() override {
    net_test::resetNetworkClient();
    doorHooks() = {};
    survivalHooks() = {};
    uiHooks = {};
    WorldPreparationHooks::resetAll();
  }
};

TEST_F(LocalPlayerState, ThePacketCarriesTheBodyAndTheServerSetsItsHealth) {
  floor(0);
  PlayerCharacter* pc = spawn({3, 0.1f, -2});
  ASSERT_NE(pc, nullptr);
  net::NetGame& game = net::NetGame::Singleton();
  net::ByteWriter packet;
  game.buildPlayerStatePacket(packet);
  net::ByteReader r(packet.buffer());
  r.seek(13);
  ASSERT_EQ(r.readU8(), 0) << "no events";
  EXPECT_NEAR(r.readF32(), 3, 0.2);
  r.readF32();
  EXPECT_NEAR(r.readF32(), -2, 0.2);

  ASSERT_TRUE(net::gameClientHooks.localHealth);
  EXPECT_EQ(net::gameClientHooks.localHealth().value_or(-1), static_cast<int>(pc->ch->health));
  net::gameClientHooks.setLocalHealth(40);
  EXPECT_FLOAT_EQ(pc->ch->health, 40);
}

// No brain answers for another player's body: its side does. In a deathmatch
// (no side) every other player is an enemy, though both sides read None.
TEST_F(LocalPlayerState, AnotherPlayerIsAFriendOnlyOnTheSameSide) {
  floor(0);
  PlayerCharacter* pc = spawn({0, 0.1f, 0});
  ASSERT_NE(pc, nullptr);
  Character* other = made(CharacterFigure::assembleFigureBody(engine, {4, 0, 0}, false));
  other->bLocalPlayer = false;
  other->myNetPlayer = other->object()->addComponent<net::NetPlayer>();
  struct Case {
    AITeam mine, theirs;
    bool friendly;
  };
  for (const Case& c : {Case{AITeam::None, AITeam::None, false}, Case{AITeam::Reds, AITeam::Reds, true},
                        Case{AITeam::Reds, AITeam::Blues, false}, Case{AITeam::Zombies, AITeam::Zombies, true}}) {
    SCOPED_TRACE(teamName(c.mine) + " and " + teamName(c.theirs));
    pc->ch->team = c.mine;
    other->team = c.theirs;
    EXPECT_EQ(pc->isFriendly(other), c.friendly);
  }
}

}  // namespace
