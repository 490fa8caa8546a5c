/*
 * Loads and unloads the pause menu's scene with the service, shows and hides the panel's window,
 * and turns the buttons' action names into calls. The panel hands itself to the service when it is
 * created, and the service's show, hide and toggle calls then go through that handle. Showing,
 * hiding and toggling all end in setShown, which acts only on a real change. Saving the base,
 * opening its windows and similar work is reached through hooks that may be unset.
 */
#include "ui/dialogs/pause_menu.h"

#include "core/core.h"
#include "core/core_hooks.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/main_objective_state.h"
#include "core/scene_main_menu.h"
#include "core/scene_play.h"
#include "core/settings.h"
#include "core/system_main.h"
#include "ui/dialogs/help_window.h"
#include "ui/input/input_screen.h"
#include "ui/ui_hooks.h"

#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/text.h"

namespace {

// Calling an empty std::function throws, so a hook that has not been set is skipped here.
void call(const std::function<void()>& hook) {
  if (hook) hook();
}

void setActive(const eng::Handle<eng::Object>& h, bool active) {
  if (eng::Object* o = h.get()) o->setActive(active);
}

// Leaving a game for a fresh start of the same one.
void restartPlay() {
  call(gameHooks.netGoToMenu);
  Scene_MainMenu::startingMessage.clear();
  call(gameHooks.showLoadScreen);
  call(gameHooks.hideBottomBanner);
  // The map goes in first, in Single mode, and Play is then added to it; the map loaded second in
  // Single mode would replace Play. A requested map named Island gives the scene name
  // Additive_Island. Without the flag, Play is loaded alone.
  if (Scene_Play::bLoadMapAsMainScene) {
    Core::LoadScene("Additive_" + Scene_Play::requestedMapName, eng::LoadMode::Single);
    if (uiHooks.setLoadedMap) uiHooks.setLoadedMap(Scene_Play::requestedMapName);
    Core::LoadScene("Play", eng::LoadMode::Additive);
  } else {
    Core::LoadScene("Play", eng::LoadMode::Single);
  }
}

}  // namespace

// --- service ------------------------------------------------------------------------------

void System_PauseMenu::Load() {
  ISystem::Load();
  // Set before the scene is requested, because the panel looks for this singleton in its onCreate
  // and does not register when it is null.
  singleton = this;
  Core::LoadScene("Additive_PauseMenu", eng::LoadMode::Additive);
}

void System_PauseMenu::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_PauseMenu");
  singleton = nullptr;
}

void System_PauseMenu::ShowPauseMenu() {
  if (UI_PauseMenu* p = ui_pauseMenu.get()) p->Show();
}

void System_PauseMenu::HidePauseMenu() {
  if (UI_PauseMenu* p = ui_pauseMenu.get()) p->Hide();
}

void System_PauseMenu::TogglePuaseMenu() {
  UI_PauseMenu* p = ui_pauseMenu.get();
  if (!p) return;
  p->Toggle();
  Input_Screen::resetDownCounter_FixDornBug();
}

// --- panel ------------------------------------------------------------------------------------

void UI_PauseMenu::describe(eng::TypeBuilder<UI_PauseMenu>& b) {
  eng::handleField(b, "window", &UI_PauseMenu::window);
  eng::handleField(b, "restartButton", &UI_PauseMenu::restartButton);
  eng::handleField(b, "btn_rate", &UI_PauseMenu::btn_rate);
  eng::handleField(b, "btn_help", &UI_PauseMenu::btn_help);
  b.method("Show", &UI_PauseMenu::Show).method("Hide", &UI_PauseMenu::Hide).method("Toggle", &UI_PauseMenu::Toggle);
  b.method("DoAction", 1, [](UI_PauseMenu& p, std::span<const eng::Variant> a) -> eng::Variant {
    // An argument that does not convert to a string becomes an empty name, which matches no
    // action.
    p.DoAction(eng::fromVariant<std::string>(a[0]).value_or(""));
    return {};
  });
}

