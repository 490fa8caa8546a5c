// The multiplayer service in the game's own scenes: it takes the core's
// place, the menu's promotion request reaches its host and the reply is
// shown, the rooms list is logged as --list-rooms shows it, and a pending
// request survives leaving the menu.
#include "core/game_fixture.h"
#include "net/fake_tcp_peer.h"
#include "net/fake_udp_peer.h"
#include "net/master_replies.h"
#include "net/net_services.h"
#include "net/rooms_list_log.h"

#include <functional>
#include <thread>

namespace {

using net::System_Multiplayer;

// Runs the network client's service inside the game's scenes, so that loading and leaving them
// drives its life as in the game. Each test points a promotion host or master server setting at a
// local peer, loads MainMenu and waits with framesUntil for traffic to arrive. The service must be
// declared before the first scene is loaded, for the scene to bring it in. Its requests are static
// and outlast a single frame or scene, so teardown unloads the systems first and then resets the
// client.
class MultiplayerService : public game_test::GameFixture {
 protected:
  MultiplayerService() {
    net_test::resetNetworkClient();
    net::declareNetServices();
  }
  ~MultiplayerService() override {
    Core::UnloadAllSystems();
    net_test::resetNetworkClient();
    // The promotion host is kept in GameConfig and not in the network client, so it is put back
    // separately.
    GameConfig::set(GameConfig::kPromoHost, "");
  }
  // Frames until the condition holds; the name lookup answers from the
  // platform's background, so each frame yields.
  bool framesUntil(const std::function<bool()>& done, testing_support::FakeTcpPeer* peer = nullptr,
                   int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      frame();
      if (peer != nullptr) peer->pump();
      std::this_thread::yield();
    }
    return done();
  }
};

TEST_F(MultiplayerService, PromotionFromTheMenuAndItsReply) {
  testing_support::FakeUdpPeer host("127.0.0.1");
  ASSERT_TRUE(host.open());
  GameConfig::set(GameConfig::kPromoHost, "127.0.0.1");
  net::NetworkSettings::PROMO_PORT = host.port();
  std::vector<std::string> shown;
  // The hook refers to the local list, so it must not be called after this test's body has ended.
  net::NetHooks::promoShowMessage = [&](const std::string& title, const std::string&) { shown.push_back(title); };

  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  EXPECT_NE(Core::GetLoadedSystem<System_Multiplayer>(), nullptr) << "the network client's service, not the stand-in";
  std::optional<testing_support::Datagram> request;
  // The datagram is stored from inside the condition: receive takes it off the peer, and asking
  // again afterwards would not return it.
  ASSERT_TRUE(framesUntil([&] { return (request = host.receive(1)).has_value(); }));
  const std::string tail = "MainMenuLoaded";
  // Ensures that the 15 bytes read back from the end, 14 letters and a zero, lie inside the
  // datagram.
  ASSERT_GT(request->bytes.size(), tail.size() + 1);
  EXPECT_EQ(std::string(request->bytes.end() - static_cast<long>(tail.size()) - 1, request->bytes.end()),
            std::string("MainMenuLoaded\0", tail.size() + 1));

  ASSERT_TRUE(host.sendTo(net_test::promoReply(2, {"New game out", "Have a look"}), request->from));
  // No name lookup is involved any more, so 100 frames replace the long default limit.
  ASSERT_TRUE(framesUntil([&] { return !shown.empty(); }, nullptr, 100)) << "the service polls the channel";
  EXPECT_EQ(shown, std::vector<std::string>{"New game out"});
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(host.receive(1).has_value()) << "one request per appearance of the menu";
}

TEST_F(MultiplayerService, RoomsListIsLoggedAsTheCommandLineShowsIt) {
  testing_support::FakeTcpPeer master("127.0.0.1");
  net::NetworkSettings::MASTER_IP = "127.0.0.1";
  net::NetworkSettings::MASTER_PORT = master.port();
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  net::RoomsListLog rooms;
  // The log asks for the list itself; the menu's join page is not opened in this test.
  rooms.request();
  ASSERT_TRUE(framesUntil([&] { return !master.received().empty(); }, &master, 500));
  ASSERT_TRUE(master.send(net_test::roomsReply(
      {{"Alpha", "Forest", 2, 3, 8, 40001, ""}, {"Beta", "RandomIsland-5", 7, 1, 16, 7777, "Hide and seek"}})));
  ASSERT_TRUE(framesUntil([&] { return rooms.received(); }, &master, 500));
  EXPECT_TRUE(log.contains("Rooms list: 2 rooms"));
  EXPECT_TRUE(log.contains("Room Alpha map Forest 3/8 port 40001 type ENDLESS_TDM"));
  EXPECT_TRUE(log.contains("Room Beta map RandomIsland-5 1/16 port 7777 type CUSTOM_GAME (Hide and seek)"));
}

TEST_F(MultiplayerService, PendingQuickPlaySurvivesLeavingTheMenuAndGoesWithThePlayScene) {
  testing_support::FakeTcpPeer master("127.0.0.1");
  net::NetworkSettings::MASTER_IP = "127.0.0.1";
  net::NetworkSettings::MASTER_PORT = master.port();
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  // The address is kept to show that the same service object, not a new one, is there after the
  // scene change.
  ISystem* service = Core::GetLoadedSystem<System_Multiplayer>();
  System_Multiplayer::StartWaitingForServerAssign();
  ASSERT_TRUE(framesUntil([&] { return master.received().size() == 7; }, &master, 500));

  Core::LoadScene("Play", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("Play", 100));
  EXPECT_EQ(Core::GetLoadedSystem<System_Multiplayer>(), service);
  EXPECT_NE(System_Multiplayer::req_waitingForServer, nullptr);

  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  // The request outlived the change from the menu to Play, so what ends it is leaving Play, not
  // loading a scene as such.
  EXPECT_EQ(System_Multiplayer::req_waitingForServer, nullptr) << "leaving the play scene drops the requests";
}

}  // namespace
