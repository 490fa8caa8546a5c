#pragma once
// Per-engine display state: the screen size, render settings (fog, skybox,
// ambient light) and quality levels. The window issue feeds the real screen size.

#include "engine/scene_data/material.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

struct Screen {
  static Screen& of(Engine& engine);
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

struct RenderSettings {
  static RenderSettings& of(Engine& engine);
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  std::shared_ptr<Material> skybox;
  AmbientMode ambientMode = AmbientMode::Skybox;
  glm::vec4 ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};  // also the flat ambient colour
  glm::vec4 ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
  glm::vec4 ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
  float ambientIntensity = 1.0f;
};

// One quality level: what the renderer may spend on a frame.
struct QualityLevel {
  std::string name;
  float shadowDistance = 0;   // metres from the camera that the sun's shadows reach; 0: no shadows
  int shadowResolution = 0;   // texels per side of the sun's shadow map
  int pixelLightCount = 0;    // lights besides the sun that light a pixel
  int particleBudget = 0;     // particles alive in one system and drawn in a frame, all systems together
  float lodBias = 1.0f;       // > 1 keeps the detailed level of a LOD group longer
  int antiAliasing = 0;       // samples of the screen picture: 0 (off), 2, 4 or 8
};

// Named quality levels, lowest first: the project's eight unless replaced.
// Setting a level copies its values into the fields below, which the
// renderer reads each frame (so a change at run time shows in the next frame);
// code may still adjust a field until the next level change.
class QualitySettings {
 public:
  static QualitySettings& of(Engine& engine);
  QualitySettings();

  // The project's levels: "Very Low" (no shadows, no anti-aliasing) up to
  // "Cinematic". The engine starts at "High" until the game chooses.
  static const std::vector<QualityLevel>& defaultLevels();
  static constexpr int kStartLevel = 3;

  const std::vector<std::string>& names() const { return names_; }
  // Renames the levels; a list of another length keeps the values of the
  // levels that remain (new ones copy the last). Keeps the level when it
  // still exists, else takes the highest.
  void setNames(std::vector<std::string> names);
  const std::vector<QualityLevel>& levels() const { return levels_; }
  void setLevels(std::vector<QualityLevel> levels);  // an empty list is refused
  int level() const { return level_; }
  // An index outside the list, or an unknown name, is logged and changes nothing.
  bool setLevel(int index);
  bool setLevel(std::string_view name);
  const std::string& levelName() const { return names_[static_cast<size_t>(level_)]; }
  const QualityLevel& current() const { return levels_[static_cast<size_t>(level_)]; }
  // Grows with every level change.
  uint64_t revision() const { return revision_; }

  // The current level's values (see QualityLevel).
  int antiAliasing = 0;
  float lodBias = 1.0f;
  float shadowDistance = 0.0f;
  int vSyncCount = 1;
  int shadowResolution = 0;
  int pixelLightCount = 0;
  int particleBudget = 0;

 private:
  void apply();

  std::vector<QualityLevel> levels_;
  std::vector<std::string> names_;
  int level_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace eng
