#pragma once
// System_Settings: the player's options, each one key of the preference store
// read and written through System_SimplyData. Every option setter stores the
// value and then tells each IListener_Settings the option's key. On the first
// start of an installation, and when older settings are found, OnReady writes
// the defaults and brings the stored settings to version 2.

#include "core/event_handlers.h"
#include "core/system.h"

#include "engine/math.h"

#include <functional>
#include <string>
#include <string_view>

class IListener_Settings {
 public:
  virtual ~IListener_Settings() = default;
  // name: the preference key of the option that changed.
  virtual void OnSettingsChanged(const std::string& name) = 0;
};

// The settings window, which registers itself in System_Settings::ui_settings
// when its scene has loaded.
class ISettingsWindow {
 public:
  virtual ~ISettingsWindow() = default;
  virtual void ShowOptionsWindow() = 0;
  virtual void HideOptionsWindow() = 0;
};

class System_Settings : public ISystem {
  ENG_TYPE(System_Settings, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Settings>& b) { b.staticField("__group", &group); }

  // Preference keys.
  static constexpr std::string_view kDrawDistance = "draw_dist";
  static constexpr std::string_view kGuiScale = "gui_scale";
  static constexpr std::string_view kGraphicsQuality = "graphics_quality";
  static constexpr std::string_view kSensivity = "sensivity";
  static constexpr std::string_view kClouds = "clouds";
  static constexpr std::string_view kAimAssist = "aim_assist";
  static constexpr std::string_view kControllMode = "controll_mode";
  static constexpr std::string_view kWaterQuality = "water_quality";
  static constexpr std::string_view kGrass = "enable_grass";
  static constexpr std::string_view kSettingsVersion = "ver_settings";
  static constexpr std::string_view kFirstPlay = "1play";
  static constexpr int kCurrentVersion = 2;

  static inline System_Settings* singleton = nullptr;
  // True for the rest of the run once this run was found to be the first on
  // the installation.
  static inline bool is1Play = false;
  static inline EventHandlers<IListener_Settings> eventHandlers;
  // The device's model text ("iPad" in it gives the larger interface scale);
  // empty when the platform reports none.
  static inline std::function<std::string()> deviceModel;
  // The screen's height in pixels; empty while there is no screen (the
  // interface then counts as exactly at its reference height).
  static inline std::function<float()> screenHeightPixels;

  ISettingsWindow* ui_settings = nullptr;

  // Publishes the service, empties the listener list, loads "Additive_Settings".
  void Load() override;
  // First-run marker and migration.
  void OnReady() override;
  void Unload() override;

  // Getters return what is stored, unclamped.
  float GetDrawDistance() const;
  float GetGUIScale() const;
  int GetGraphicsQuality() const;
  float GetSenivity() const;
  int GetCloudsState() const;
  int GetAimAssist() const;
  int GetControllingMode() const;
  int GetWaterQuality() const;
  int GetGrass() const;
  int GetSettingsVersion() const;

  // Each stores the value as given, then announces its key.
  void SetDrawDistance(float frac);
  void SetGUIScale(float frac);
  void SetGraphicsQuality(int lvl);
  void SetSenivity(float frac);
  void SetClouds(int state);
  void SetAimAssist(int state);
  void SetControllingMode(int mode);
  void SetWaterQuality(int lvl);
  void SetGrass(int state);
  // Stores only; announces nothing.
  void SetSettingsVersion(int newVersion);

  static void Trigger_OnSettingsChanged(const std::string& name);

  // (800 + 200 s, 650 + 200 s) with s the interface scale clamped to 0..1.
  eng::Vec2 GetGUIReferenceResolution() const;
  // Reference height / screen height, and its inverse.
  float GetCanvasScaleY() const;
  float GetCanvasScalerScreenScale() const;

  void ShowSettingsWindow();
  void HideSettingsWindow();

 private:
  float screenHeight() const;
};
