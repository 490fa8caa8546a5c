#pragma once
// UI_Settings: the options window of the user settings. It lives in the
// additive scene "Additive_Settings" and registers itself with the settings
// service when it is created, starting hidden. Each control shows one stored
// setting; a change by the player goes straight to the setting's setter (which
// stores and announces it). The window keeps no copy of the settings: opening
// it reads them again from the store.

#include "core/settings.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <functional>
#include <vector>

namespace eng {
class Engine;
}
namespace eng::ui {
class Dropdown;
class Slider;
class Toggle;
}  // namespace eng::ui

class UI_Settings : public eng::Component, public ISettingsWindow {
  ENG_TYPE(UI_Settings, eng::Component)

 public:
  // Called when the window closes while the main menu is up: the menu goes
  // back to its default page. The menu installs it; empty: only the window hides.
  static inline std::function<void()> returnMainMenuToDefaultPage;

  // Scene data. The window counts as visible while optionsWindow is active.
  eng::Handle<eng::Object> optionsWindow;
  eng::Handle<eng::ui::Dropdown> dropdown_waterQuality;
  eng::Handle<eng::ui::Dropdown> dropdown_graphicsQuality;
  eng::Handle<eng::ui::Dropdown> dropdown_steeringMode;
  eng::Handle<eng::ui::Slider> slider_sensivity;
  eng::Handle<eng::ui::Slider> slider_guiScale;
  eng::Handle<eng::ui::Slider> slider_drawDistance;
  eng::Handle<eng::ui::Toggle> toggle_clouds;
  eng::Handle<eng::ui::Toggle> toggle_aimAssist;
  eng::Handle<eng::ui::Toggle> toggle_enableGrass;
  eng::Handle<eng::Object> dialog_credits;

  bool isVisible() const;
  void ShowOptionsWindow() override;
  void HideOptionsWindow() override;
  void ShowDialog_Credits();
  // Sets the nine controls from the stored settings. Only the controls change:
  // showing a value writes nothing back and announces nothing.
  void UpdateGUIOptionsBasedOnUserSettings();
  // The close control: hides the window and, in the main menu, returns the
  // menu to its default page.
  void ReqClose();

  // The controls' change handlers: each passes the value to its setter.
  void OnDropdownWaterQualityChanged(int index);
  void OnDropdownGraphicsQualityChanged(int index);
  void OnDropdownControllingModeChanged(int index);
  void OnSliderSensivityChanged(float value);
  void OnSliderGUIScaleChanged(float value);
  void OnSliderDrawDistanceChanged(float value);
  void OnToggleCloudsValueChanged(bool on);
  void OnToggleAimAssistValueChanged(bool on);
  void OnToggleGrassValueChanged(bool on);

  // Registers with the settings service, connects the controls, hides.
  void onCreate() override;
  void onDestroy() override;

 private:
  System_Settings* settings() const;
  std::vector<std::function<void()>> disconnects_;
};

// The window as the settings scene holds it: a canvas with the window root,
// the nine controls, a close button and the credits panel. The graphics list
// has one entry per engine quality level (index 0 the last level).
UI_Settings* buildSettingsWindow(eng::Engine& engine);
// Registers "Additive_Settings" with the engine: the scene builds the window.
void registerSettingsScene(eng::Engine& engine);
