#pragma once
// Shared set-up for the content tests: a headless engine stepped at 1/60 s, a
// temporary data folder (the catalogue cache and the Bundles folder live
// there), the log captured, and a tear-down that leaves no setting, hook or
// manager behind.

#include "content/bundles_init_events.h"
#include "content/bundles_manager.h"
#include "content/catalogue_reader.h"
#include "content/content_install.h"
#include "core/core.h"
#include "core/core_hooks.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "core/survival_stand_ins.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/fake_http_server.h"
#include "engine/io/http_service.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace content_test {

// Records what the content manager tells the start-up listener.
struct RecordingEvents : BundlesInitEvents {
  std::vector<int> failed;
  std::vector<int> ok;
  int ready = 0;
  int gaveUp = 0;
  std::vector<std::string> progress;
  void onFirstRequestFailed(int attempt) override { failed.push_back(attempt); }
  void onFirstRequestGaveUp() override { ++gaveUp; }
  void onFirstRequestOk(int n) override { ok.push_back(n); }
  void onEverythingReady() override { ++ready; }
  void onDownloadProgress(int whichDone, int total, const std::string&) override {
    progress.push_back(std::to_string(whichDone) + "/" + std::to_string(total));
  }
};

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    game_test::declareSurvivalStandIns();  // the menu loads the gold service
    eng::files::setDataFolder(dataDir.path());
    BundlesManager::intOffMode = false;
  }
  ~ContentTest() override {
    uninstallContent();
    for (auto name : {GameConfig::kContentServer, GameConfig::kSpecialKey, GameConfig::kApplicationId})
      GameConfig::set(name, "");
    PackageBase::g_specialKey.clear();
    BundlesManager::requestTimeoutSeconds = 4.0f;
    eng::files::setDataFolder({});
  }

  static constexpr float kDt = 1.0f / 60.0f;
  void frame() { engine.step(kDt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps frames (letting loopback HTTP move between them) until done() or maxFrames.
  template <class F>
  bool runUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng::http().pollAll(1);
      frame();
    }
    return done();
  }
  // The catalogue filters as the running game has them, without condition scripts.
  static CatalogueRules plainRules() {
    CatalogueRules r;
    r.applicationIdentifier = "com.example.islandsandbox";
    return r;
  }
  std::filesystem::path cachePath() const { return dataDir.path() / "maps.md5"; }
  int logCount(std::string_view text) const {
    int n = 0;
    for (const auto& e : log.entries()) n += e.message.find(text) != std::string::npos;
    return n;
  }

  testing_support::TempDir dataDir;
  eng::LogCapture log;
  eng::Engine engine;
};

// The game's own scenes with the content layer installed and a loopback
// content server, for loading the menu scene as the game does.
class MenuSceneTest : public ContentTest {
 protected:
  MenuSceneTest() {
    eng::openPrefs(dataDir.path());
    installContent(engine);
    registerGameScenes(engine);
    GameConfig::set(GameConfig::kContentServer, "127.0.0.1:" + std::to_string(server.port()));
  }
  ~MenuSceneTest() override {
    Core::UnloadAllSystems();
    Core::Stop();
    gameHooks = {};
    CoreHooks::Reset();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    eng::prefs().close();
  }
  testing_support::FakeHttpServer server;
};

// A catalogue document around the given entries.
inline std::string catalogue(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>\n" + entries + "\n</catalogue>\n";
}

}  // namespace content_test
