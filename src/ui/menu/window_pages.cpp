#include "ui/menu/window_pages.h"

#include "core/game_hooks.h"
#include "core/settings.h"
#include "ui/ui_hooks.h"

void Content_Settings::OnShow() {
  if (System_Settings::singleton) System_Settings::singleton->ShowSettingsWindow();
}

void Content_Settings::OnHide() {
  if (System_Settings::singleton) System_Settings::singleton->HideSettingsWindow();
}

void Content_Upgrades::OnShow() {
  if (uiHooks.showUpgradesWindow) uiHooks.showUpgradesWindow();
}

void Content_Upgrades::OnHide() {
  if (gameHooks.hideUpgradesWindow) gameHooks.hideUpgradesWindow();
}
