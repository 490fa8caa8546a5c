// Joining a room: straight in when the map is here, otherwise the offer to
// download it after a video, and the join once it is downloaded.
#include "net/server_info.h"

#include "core/game_hooks.h"
#include "engine/engine.h"
#include "net/master_replies.h"

#include <gtest/gtest.h>

namespace {

using net::NetHooks;
using net::ServerInfo;
using Names = std::vector<std::string>;

class JoinRoom : public ::testing::Test {
 protected:
  JoinRoom() {
    net_test::resetNetworkClient();
    NetHooks::beginConnect = [this](std::shared_ptr<ServerInfo> s) { seen.push_back("connect " + s->map); };
    NetHooks::showMultiplayerConnectingWindow = [this] { seen.push_back("connecting window"); };
    gameHooks.showToast = [this](const std::string& t) { seen.push_back("toast " + t); };
  }
  ~JoinRoom() override {
    net_test::resetNetworkClient();
    gameHooks = {};
  }
  std::shared_ptr<ServerInfo> room(const std::string& map) {
    auto r = std::make_shared<ServerInfo>();
    r->name = "Room";
    r->map = map;
    r->port = 4000;
    return r;
  }
  Names seen;
};

const std::string kMissing = "toast You don't have this map. Please get it from Map Store or try updating your game!";

TEST_F(JoinRoom, KnownMapsConnectAtOnce) {
  Names asked;
  gameHooks.isMapKnown = [&](const std::string& m) {
    asked.push_back(m);
    return m == "QX_Dust";
  };
  room("Dust")->beginConnecting();
  EXPECT_EQ(seen, (Names{"connecting window", "connect QX_Dust"})) << "Dust is played as QX_Dust";
  EXPECT_EQ(asked, Names{"QX_Dust"});

  seen.clear();
  asked.clear();
  room("RandomIsland-77")->beginConnecting();
  room("DoubleIsland")->beginConnecting();
  EXPECT_EQ(seen, (Names{"connecting window", "connect RandomIsland-77", "connecting window", "connect DoubleIsland"}));
  EXPECT_TRUE(asked.empty()) << "generated islands need no lookup";
}

// Without the map list, maps that have a scene here count as known.
TEST_F(JoinRoom, WithoutTheMapListBuiltInScenesAreKnown) {
  eng::Engine engine;
  engine.registerScene("Additive_Forest", [](eng::Engine&, eng::Scene&) {});
  EXPECT_TRUE(ServerInfo::isMapKnown("Forest"));
  EXPECT_TRUE(ServerInfo::isMapKnown("RandomIsland-3"));
  EXPECT_FALSE(ServerInfo::isMapKnown("Desert"));
  NetHooks::catalogueHasMapBundle = [](const std::string& m) { return m == "Desert"; };
  EXPECT_TRUE(ServerInfo::isMapKnown("Desert"));
}

TEST_F(JoinRoom, MissingMapIsOfferedDownloadedAfterTheVideoAndJoined) {
  bool downloaded = false;
  gameHooks.isMapKnown = [&](const std::string&) { return downloaded; };
  NetHooks::hasMapAvailable = [](const std::string& m) { return m == "Castle"; };
  std::shared_ptr<ServerInfo> dialogListener;
  NetHooks::showYesNoDialog = [&](const std::string& title, const std::string& text, bool fromServer,
                                  std::shared_ptr<ServerInfo> listener) {
    seen.push_back("dialog " + title + " | " + text + (fromServer ? " (server)" : ""));
    dialogListener = std::move(listener);
  };
  std::shared_ptr<ServerInfo> downloadListener;
  NetHooks::beginDownloadMap = [&](const std::string& map, std::shared_ptr<ServerInfo> listener) {
    seen.push_back("download " + map);
    downloadListener = std::move(listener);
    return true;
  };

  auto castle = room("Castle");
  castle->beginConnecting();
  EXPECT_EQ(seen, (Names{kMissing, "dialog Unlock map? | You don't have this map. Do you want to download it for "
                                   "watching a short video ad?"}));
  ASSERT_EQ(dialogListener, castle) << "the room listens to its dialog";

  seen.clear();
  dialogListener->onPressedYes();  // no ads here: the video counts as watched at once
  EXPECT_TRUE(castle->bWatchedAdForDownload);
  EXPECT_EQ(seen, Names{"download Castle"});

  seen.clear();
  castle->onPressedYes();  // asked again: no second video
  EXPECT_EQ(seen, Names{"download Castle"});

  seen.clear();
  downloaded = true;
  downloadListener->onDownloadSuccess();
  EXPECT_EQ(seen, (Names{"connecting window", "connect Castle"}));
}

TEST_F(JoinRoom, VideoResultsAndMapsTheCatalogueLacks) {
  NetHooks::hasMapAvailable = [](const std::string&) { return false; };
  int dialogs = 0;
  NetHooks::showYesNoDialog = [&](const std::string&, const std::string&, bool, std::shared_ptr<ServerInfo>) {
    ++dialogs;
  };
  room("Nowhere")->beginConnecting();
  EXPECT_EQ(seen, Names{kMissing});
  EXPECT_EQ(dialogs, 0) << "no offer for a map the catalogue does not list";

  // With an ads framework: a failed video gives nothing, a finished one the download.
  seen.clear();
  NetHooks::showRewardVideo = [](const std::string& name, std::shared_ptr<ServerInfo> listener) {
    listener->OnRewardAdResult(name, net::AdsFrameworkRewardVideoResult::Failed);
  };
  NetHooks::beginDownloadMap = [&](const std::string& map, std::shared_ptr<ServerInfo>) {
    seen.push_back("download " + map);
    return true;
  };
  auto r = room("Castle");
  r->onPressedYes();
  EXPECT_FALSE(r->bWatchedAdForDownload);
  EXPECT_TRUE(seen.empty());
  r->OnRewardAdResult("getMap", net::AdsFrameworkRewardVideoResult::Finished);
  EXPECT_EQ(seen, Names{"download Castle"});
}

}  // namespace
