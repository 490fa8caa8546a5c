/*
 * Keeps the player's options in the preference store and tells listeners when one changes. A
 * setter goes through store(), which writes the value and then announces its key; listeners get
 * only the key and read the value back through the getters. Load() has to publish the singleton
 * and empty the listener list before its scene comes in, and OnReady() then fills in defaults
 * according to the stored settings version. The interface scale is also turned into a reference
 * resolution, from which the canvas ratios are derived.
 */
#include "core/settings.h"

#include "core/core.h"
#include "core/simply_data.h"

#include "engine/log.h"
#include "engine/math.h"

#include <algorithm>

namespace {

// Must equal the name under which registerSettingsScene registers the window's scene.
const std::string kScene = "Additive_Settings";

template <class V>
void store(std::string_view key, V value) {
  // The value's type picks the store call at compile time: a float goes to SetFloat, the int
  // options to SetInt.
  if constexpr (std::is_same_v<V, float>) System_SimplyData::SetFloat(key, value);
  else System_SimplyData::SetInt(key, value);
  // Announced after the write, because listeners read the option again while they are being
  // notified. Setting an unchanged value is announced as well.
  System_Settings::Trigger_OnSettingsChanged(std::string(key));
}

}  // namespace

void System_Settings::Load() {
  ISystem::Load();
  singleton = this;
  // Emptied before the scene is requested, so that components arriving with it can subscribe
  // without being wiped.
  eventHandlers.Clear();
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Settings::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  eventHandlers.Clear();
}

void System_Settings::OnReady() {
  ISystem::OnReady();
  // A missing key reads as 0, so the marker is absent exactly until this branch has written 1.
  if (System_SimplyData::GetInt(kFirstPlay) == 0) {
    is1Play = true;
    System_SimplyData::SetInt(kFirstPlay, 1);
  }
  // Read once: a store at version 0 passes through both blocks below, while one at version 1 gets
  // only the grass default and keeps its other options.
  const int version = GetSettingsVersion();
  if (version <= 0) {
    SetDrawDistance(0.3f);
    const std::string model = deviceModel ? deviceModel() : std::string();
    SetGUIScale(model.find("iPad") != std::string::npos ? 0.6f : 0.0f);
    SetGraphicsQuality(4);
    SetSenivity(0.25f);
    SetClouds(1);
    SetAimAssist(1);
    SetControllingMode(1);
    SetWaterQuality(0);
    // Written after the defaults, so a run that stops partway through them starts this block again
    // next time.
    SetSettingsVersion(1);
  }
  if (version <= 1) {
    SetGrass(1);
    SetSettingsVersion(kCurrentVersion);
  }
}

float System_Settings::GetDrawDistance() const { return System_SimplyData::GetFloat(kDrawDistance); }
float System_Settings::GetGUIScale() const { return System_SimplyData::GetFloat(kGuiScale); }
int System_Settings::GetGraphicsQuality() const { return System_SimplyData::GetInt(kGraphicsQuality); }
float System_Settings::GetSenivity() const { return System_SimplyData::GetFloat(kSensivity); }
int System_Settings::GetCloudsState() const { return System_SimplyData::GetInt(kClouds); }
int System_Settings::GetAimAssist() const { return System_SimplyData::GetInt(kAimAssist); }
int System_Settings::GetControllingMode() const { return System_SimplyData::GetInt(kControllMode); }
int System_Settings::GetWaterQuality() const { return System_SimplyData::GetInt(kWaterQuality); }
int System_Settings::GetGrass() const { return System_SimplyData::GetInt(kGrass); }
int System_Settings::GetSettingsVersion() const { return System_SimplyData::GetInt(kSettingsVersion); }

void System_Settings::SetDrawDistance(float frac) { store(kDrawDistance, frac); }
void System_Settings::SetGUIScale(float frac) { store(kGuiScale, frac); }
void System_Settings::SetGraphicsQuality(int lvl) { store(kGraphicsQuality, lvl); }
void System_Settings::SetSenivity(float frac) { store(kSensivity, frac); }
void System_Settings::SetClouds(int state) { store(kClouds, state); }
void System_Settings::SetAimAssist(int state) { store(kAimAssist, state); }
void System_Settings::SetControllingMode(int mode) { store(kControllMode, mode); }
void System_Settings::SetWaterQuality(int lvl) { store(kWaterQuality, lvl); }
void System_Settings::SetGrass(int state) { store(kGrass, state); }
void System_Settings::SetSettingsVersion(int newVersion) { System_SimplyData::SetInt(kSettingsVersion, newVersion); }

void System_Settings::Trigger_OnSettingsChanged(const std::string& name) {
  eventHandlers.Notify([&](IListener_Settings& l) { l.OnSettingsChanged(name); });
}

eng::Vec2 System_Settings::GetGUIReferenceResolution() const {
  // Clamping bounds the result to 800 x 650 up to 1000 x 850, whatever is stored. The 0.6 default
  // gives 920 x 770.
  const float s = eng::clamp01(GetGUIScale());
  return {800.0f + 200.0f * s, 650.0f + 200.0f * s};
}

float System_Settings::screenHeight() const {
  const float h = screenHeightPixels ? screenHeightPixels() : 0.0f;
  // A height of zero or less also falls back to the reference height, which makes both canvas
  // ratios 1 and keeps the divisor positive. At scale 0 a 1300 pixel screen gives 0.5 for
  // GetCanvasScaleY and 2 for its inverse.
  return h > 0 ? h : GetGUIReferenceResolution().y;
}

float System_Settings::GetCanvasScaleY() const { return GetGUIReferenceResolution().y / screenHeight(); }

float System_Settings::GetCanvasScalerScreenScale() const { return screenHeight() / GetGUIReferenceResolution().y; }

void System_Settings::ShowSettingsWindow() {
  if (ui_settings) ui_settings->ShowOptionsWindow();
  else eng::logWarning("System_Settings: the settings window has not registered; nothing to show");
}

void System_Settings::HideSettingsWindow() {
  if (ui_settings) ui_settings->HideOptionsWindow();
}
