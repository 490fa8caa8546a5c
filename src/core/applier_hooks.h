#pragma once
// What the settings appliers need of the engine's cameras, render settings,
// quality levels and canvas scalers, and of the water and sky services. The
// game installs the engine's (installEngineAppliers, core/engine_appliers.h)
// and the world its water and sky; while one is empty the appliers keep what
// they would apply in their own fields and the answers below hold.

#include "engine/math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}

enum class CameraClear { Skybox, SolidColor };

// A camera's clipping, clearing and the scene's linear fog, as the camera
// applier sets them.
struct CameraLook {
  float farClip = 0;
  float nearClip = 0.1f;
  bool fog = false;  // the fog is always linear
  float fogStart = 0;
  float fogEnd = 0;
  eng::Color fogColor = eng::Color::black;
  CameraClear clear = CameraClear::SolidColor;
  eng::Color background = eng::Color::black;
};

struct ApplierHooks {
  // Whether the object carries a camera; empty: it does.
  std::function<bool(eng::Object*)> hasCamera;
  // Whether the scene has a main camera; empty: it has.
  std::function<bool()> hasMainCamera;
  // Applies the look to the object's camera and the scene's fog.
  std::function<void(eng::Object*, const CameraLook&)> applyCamera;
  // System_Water.getWaterLevel; empty: -99999 (no water).
  std::function<float()> waterLevel;
  // The time-of-day sky's ambient colour while System_TimeOfDay is loaded; empty or none: not loaded.
  std::function<std::optional<eng::Color>()> timeOfDayAmbientColor;
  // The skybox material's "_BottomColor"; empty or none: no such colour.
  std::function<std::optional<eng::Color>()> skyboxBottomColor;
  // Number of the engine's quality level names; empty: 0 (no levels to choose from).
  std::function<int()> qualityLevelCount;
  // The level names, lowest first; empty: "Quality N" for each counted level.
  std::function<std::vector<std::string>()> qualityLevelNames;
  std::function<void(int)> setQualityLevel;
  // Sets the reference resolution of the canvas scaler on the object.
  std::function<void(eng::Object*, eng::Vec2)> setCanvasReferenceResolution;
};

// `applierHooks = {}` empties them all.
inline ApplierHooks applierHooks;
