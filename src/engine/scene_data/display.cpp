#include "engine/scene_data/display.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

Screen& Screen::of(Engine& engine) { return engine.subsystem<Screen>(); }
RenderSettings& RenderSettings::of(Engine& engine) { return engine.subsystem<RenderSettings>(); }
QualitySettings& QualitySettings::of(Engine& engine) { return engine.subsystem<QualitySettings>(); }

QualitySettings::QualitySettings()
    : names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, level_(static_cast<int>(names_.size()) - 1) {}

void QualitySettings::setNames(std::vector<std::string> names) {
  if (names.empty()) {
    logError("QualitySettings: an empty list of levels is refused");
    return;
  }
  names_ = std::move(names);
  if (level_ >= static_cast<int>(names_.size())) level_ = static_cast<int>(names_.size()) - 1;
}

bool QualitySettings::setLevel(int index) {
  if (index < 0 || index >= static_cast<int>(names_.size())) {
    logWarning("QualitySettings: level {} does not exist ({} levels)", index, names_.size());
    return false;
  }
  level_ = index;
  return true;
}

bool QualitySettings::setLevel(std::string_view name) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return setLevel(static_cast<int>(i));
  logWarning("QualitySettings: no level named '{}'", name);
  return false;
}

}  // namespace eng
