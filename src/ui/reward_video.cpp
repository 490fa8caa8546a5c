/*
 * Settles a reward request in a fixed order: an installed hook takes it over, else a quitting menu
 * ends the game without calling the listener, else the listener gets Finished.
 */
#include "ui/reward_video.h"

#include "ui/menu/ui_main_menu.h"

#include "engine/engine.h"
#include "engine/log.h"

void showRewardVideo(const std::string& name, std::function<void(AdsFrameworkRewardVideoResult)> listener) {
  if (uiHooks.showRewardVideo) {
    uiHooks.showRewardVideo(name, std::move(listener));
    return;
  }
  if (UI_MainMenu::wantQuitGame) {
    eng::logInfo("rewarded video \"{}\" completed: the game quits", name);
    if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->requestQuit();
    return;
  }
  if (listener) listener(AdsFrameworkRewardVideoResult::Finished);
}
