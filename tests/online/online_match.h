#pragma once
// The whole game online: every layer installed as the game executable does
// it, the main menu up, and a join to a loopback game server that answers the
// connect packet, so that the play scene loads the server's map with the
// local player on it. The server then sends game states with numbered events
// and the tests look at the world.

#include "game_install.h"

#include "bots/ai_manager.h"
#include "characters/player/player_character.h"
#include "characters/service/characters_services.h"
#include "core/core.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "net/game_server_messages.h"
#include "net/net_game.h"
#include "net/server_info.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace online_test {

class OnlineMatch : public ::testing::Test {
 protected:
  static constexpr int kClientId = 7;

  OnlineMatch() {
    net_test::resetNetworkClient();
    eng::files::setDataFolder(data.path());
    eng::openPrefs(data.path());
    // No content server: the catalogue fetch fails at once and the menu goes on.
    GameConfig::set(GameConfig::kContentServer, "127.0.0.1:1");
    installGame(engine);
    net::NetworkSettings::MASTER_IP = "127.0.0.1";
  }
  ~OnlineMatch() override {
    // A failed match shows its game's log.
    if (HasFailure())
      for (const eng::LogCapture::Entry& e : log.entries()) std::fprintf(stderr, "  | %s\n", e.message.c_str());
    Core::UnloadAllSystems();
    Core::Stop();
    net_test::resetNetworkClient();
    gameHooks = {};
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    GameConfig::set(GameConfig::kContentServer, "");
    eng::prefs().close();
    eng::files::setDataFolder({});
  }

  net::NetGame& game() { return net::NetGame::Singleton(); }
  void frame() { engine.step(1.0f / 60.0f); }
  bool framesUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  // The main menu, then the room's join: the connect packet reaches the
  // server, which answers Connected with the map; the frames run until the
  // play scene is up with the local player and the client is Playing.
  // `inMenu` runs once the menu is up (the player's choices there),
  // `connecting` once the connect packet has reached the server.
  void join(const std::string& map = "FirstIsland", MultiGameType type = MultiGameType::ENDLESS_TDM,
            const std::function<void()>& inMenu = {}, const std::function<void()>& connecting = {}) {
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
    ASSERT_TRUE(framesUntil([] { return isMainSceneReady("MainMenu"); }, 100));
    if (inMenu) inMenu();
    room = std::make_shared<net::ServerInfo>();
    room->name = "Loopback";
    room->port = server.port();
    room->map = map;
    room->netGameType = type;
    room->beginConnecting("");
    ASSERT_TRUE(framesUntil([&] {
      const auto d = server.receive(1);
      return d && !d->bytes.empty() && d->bytes[0] == net::C2G_Connect;
    }, 100)) << "the connect packet";
    if (connecting) connecting();
    ASSERT_TRUE(server.send(net_test::connectedMessage(map, kClientId)));
    ASSERT_TRUE(framesUntil([] {
      return net::NetGame::state() == net::NetGameState::Playing && isMainSceneReady("Play") &&
             PlayerCharacter::Singleton() != nullptr;
    }, 600)) << "the play scene with the local player";
    for (int i = 0; i < 10; ++i) frame();
  }

  // One game state with the players and the events, numbered on from the
  // last ones sent; the frame after it reached the client's socket reads it.
  void serverSends(const std::vector<std::vector<uint8_t>>& events) {
    net_test::Events block{nextEvent, events};
    nextEvent += static_cast<int>(events.size());
    sendRaw(net_test::stateMessage(net_test::stateBody(0, players, block, localHealth)));
  }
  // Any datagram from the server, then one frame once it has arrived.
  void sendRaw(const std::vector<uint8_t>& datagram) {
    server.drain();
    ASSERT_TRUE(server.send(datagram));
    game().link.socket().pollReadable(2000000);
    frame();
  }

  testing_support::TempDir data;
  eng::LogCapture log;
  eng::Engine engine;
  net_test::FakeGameServer server{"127.0.0.1"};
  std::shared_ptr<net::ServerInfo> room;
  std::vector<net_test::Record> players;
  int nextEvent = 1;
  int localHealth = 100;
};

}  // namespace online_test
