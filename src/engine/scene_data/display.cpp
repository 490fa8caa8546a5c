/*
 * Gives each engine its screen, render and quality settings, and copies the chosen quality level
 * into the live quality fields. Changes of list or level end in apply(), which does the copying.
 * The list of names is rebuilt with the levels so that one index serves both.
 */
#include "engine/scene_data/display.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

Screen& Screen::of(Engine& engine) { return engine.subsystem<Screen>(); }
RenderSettings& RenderSettings::of(Engine& engine) { return engine.subsystem<RenderSettings>(); }
QualitySettings& QualitySettings::of(Engine& engine) { return engine.subsystem<QualitySettings>(); }

const std::vector<QualityLevel>& QualitySettings::defaultLevels() {
  // name, shadow distance, shadow map size, pixel lights, particle budget, LOD bias, anti-aliasing
  static const std::vector<QualityLevel> levels = {
      {"Very Low", 0, 0, 0, 500, 0.3f, 0},        {"Low", 0, 0, 0, 1000, 0.4f, 0},
      {"Medium", 120, 1024, 1, 2000, 0.7f, 0},    {"High", 250, 2048, 2, 4000, 1.0f, 0},
      {"Very High", 300, 2048, 2, 6000, 1.5f, 2}, {"Ultra", 400, 2048, 4, 10000, 2.0f, 2},
      {"Extreme", 500, 4096, 4, 15000, 2.0f, 4},  {"Cinematic", 700, 4096, 8, 20000, 3.0f, 4},
  };
  return levels;
}

QualitySettings::QualitySettings() {
  setLevels(defaultLevels());
  // Assigned without a range check, so kStartLevel must be an index into the default table. The
  // second apply() replaces the values setLevels() has just copied.
  level_ = kStartLevel;
  apply();
}

void QualitySettings::setLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    logError("QualitySettings: an empty list of levels is refused");
    return;
  }
  levels_ = std::move(levels);
  names_.clear();
  for (const QualityLevel& l : levels_) names_.push_back(l.name);
  // A shorter list pulls the index back to its last entry: level 6 with three new levels becomes
  // 2. The values are applied even if the index stays, as the level behind it may differ.
  if (level_ >= static_cast<int>(levels_.size())) level_ = static_cast<int>(levels_.size()) - 1;
  apply();
}

void QualitySettings::setNames(std::vector<std::string> names) {
  if (names.empty()) {
    logError("QualitySettings: an empty list of levels is refused");
    return;
  }
  std::vector<QualityLevel> levels;
  for (size_t i = 0; i < names.size(); ++i) {
    // Names past the current list copy its last level: three names over two levels give the third
    // the second's values. Levels beyond the given names are dropped.
    QualityLevel l = i < levels_.size() ? levels_[i] : levels_.back();
    l.name = names[i];
    levels.push_back(std::move(l));
  }
  setLevels(std::move(levels));
}

// Overwrites settings changed by hand since the last call. The revision rises even when the values
// are the same.
void QualitySettings::apply() {
  const QualityLevel& l = current();
  antiAliasing = l.antiAliasing;
  lodBias = l.lodBias;
  shadowDistance = l.shadowDistance;
  shadowResolution = l.shadowResolution;
  pixelLightCount = l.pixelLightCount;
  particleBudget = l.particleBudget;
  ++revision_;
}

bool QualitySettings::setLevel(int index) {
  if (index < 0 || index >= static_cast<int>(names_.size())) {
    logWarning("QualitySettings: level {} does not exist ({} levels)", index, names_.size());
    return false;
  }
  // Only the log message depends on this; choosing the current level again still restores its
  // values.
  const bool changed = index != level_;
  level_ = index;
  apply();
  if (changed) logInfo("Quality level: {} ({} of {})", levelName(), index, names_.size());
  return true;
}

bool QualitySettings::setLevel(std::string_view name) {
  // The match is exact, including case, and the first of any duplicate names wins.
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return setLevel(static_cast<int>(i));
  logWarning("QualitySettings: no level named '{}'", name);
  return false;
}

}  // namespace eng
