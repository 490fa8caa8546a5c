// The main menu online: the join page lists the rooms of a master server on
// loopback and joins them through the multiplayer client; quick play drives
// the menu's looking-for-game panel; a missing map asks the menu's question.
#include "content/ads_framework.h"
#include "content/bundles_manager.h"
#include "content/catalogue_reader.h"
#include "core/game_fixture.h"
#include "net/fake_tcp_peer.h"
#include "net/master_replies.h"
#include "net/menu_link.h"
#include "net/net_services.h"
#include "ui/menu/content_join_game.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "world/world_services.h"

#include "engine/ui/ui.h"

#include <functional>
#include <thread>

namespace {

using net::System_Multiplayer;

// Boots the real menu with the world, UI and network services and plays the master server itself.
// A test opens the menu, acts as a player would by showing a page, pressing a button or running an
// action, then turns frames until the peer's reply has passed through the client into the widgets,
// and checks those, the toasts and the log. Services are declared and scenes registered before a
// scene is loaded. On the way out the systems are unloaded before the network client and the UI
// hooks they may use are reset.
class JoinPageOnline : public game_test::GameFixture {
 protected:
  JoinPageOnline() {
    net_test::resetNetworkClient();
    declareWorldServices();
    declareUiServices();
    net::declareNetServices();
    registerWorldServiceScenes(engine);
    registerUiScenes(engine);
    net::NetworkSettings::MASTER_IP = "127.0.0.1";
    // Members are built before the constructor's body runs, so the peer is already listening and
    // its port is known here.
    net::NetworkSettings::MASTER_PORT = master.port();
    gameHooks.showToast = [this](const std::string& t) { toasts.push_back(t); };
  }
  ~JoinPageOnline() override {
    Core::UnloadAllSystems();
    net_test::resetNetworkClient();
    uiHooks = {};
  }
  bool framesUntil(const std::function<bool()>& done, int maxFrames = 500) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      // The game's frame moves the client's side and pump the peer's; both are needed in each
      // round for a request and its reply to get across.
      frame();
      master.pump();
      std::this_thread::yield();
    }
    return done();
  }
  UI_MainMenu& menu() {
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT can only be used in functions that
    // return void.
    EXPECT_TRUE(bootUntilReady("MainMenu"));
    for (int i = 0; i < 5; ++i) frame();
    return *UI_MainMenu::singleton;
  }
  bool shown(const char* name) const { return engine.find(name) != nullptr; }

  testing_support::FakeTcpPeer master{"127.0.0.1"};
  std::vector<std::string> toasts;
};

TEST_F(JoinPageOnline, TheMastersRoomsAreListedAndJoined) {
  // This local name hides the fixture's frame() method, so the rest of the test turns its frames
  // through framesUntil.
  UI_MainMenu& frame = menu();
  auto* page = engine.findObjectOfType<Content_JoinGame>(true);
  frame.ChangeActiveContent(page);
  ASSERT_TRUE(framesUntil([&] { return !master.received().empty(); })) << "showing the page asks for the rooms";
  ASSERT_TRUE(master.send(net_test::roomsReply({{"Forest room", "Forest", 2, 3, 8, 40001, ""},
                                                {"Island room", "RandomIsland-5", 1, 6, 16, 7777, ""}})));
  // Two rooms give three items: the rooms sit at indexes 1 and 2, and index 0 is not one of them.
  ASSERT_TRUE(framesUntil([&] { return page->serverListItems.size() == 3; }));
  // The totals run over all listed rooms: 3 + 6 players make 9.
  EXPECT_EQ(page->stats->text(), "ROOMS: 2    PLAYERS: 9");
  // Island was sent second but comes first, as its 6 players outnumber Forest's 3.
  UI_ServerItem& island = *page->serverListItems[1];
  UI_ServerItem& forest = *page->serverListItems[2];
  EXPECT_EQ(island.column_name->text(), "Island room") << "fullest first";
  EXPECT_EQ(island.column_gamemode->text(), "ENDLESS DM");

  // The Forest map is not available here, so the join ends in a toast and no connection is begun.
  forest.joinBtn->press();
  EXPECT_EQ(toasts, std::vector<std::string>{"You don't have this map. Please get it from Map Store or try updating your game!"});
  EXPECT_FALSE(shown("ConnectingWindow"));

  island.joinBtn->press();
  EXPECT_TRUE(shown("ConnectingWindow")) << "the client opens the menu's connecting window";
  EXPECT_TRUE(log.contains("Joining room 'Island room' on map RandomIsland-5"));
}

TEST_F(JoinPageOnline, AMissingMapThatCanBeDownloadedIsOfferedInTheMenusQuestion) {
  menu();
  // The content catalogue lists the map; its bundle is not on disk.
  const CatalogueParse listed = parseCatalogue(
      "<c><map><sceneName>Forest</sceneName><package_map>http://127.0.0.1:1/maps/forest.zip</package_map></map></c>",
      CatalogueRules{});
  BundlesManager::Singleton()->allAvailableMaps = listed.maps;
  auto server = std::make_shared<net::ServerInfo>();
  server->name = "Forest room";
  server->map = "Forest";
  server->players = 1;
  server->maxPlayers = 8;
  // The download is offered for a video: the ads framework answers at once.
  engine.createObject("AdsFramework")->addComponent<AdsFramework>();
  // Calls the hook that starts a join directly, without a rooms list or a master's reply.
  uiHooks.beginConnecting(net::roomInfoOf(server), "");
  ASSERT_TRUE(shown("SimplyDialog"));
  EXPECT_EQ(engine.find("DialogsCanvas/SimplyDialog/Panel/Title")->getComponent<eng::ui::Text>()->text(), "Unlock map?");
  engine.find("Btn_Yes")->getComponent<eng::ui::Button>()->press();
  EXPECT_FALSE(shown("SimplyDialog"));
  EXPECT_TRUE(log.contains("map Forest cannot be downloaded here")) << "the room heard the answer and asked for the download";
  // BundlesManager is a singleton and its map list would otherwise stay filled after this test.
  BundlesManager::Singleton()->allAvailableMaps.clear();
}

TEST_F(JoinPageOnline, QuickPlayShowsTheLookingForGamePanelUntilCancelled) {
  UI_MainMenu& frame = menu();
  frame.DoAction("quick_game");
  EXPECT_TRUE(shown("LookingForGame"));
  // Quick play sends 7 bytes, the header alone, so this is the complete request.
  ASSERT_TRUE(framesUntil([&] { return master.received().size() == 7; }));
  EXPECT_EQ(frame.txt_lookingGameTxt->text(), "[0] Searching for game...");
  // Cancelling both hides the panel and drops the waiting request, so a late assignment has
  // nothing left to act on.
  frame.DoAction("cancel_looking_game");
  EXPECT_FALSE(shown("LookingForGame"));
  EXPECT_EQ(System_Multiplayer::req_waitingForServer, nullptr);
}

}  // namespace
