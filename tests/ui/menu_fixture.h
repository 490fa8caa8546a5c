#pragma once
// The game as the player starts it, for the dialog and menu tests: an engine
// with the game's main scenes, the world's, the garage's (its camera is the
// menu's) and the user interface's scenes (the menu and dialog layouts are
// the real scene files), a fresh preference store, toasts and log captured,
// clicks at the centre of named elements, and a tear-down that leaves no
// hook, flag or new-game setting behind.

#include "characters/spawn/character_content.h"
#include "core/core.h"
#include "core/core_hooks.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/main_objective_state.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "core/scene_play.h"
#include "core/settings.h"
#include "core/ui_settings.h"
#include "ui/menu/multiplayer_menu.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui_test {

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    eng::openPrefs(prefsDir.path());
    eng::Input::of(engine).setScreenSize(1280, 720);
    declareWorldServices();
    declareUiServices();
    registerGameScenes(engine);
    registerWorldServiceScenes(engine);
    registerUiScenes(engine);
    // The garage's camera is the menu's.
    builtin_characters::declareServices();
    builtin_characters::registerScenes(engine);
    gameHooks.showToast = [this](const std::string& t) { toasts.push_back(t); };
    gameHooks.showLoadScreen = [this] { ++loadScreens; };
  }
  ~MenuFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    gameHooks = {};
    uiHooks = {};
    CoreHooks::Reset();
    UI_Settings::returnMainMenuToDefaultPage = nullptr;
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    Scene_Play::bLoadMapAsMainScene = false;
    Scene_Play::pref_prefered_seed = 0;
    Scene_MainMenu::startingMessage.clear();
    Scene_MainMenu::onStartConnectTo.reset();
    Scene_MainMenu::bOnStartConnectTo = false;
    Scene_MainMenu::bOnStartOpenCampaign = false;
    MainObjectiveState::bMissionComplete = true;
    MainObjectiveState::bMissionCompleteFIXED = false;
    MainObjectiveState::bJoinEnabled = false;
    UI_MainMenu::wantQuitGame = false;
    RunningGame::reset();
    MultiplayerMenu::eventHandlers.Clear();
    eng::prefs().close();
  }

  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool boot(const std::string& scene, int maxFrames = 30) {
    Core::LoadScene(scene, eng::LoadMode::Single);
    for (int i = 0; i < maxFrames; ++i) {
      frame();
      if (isMainSceneReady(scene)) return true;
    }
    return false;
  }
  // The main menu, ready, with its frame.
  UI_MainMenu& bootMenu() {
    EXPECT_TRUE(boot("MainMenu"));
    EXPECT_TRUE(UI_MainMenu::singleton);
    return *UI_MainMenu::singleton;
  }

  eng::Object* find(const std::string& name) const { return engine.find(name); }
  template <class T>
  T* component(const std::string& name) const {
    eng::Object* o = engine.find(name);
    return o ? o->getComponent<T>() : nullptr;
  }
  bool shown(const std::string& name) const { return engine.find(name) != nullptr; }
  std::string textOf(const std::string& name) const {
    auto* t = component<eng::ui::Text>(name);
    return t ? t->text() : "<no text " + name + ">";
  }

  // A left click at the centre of the active element of that name, as a
  // player's: after a frame that lays out what just opened, pressed in one
  // frame and released in the next.
  void click(const std::string& name) {
    frame();
    eng::Object* o = engine.find(name);
    ASSERT_TRUE(o) << "no active element " << name;
    auto* rt = o->getComponent<eng::ui::RectTransform>();
    ASSERT_TRUE(rt);
    const eng::Vec2 at = rt->screenRect().center();
    eng::Input& in = eng::Input::of(engine);
    in.injectMouseWarp(at);
    in.injectMouseButton(0, true);
    frame();
    in.injectMouseButton(0, false);
    frame();
  }

  testing_support::TempDir prefsDir;
  eng::LogCapture log;
  eng::Engine engine;
  std::vector<std::string> toasts;
  int loadScreens = 0;
};

}  // namespace ui_test
