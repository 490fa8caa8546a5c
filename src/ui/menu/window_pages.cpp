/*
 * Passes a page's show and hide on to its window, reached through a singleton or through a hook in
 * uiHooks or gameHooks. Each is tested before use, so a page whose window is absent stays quiet,
 * except the new-base page. No open or closed state is kept here, so a hide is passed on even when
 * the window has already closed itself.
 */
#include "ui/menu/window_pages.h"

#include "core/game_hooks.h"
#include "core/settings.h"
#include "core/engine_systems.h"
#include "core/game_config.h"
#include "ui/dialogs/help_window.h"
#include "ui/ui_hooks.h"

#include "engine/io/url.h"
#include "engine/log.h"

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

void Content_LoadBase::OnShow() {
  if (uiHooks.showLoadBaseWindow) uiHooks.showLoadBaseWindow();
}

void Content_LoadBase::OnHide() {
  // One hook closes both base windows. Its answer is ignored here, so a false raises no toast,
  // unlike on the new-base page.
  if (uiHooks.hideBaseWindows) uiHooks.hideBaseWindows();
}

void Content_NewMap::OnShow() {
  // The toast covers two cases: the hook is empty, or it ran and answered false.
  if (!uiHooks.showNewBaseWindow || !uiHooks.showNewBaseWindow()) System_UINotification::SafeShow(kNotSupported);
}

void Content_NewMap::OnHide() {
  if (!uiHooks.hideBaseWindows || !uiHooks.hideBaseWindows()) System_UINotification::SafeShow(kNotSupported);
}

void Content_Help::OnShow() {
  if (UI_Help::singleton) UI_Help::singleton->Show();
}

void Content_Help::OnHide() {
  if (UI_Help::singleton) UI_Help::singleton->Hide();
}

void Privacypolicyscript::describe(eng::TypeBuilder<Privacypolicyscript>& b) {
  b.method("openPrivacePolicy", &Privacypolicyscript::openPrivacePolicy);
}

void Privacypolicyscript::openPrivacePolicy() {
  const std::string url = GameConfig::value(GameConfig::kPrivacyUrl);
  if (url.empty()) {
    eng::logInfo("privacy policy: no address is set (GAME_PRIVACY_URL)");
    return;
  }
  eng::openUrlInSystem(url);
}
