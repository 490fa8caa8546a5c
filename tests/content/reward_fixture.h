#pragma once
// Shared set-up for the ads glue and the windows around it: the content
// tests' engine and data folder with a preference store there, the ads
// framework present, toasts and store pages recorded, and a
// tear-down that leaves no framework, hook or setting behind.

#include "content_fixture.h"

#include "content/ads_framework.h"
#include "core/engine_systems.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/main_objective_state.h"
#include "core/system_main.h"
#include "survival/survival_hooks.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace content_test {

class RewardTest : public ContentTest {
 protected:
  RewardTest() {
    eng::openPrefs(dataDir.path());
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
    eng::setProcessStarterForUrls([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    framework = engine.createObject("AdsFramework")->addComponent<AdsFramework>();
  }
  ~RewardTest() override {
    uninstallAds();
    gameHooks = {};
    uiHooks = {};
    survivalHooks() = {};
    UI_MainMenu::wantQuitGame = false;
    MainObjectiveState::bMissionComplete = true;
    System_Main::LastAdTime = 0;
    AdsFramework::lastShownRewardAdTime = 0;
    GameConfig::set(GameConfig::kApplicationId, "");
    eng::setProcessStarterForUrls(nullptr);
    eng::prefs().close();
  }

  std::string lastToast() const { return toasts.empty() ? std::string() : toasts.back(); }

  AdsFramework* framework = nullptr;
  std::vector<std::string> toasts;
  std::vector<std::string> opened;  // addresses handed to the system
};

}  // namespace content_test
