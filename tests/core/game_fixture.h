#pragma once
// Shared set-up for the tests of the game's scenes and services: an engine
// with the game's main scenes, a fresh preference store in a temporary
// folder, the log captured, and a tear-down that leaves no service, hook or
// new-game setting behind.

#include "core/applier_hooks.h"
#include "core/core.h"
#include "core/core_hooks.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "core/settings.h"
#include "core/survival_stand_ins.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_test {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    declareSurvivalStandIns();
    eng::openPrefs(prefsDir.path());
    registerGameScenes(engine);
  }
  ~GameFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    gameHooks = {};
    applierHooks = {};
    CoreHooks::Reset();
    System_Settings::is1Play = false;
    System_Settings::deviceModel = nullptr;
    System_Settings::screenHeightPixels = nullptr;
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    eng::prefs().close();
  }

  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  // Steps frames until the main scene has booted and every service is ready.
  bool bootUntilReady(const std::string& scene, int maxFrames = 20) {
    for (int i = 0; i < maxFrames; ++i) {
      frame();
      if (isMainSceneReady(scene)) return true;
    }
    return false;
  }
  // The text after the prefix of every log line that begins with it.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
      if (e.message.starts_with(prefix)) {
        std::string rest = e.message.substr(prefix.size());
        if (auto cut = rest.find(' '); cut != std::string::npos) rest.resize(cut);
        out.push_back(rest);
      }
    return out;
  }
  std::vector<std::string> loads() const { return lines("ISystem:Load:"); }
  std::vector<std::string> unloads() const { return lines("ISystem:Unload:"); }

  testing_support::TempDir prefsDir;
  eng::LogCapture log;
  eng::Engine engine;
};

// Names of the loaded services, in update order.
inline std::vector<std::string> updateOrder() {
  std::vector<std::string> names;
  for (const auto& s : Core::loadedSystems()) names.push_back(s->typeInfo().name);
  return names;
}

}  // namespace game_test
