/*
 * Lets callers use hooks that may be empty, since calling an empty std::function throws. The table
 * is read afresh on each call, so a hook installed or emptied later takes effect at once.
 * Censoring is the exception: it goes straight to Censorship and needs no hook.
 */
#include "ui/ui_hooks.h"

#include "core/engine_systems.h"
#include "ui/menu/censorship.h"
#include "ui/menu/ui_main_menu.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace ui_calls {

std::optional<UiItemInfo> itemInfo(ItemType t) { return uiHooks.itemInfo ? uiHooks.itemInfo(t) : std::nullopt; }

float goldValue(ItemType t) { return uiHooks.goldValue ? uiHooks.goldValue(t) : 15.0f; }

int gold() { return uiHooks.gold ? uiHooks.gold() : 0; }

bool tryTakeGold(int amount) {
  if (uiHooks.tryTakeGold) return uiHooks.tryTakeGold(amount);
  // The balance counts as 0 without the hook, so a price of 0 passes silently while a price of 1
  // is refused with the toast.
  if (amount <= 0) return true;
  System_UINotification::SafeShow("Not enough gold!");
  return false;
}

void showGoldWindow() {
  if (uiHooks.showGoldWindow) uiHooks.showGoldWindow();
}

std::string censor(const std::string& text) { return Censorship::censorTextForUsernamesAndTexts(text); }

void showRewardVideo(const std::string& name,
                     std::function<void(const std::string&, AdsFrameworkRewardVideoResult)> listener) {
  if (uiHooks.showRewardVideo) {
    uiHooks.showRewardVideo(name, std::move(listener));
    return;
  }
  if (UI_MainMenu::wantQuitGame) {
    eng::logInfo("rewarded video \"{}\" completed: the game quits", name);
    if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->requestQuit();
    // The listener is dropped on this path, so a caller gets no result.
    return;
  }
  if (listener) listener(name, AdsFrameworkRewardVideoResult::Finished);
}

}  // namespace ui_calls
