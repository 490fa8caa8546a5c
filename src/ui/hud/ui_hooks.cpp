/*
 * Keeps the one set of hooks and wraps some of them in calls that supply an answer when a hook is
 * empty.
 */
#include "ui/hud/ui_hooks.h"

#include "core/engine_systems.h"

UiHooks& uiHooks() {
  // Built on first use, so hooks can be installed even during static initialisation.
  static UiHooks hooks;
  return hooks;
}

namespace ui_calls {

std::optional<UiItemInfo> itemInfo(ItemType t) {
  return uiHooks().itemInfo ? uiHooks().itemInfo(t) : std::nullopt;
}

float goldValue(ItemType t) { return uiHooks().goldValue ? uiHooks().goldValue(t) : 15.0f; }

int gold() { return uiHooks().gold ? uiHooks().gold() : 0; }

bool tryTakeGold(int amount) {
  // An installed hook decides alone, for zero and negative amounts too. Without one, 0 succeeds,
  // while 5 shows the toast and fails.
  if (uiHooks().tryTakeGold) return uiHooks().tryTakeGold(amount);
  if (amount <= 0) return true;
  System_UINotification::SafeShow("Not enough gold!");
  return false;
}

void showGoldWindow() {
  if (uiHooks().showGoldWindow) uiHooks().showGoldWindow();
}

std::string censor(const std::string& text) { return uiHooks().censorText ? uiHooks().censorText(text) : text; }

void showRewardVideo(const std::string& name, std::function<void(const std::string&, int)> listener) {
  if (uiHooks().showRewardVideo) {
    uiHooks().showRewardVideo(name, std::move(listener));
    return;
  }
  if (listener) listener(name, 0);
}

}  // namespace ui_calls