void UI_PauseMenu::onCreate() {
  if (System_PauseMenu::singleton) System_PauseMenu::singleton->ui_pauseMenu = this;
  // Restart is offered only in single player on a map whose name does not begin with RandomIsland;
  // RandomIsland2, for example, hides it.
  setActive(restartButton,
            System_Main::IsSinglePlayer() && !Scene_Play::requestedMapName.starts_with("RandomIsland"));
  setActive(btn_rate, MainObjectiveState::bMissionCompleteFIXED);
  setActive(btn_help, isAnyRaftGameStyle());
}

bool UI_PauseMenu::isVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

// Restart is only ever hidden here, not shown again, so outside survival the choice made in
// onCreate stands.
void UI_PauseMenu::updateGameModeDependentButtonsVisibility() {
  const bool survival = isAnyRaftGameStyle();
  for (const auto& b : baseModeButtonsOnly) setActive(b, survival);
  if (survival) setActive(restartButton, false);
}

void UI_PauseMenu::setShown(bool shown) {
  if (!window || isVisible() == shown) return;
  setActive(window, shown);
  eng::logInfo("pause menu: {}", shown ? "opened" : "closed");
}

void UI_PauseMenu::Show() {
  updateGameModeDependentButtonsVisibility();
  setShown(true);
  Scene_Play::CloseAllWindowsForPause();
}

void UI_PauseMenu::Hide() { setShown(false); }

void UI_PauseMenu::Toggle() {
  updateGameModeDependentButtonsVisibility();
  setShown(!isVisible());
  // The state is read back after the change, so the save and the picture happen on opening only.
  // With no window it stays false and the block is skipped.
  if (isVisible()) {
    Scene_Play::CloseAllWindowsForPause();
    call(uiHooks.saveMapChanges);
    if (isAnyRaftGameStyle() && System_InGameScreenshoot::singleton)
      System_InGameScreenshoot::singleton->TakeMapScreenshoot(CoreHooks::currentSaveName ? CoreHooks::currentSaveName()
                                                                                           : std::string());
  }
  call(uiHooks.decideToShowRatingWindow);
}

void UI_PauseMenu::DoAction(const std::string& name) {
  // Runs for every action, before the name is looked at. Help is hidden only when the hook is set
  // and returns true; the help action can still open it again below.
  if (uiHooks.hideBaseWindows && uiHooks.hideBaseWindows())
    if (UI_Help* help = UI_Help::singleton) help->Hide();

  if (name == "resume") {
    Hide();
  } else if (name == "options") {
    if (System_Settings* settings = System_Settings::singleton; settings && settings->ui_settings)
      settings->ui_settings->ShowOptionsWindow();
  } else if (name == "help") {
    if (UI_Help* help = UI_Help::singleton) help->Show();
    else System_UINotification::SafeShow("Not available.");
  } else if (name == "create_base") {
    // An unset hook and one that returns false lead to the same notice.
    if (!uiHooks.showNewBaseWindow || !uiHooks.showNewBaseWindow())
      System_UINotification::SafeShow("Creating not possible now.");
  } else if (name == "load_base") {
    if (!uiHooks.showLoadBaseWindow || !uiHooks.showLoadBaseWindow())
      System_UINotification::SafeShow("Loading not possible now.");
  } else if (name == "rate") {
    System_Main::OpenRate();
  } else if (name == "menu") {
    eng::logInfo("pause menu: back to the main menu");
    Scene_Play::LeaveToMainMenu();
  } else if (name == "restart_play") {
    eng::logInfo("pause menu: the game starts again on {}", eng::escapeForLog(Scene_Play::requestedMapName));
    restartPlay();
  } else if (name == "dev_disableAllLightmaps") {
    call(uiHooks.disableAllLightmaps);
  } else if (name == "dev_reloadShaders") {
    call(uiHooks.reloadShaders);
  }
  // "dev_setMobileDiffuse", "dev_setAllTestTex" and unknown names: nothing more.
}
