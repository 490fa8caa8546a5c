// The game server's switches reach the HUD that is open: its life-function
// bars and its crafting touch button show and hide as the server says.
#include "ui/hud_fixture.h"

#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "net/networked_game_settings.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/simply_touch_button.h"

namespace {

class ServerSwitchesOnTheHud : public ui_test::HudFixture {
 protected:
  ServerSwitchesOnTheHud() {
    net_test::resetNetworkClient();
    net::installGameClient();
  }
  ~ServerSwitchesOnTheHud() override { net_test::resetNetworkClient(); }
};

TEST_F(ServerSwitchesOnTheHud, TheLifeBarsAndTheCraftingButtonFollowTheServer) {
  load<System_HUD>();
  frame();  // outside a survival style the HUD hides the bars and the crafting button
  UI_HUD* hud = System_HUD::singleton->uiHud.get();
  ASSERT_NE(hud, nullptr);
  eng::Object* crafting = SimplyTouchButton::SingletonCrafting.get() ? SimplyTouchButton::SingletonCrafting->object()
                                                                     : nullptr;
  ASSERT_NE(crafting, nullptr) << "the HUD carries a crafting touch button";
  ASSERT_FALSE(hud->bar_food->activeSelf());
  ASSERT_FALSE(crafting->activeSelf());

  net::NetworkedGameSettings::onNetworkPacketLifeFunctions(true);
  net::NetworkedGameSettings::onNetworkPacketCraftingButton(true);
  EXPECT_TRUE(hud->bar_food->activeSelf());
  EXPECT_TRUE(hud->bar_water->activeSelf());
  EXPECT_TRUE(crafting->activeSelf());

  net::NetworkedGameSettings::onNetworkPacketLifeFunctions(false);
  net::NetworkedGameSettings::onNetworkPacketCraftingButton(false);
  EXPECT_FALSE(hud->bar_food->activeSelf());
  EXPECT_FALSE(crafting->activeSelf());
}

}  // namespace
