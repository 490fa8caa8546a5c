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

// Named quality levels, lowest first.
class QualitySettings {
 public:
  static QualitySettings& of(Engine& engine);
  QualitySettings();

  const std::vector<std::string>& names() const { return names_; }
  void setNames(std::vector<std::string> names);  // keeps the level when it still exists, else the highest
  int level() const { return level_; }
  // An index outside the list, or an unknown name, is logged and changes nothing.
  bool setLevel(int index);
  bool setLevel(std::string_view name);
  const std::string& levelName() const { return names_[static_cast<size_t>(level_)]; }

  int antiAliasing = 2;  // samples: 0 (off), 2, 4 or 8
  float lodBias = 1.0f;
  float shadowDistance = 150.0f;
  int vSyncCount = 1;

 private:
  std::vector<std::string> names_;
  int level_ = 0;
};

}  // namespace eng
