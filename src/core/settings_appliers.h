#pragma once
// Components that turn the stored user settings into engine state and keep it
// current: the camera's far clip and fog above and below the water, a canvas's
// reference resolution, and the engine's quality level. Each listens to the
// settings while enabled and re-applies its option when that key is announced.

#include "core/applier_hooks.h"
#include "core/settings.h"

#include "engine/handle.h"
#include "engine/object.h"

enum class FogLevel { Bad = 0, Air = 1, Water = 2 };

class AutoCameraUpdater : public eng::Component, public IListener_Settings {
  ENG_TYPE(AutoCameraUpdater, eng::Component)

 public:
  static inline float minZFar = 16;
  static inline float maxZFar = 1024;
  static inline float defaultNearClipPlane = 0.1f;
  // The far clip last applied above the water; 0 until then.
  static inline float zFarReadOnly = 0;

  // The far clip that the draw distance asks for (500 without a settings service).
  static float getCameraFarClip();

  void setFog(FogLevel nf);
  void UpdateCamera();

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;
  void OnSettingsChanged(const std::string& name) override;

  FogLevel fl = FogLevel::Bad;
  bool cam = false;  // the camera of the object has been fetched
  CameraLook look;   // what was last applied

 private:
  void apply();
};

class AutoCanvasUpdater : public eng::Component, public IListener_Settings {
  ENG_TYPE(AutoCanvasUpdater, eng::Component)

 public:
  void UpdateRefRes();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void OnSettingsChanged(const std::string& name) override;

  // Last applied reference resolution; zero until applied.
  eng::Vec2 referenceResolution{0.0f};
};

class AutoQualityChooserGuard : public eng::Component, public IListener_Settings {
  ENG_TYPE(AutoQualityChooserGuard, eng::Component)

 public:
  void UpdateQuality();

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void OnSettingsChanged(const std::string& name) override;

  // The scene's self-choosing quality object, switched off by the guard.
  eng::Handle<eng::Object> autoQualityChsr;
  // Last quality level chosen; -1 until one was.
  int appliedLevel = -1;
};
