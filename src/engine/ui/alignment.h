#pragma once
// The nine alignments of text and layout groups, and the anchor presets that
// place an element at an edge or corner of its parent.

#include "engine/math.h"

#include <optional>
#include <string_view>

namespace eng::ui {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// "UpperLeft" ... "LowerRight", ignoring case.
std::optional<TextAnchor> parseTextAnchor(std::string_view name);
std::string_view textAnchorName(TextAnchor a);
// 0, 0.5 or 1 from the left / from the top.
inline float alignmentX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float alignmentFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

struct AnchorPreset {
  std::string_view name;
  bool setsAnchors;  // false: the preset moves the element only
  Vec2 min, max;
};
// The 17 anchor presets by name, ignoring case; nullptr for an unknown name.
// The names are data the scripts use ("BottonCenter" is spelled so).
const AnchorPreset* findAnchorPreset(std::string_view name);

}  // namespace eng::ui
