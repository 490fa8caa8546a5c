#pragma once
// The play scene's pause menu: System_PauseMenu (Game group) brings in
// "Additive_PauseMenu", whose UI_PauseMenu panel registers with it. Every
// button calls UI_PauseMenu::DoAction with an action name. Opening the menu
// by toggling closes the other play windows, saves the open base and, in a
// survival game, renders the base's map picture; opening it through
// ShowPauseMenu only closes the windows. Opening and closing are logged.

#include "core/system.h"

#include "engine/object.h"

#include <string>
#include <vector>

class UI_PauseMenu;

class System_PauseMenu : public ISystem {
  ENG_TYPE(System_PauseMenu, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_PauseMenu>& b) { b.staticField("__group", &group); }
  static inline System_PauseMenu* singleton = nullptr;

  // Set by the panel when it is created; the operations do nothing without it.
  eng::Handle<UI_PauseMenu> ui_pauseMenu;

  void Load() override;
  void Unload() override;
  void ShowPauseMenu();
  void HidePauseMenu();
  // Toggles the menu, then stops touch look until the next touch.
  void TogglePuaseMenu();
};

class UI_PauseMenu : public eng::Component {
  ENG_TYPE(UI_PauseMenu, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_PauseMenu>& b);

  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> restartButton;
  eng::Handle<eng::Object> btn_rate;
  eng::Handle<eng::Object> btn_help;
  // Buttons that exist only in a survival game (the base windows).
  std::vector<eng::Handle<eng::Object>> baseModeButtonsOnly;

  bool isVisible() const;
  void Show();
  void Hide();
  void Toggle();
  void DoAction(const std::string& name);
  void updateGameModeDependentButtonsVisibility();

  // Registers with the service; decides the restart, rate and help buttons once.
  void onCreate() override;

 private:
  // Shows or hides the window, with one log line when that changes it.
  void setShown(bool shown);
};
