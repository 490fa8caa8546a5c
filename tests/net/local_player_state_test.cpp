// The game client reads the local player from its real controller: the
// player-state packet carries the body's place, and the server's health
// reaches the body.
#include "characters/player_fixture.h"

#include "net/game_client_install.h"
#include "net/master_replies.h"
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

}  // namespace
