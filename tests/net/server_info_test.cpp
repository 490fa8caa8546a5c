// Joining a room: straight in when the map is here, otherwise the offer to
// download it after a video (when the content catalogue lists it), the
// download window fetching it, and the join once it is downloaded.
#include "net/server_info.h"

#include "content/asset_download.h"
#include "content/bundle_names.h"
#include "content/bundles_manager.h"
#include "core/game_hooks.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "net/master_replies.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The content catalogue with two maps: "Desert", whose bundle is on disk,
// and "Castle", which is only listed; and the menu's download window.
class Catalogue {
 public:
  Catalogue() {
    eng::files::setDataFolder(data.path());
    const CatalogueParse p = parseCatalogue(R"(<c>
      <map><sceneName>Desert</sceneName><package_map>http://127.0.0.1:1/maps/desert.zip</package_map></map>
      <map><sceneName>Castle</sceneName><package_map>http://127.0.0.1:1/maps/castle.zip</package_map></map></c>)",
                                            CatalogueRules{});
    BundlesManager::Singleton()->allAvailableMaps = p.maps;
    const auto stored = bundle_names::constructBundleZipPath(bundle_names::sanitizeBundleName(*p.maps[0]->package_map));
    EXPECT_TRUE(stored && eng::files::writeText(*stored, "bundle"));
    buildDownloadWindow(engine, engine.createObject("Menu"));
  }
  ~Catalogue() { eng::files::setDataFolder({}); }
  // What the download window was asked to fetch, and for whom.
  static std::vector<std::string> fetching() {
    return UICanvasAssetDownload::Singleton ? UICanvasAssetDownload::Singleton->targets : std::vector<std::string>{};
  }

  testing_support::TempDir data;
  eng::Engine engine;
};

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

// Without the map list, maps that have a scene here count as known, and so
// do catalogue maps whose bundles are on disk.
TEST_F(JoinRoom, WithoutTheMapListBuiltInScenesAndDownloadedMapsAreKnown) {
  Catalogue catalogue;
  catalogue.engine.registerScene("Additive_Forest", [](eng::Engine&, eng::Scene&) {});
  EXPECT_TRUE(ServerInfo::isMapKnown("Forest"));
  EXPECT_TRUE(ServerInfo::isMapKnown("RandomIsland-3"));
  EXPECT_TRUE(ServerInfo::isMapKnown("Desert"));
  EXPECT_FALSE(ServerInfo::isMapKnown("Castle")) << "listed, not downloaded";
  EXPECT_FALSE(ServerInfo::isMapKnown("Plains"));
}

TEST_F(JoinRoom, MissingMapIsOfferedDownloadedAfterTheVideoAndJoined) {
  Catalogue catalogue;
  bool downloaded = false;
  gameHooks.isMapKnown = [&](const std::string&) { return downloaded; };
  std::shared_ptr<ServerInfo> dialogListener;
  NetHooks::showYesNoDialog = [&](const std::string& title, const std::string& text, bool fromServer,
                                  std::shared_ptr<ServerInfo> listener) {
    seen.push_back("dialog " + title + " | " + text + (fromServer ? " (server)" : ""));
    dialogListener = std::move(listener);
  };
  auto castle = room("Castle");
  castle->beginConnecting();
  EXPECT_EQ(seen, (Names{kMissing, "dialog Unlock map? | You don't have this map. Do you want to download it for "
                                   "watching a short video ad?"}));
  ASSERT_EQ(dialogListener, castle) << "the room listens to its dialog";

  seen.clear();
  dialogListener->onPressedYes();  // no ads here: the video counts as watched at once
  EXPECT_TRUE(castle->bWatchedAdForDownload);
  EXPECT_EQ(Catalogue::fetching(), Names{"http://127.0.0.1:1/maps/andr_castle.zip"});
  EXPECT_EQ(UICanvasAssetDownload::list, castle) << "the room listens to its download";
  EXPECT_TRUE(UICanvasAssetDownload::isBusy());

  castle->onPressedYes();  // asked again while the window works: no second download
  EXPECT_EQ(Catalogue::fetching(), Names{"http://127.0.0.1:1/maps/andr_castle.zip"});

  seen.clear();
  downloaded = true;
  UICanvasAssetDownload::list->onDownloadSuccess();
  EXPECT_EQ(seen, (Names{"connecting window", "connect Castle"}));
}

TEST_F(JoinRoom, VideoResultsAndMapsTheCatalogueLacks) {
  Catalogue catalogue;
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
  auto r = room("Castle");
  r->onPressedYes();
  EXPECT_FALSE(r->bWatchedAdForDownload);
  EXPECT_TRUE(Catalogue::fetching().empty());
  r->OnRewardAdResult("getMap", net::AdsFrameworkRewardVideoResult::Finished);
  EXPECT_EQ(Catalogue::fetching(), Names{"http://127.0.0.1:1/maps/andr_castle.zip"});
}

}  // namespace
