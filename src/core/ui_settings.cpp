/*
 * Links the settings controls and the settings service in both directions. A player's change
 * reaches a listener added in onCreate, which calls a handler and through it one setter. Opening
 * the window goes the other way: the getters are read and the controls set without notifying. The
 * listeners capture the window itself, so onDestroy has to remove them before it goes.
 */
#include "core/ui_settings.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"

#include <algorithm>

using eng::ui::Dropdown;
using eng::ui::Slider;
using eng::ui::Toggle;

namespace {

// Adds the listener and stores a matching removal for onDestroy. A control missing from the scene
// is skipped, so the window works with only some of them. The removal holds a handle and not the
// raw pointer, because the control may be destroyed before the window.
template <class Control, class Fn>
void connect(eng::Handle<Control>& control, std::vector<std::function<void()>>& disconnects, Fn fn) {
  Control* c = control.get();
  if (!c) return;
  const int id = c->onValueChanged.addListener(fn);
  disconnects.push_back([handle = control, id] {
    if (Control* alive = handle.get()) alive->onValueChanged.removeListener(id);
  });
}

// Sets the value silently. With a notifying setter, filling the window would run the change
// handlers and write each value back to the store.
template <class Control, class V>
void show(const eng::Handle<Control>& control, V value) {
  if (Control* c = control.get()) c->setValueWithoutNotify(value);
}

void showOn(const eng::Handle<Toggle>& toggle, bool on) {
  if (Toggle* t = toggle.get()) t->setIsOnWithoutNotify(on);
}

void setActive(const eng::Handle<eng::Object>& object, bool active) {
  if (eng::Object* o = object.get()) o->setActive(active);
}

}  // namespace

// Used by the change handlers, where a missing service means a lost choice and deserves a warning.
// UpdateGUIOptionsBasedOnUserSettings tests the singleton itself and returns quietly.
System_Settings* UI_Settings::settings() const {
  if (!System_Settings::singleton) eng::logWarning("UI_Settings: the settings service is not loaded; the change is lost");
  return System_Settings::singleton;
}

void UI_Settings::onCreate() {
  // Without a service the window still connects its controls and hides; changes are then logged by
  // settings() and dropped.
  if (System_Settings::singleton) System_Settings::singleton->ui_settings = this;
  else eng::logWarning("UI_Settings: no settings service to register with");
  connect(dropdown_waterQuality, disconnects_, [this](int i) { OnDropdownWaterQualityChanged(i); });
  connect(dropdown_graphicsQuality, disconnects_, [this](int i) { OnDropdownGraphicsQualityChanged(i); });
  connect(dropdown_steeringMode, disconnects_, [this](int i) { OnDropdownControllingModeChanged(i); });
  connect(slider_sensivity, disconnects_, [this](float v) { OnSliderSensivityChanged(v); });
  connect(slider_guiScale, disconnects_, [this](float v) { OnSliderGUIScaleChanged(v); });
  connect(slider_drawDistance, disconnects_, [this](float v) { OnSliderDrawDistanceChanged(v); });
  connect(toggle_clouds, disconnects_, [this](bool on) { OnToggleCloudsValueChanged(on); });
  connect(toggle_aimAssist, disconnects_, [this](bool on) { OnToggleAimAssistValueChanged(on); });
  connect(toggle_enableGrass, disconnects_, [this](bool on) { OnToggleGrassValueChanged(on); });
  HideOptionsWindow();
}

void UI_Settings::onDestroy() {
  // Each removal checks its own control, so it does not matter which controls are already gone.
  for (auto& disconnect : disconnects_) disconnect();
  disconnects_.clear();
  // Clears the registration only if it is still this window's; another window that registered in
  // the meantime keeps its place.
  if (System_Settings::singleton && System_Settings::singleton->ui_settings == this)
    System_Settings::singleton->ui_settings = nullptr;
}

bool UI_Settings::isVisible() const { return optionsWindow && optionsWindow->activeSelf(); }

void UI_Settings::ShowOptionsWindow() {
  setActive(optionsWindow, true);
  UpdateGUIOptionsBasedOnUserSettings();
  // ShowDialog_Credits does not depend on the options window, so a credits panel may already be up
  // when the options open.
  setActive(dialog_credits, false);
}

void UI_Settings::HideOptionsWindow() {
  setActive(optionsWindow, false);
  setActive(dialog_credits, false);
}

void UI_Settings::ShowDialog_Credits() { setActive(dialog_credits, true); }

void UI_Settings::UpdateGUIOptionsBasedOnUserSettings() {
  const System_Settings* s = System_Settings::singleton;
  if (!s) return;
  show(dropdown_waterQuality, s->GetWaterQuality());
  show(dropdown_graphicsQuality, s->GetGraphicsQuality());
  show(dropdown_steeringMode, s->GetControllingMode());
  show(slider_sensivity, s->GetSenivity());
  show(slider_guiScale, s->GetGUIScale());
  // Only the shown value is limited to 0..1: a stored 1.5 puts the slider at 1 and stays 1.5 in
  // the store until the player moves it.
  show(slider_drawDistance, eng::clamp01(s->GetDrawDistance()));
  // The switches are stored as numbers: anything above 0 shows as on, and the toggle handlers
  // write back 1 or 0.
  showOn(toggle_clouds, s->GetCloudsState() > 0);
  showOn(toggle_aimAssist, s->GetAimAssist() > 0);
  showOn(toggle_enableGrass, s->GetGrass() > 0);
}

void UI_Settings::ReqClose() {
  HideOptionsWindow();
  // Calling an empty std::function throws, so the test is needed whenever no menu has installed
  // its callback.
  if (returnMainMenuToDefaultPage) returnMainMenuToDefaultPage();
}

// This handler and those below look the service up on each call and keep no pointer to it, so they
// follow a service that is unloaded or replaced while the window lives.
void UI_Settings::OnDropdownWaterQualityChanged(int index) {
  if (auto* s = settings()) s->SetWaterQuality(index);
}
void UI_Settings::OnDropdownGraphicsQualityChanged(int index) {
  if (auto* s = settings()) s->SetGraphicsQuality(index);
}
void UI_Settings::OnDropdownControllingModeChanged(int index) {
  if (auto* s = settings()) s->SetControllingMode(index);
}
void UI_Settings::OnSliderSensivityChanged(float value) {
  if (auto* s = settings()) s->SetSenivity(value);
}
void UI_Settings::OnSliderGUIScaleChanged(float value) {
  if (auto* s = settings()) s->SetGUIScale(value);
}
void UI_Settings::OnSliderDrawDistanceChanged(float value) {
  if (auto* s = settings()) s->SetDrawDistance(value);
}
void UI_Settings::OnToggleCloudsValueChanged(bool on) {
  if (auto* s = settings()) s->SetClouds(on ? 1 : 0);
}
void UI_Settings::OnToggleAimAssistValueChanged(bool on) {
  if (auto* s = settings()) s->SetAimAssist(on ? 1 : 0);
}
void UI_Settings::OnToggleGrassValueChanged(bool on) {
  if (auto* s = settings()) s->SetGrass(on ? 1 : 0);
}
