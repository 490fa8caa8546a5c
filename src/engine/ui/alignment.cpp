/*
 * Looks up text alignments and anchor presets by name, ignoring case, through linear scans of two
 * constant tables. An unknown name gives an empty result, and an out-of-range alignment gives an
 * empty name.
 */
#include "engine/ui/alignment.h"

#include "engine/text.h"

namespace eng::ui {
namespace {

// The index is the TextAnchor value, so the order must match the enum: "MiddleCenter" at index 4
// parses to MiddleCenter.
constexpr std::string_view kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                             "LowerLeft",  "LowerCenter",  "LowerRight"};

// Columns are name, setsAnchors, min, max, with y growing upwards. Equal min and max pin to a
// point; {0, 1} to {1, 1} stretches along the top edge. BottomStretch has setsAnchors false, so
// its zeros are placeholders.
const AnchorPreset kPresets[] = {
    {"TopLeft", true, {0, 1}, {0, 1}},
    {"TopCenter", true, {0.5f, 1}, {0.5f, 1}},
    {"TopRight", true, {1, 1}, {1, 1}},
    {"MiddleLeft", true, {0, 0.5f}, {0, 0.5f}},
    {"MiddleCenter", true, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"MiddleRight", true, {1, 0.5f}, {1, 0.5f}},
    {"BottomLeft", true, {0, 0}, {0, 0}},
    {"BottonCenter", true, {0.5f, 0}, {0.5f, 0}},
    {"BottomRight", true, {1, 0}, {1, 0}},
    {"BottomStretch", false, {0, 0}, {0, 0}},
    {"VertStretchLeft", true, {0, 0}, {0, 1}},
    {"VertStretchRight", true, {1, 0}, {1, 1}},
    {"VertStretchCenter", true, {0.5f, 0}, {0.5f, 1}},
    {"HorStretchTop", true, {0, 1}, {1, 1}},
    {"HorStretchMiddle", true, {0, 0.5f}, {1, 0.5f}},
    {"HorStretchBottom", true, {0, 0}, {1, 0}},
    {"StretchAll", true, {0, 0}, {1, 1}},
};

}  // namespace

std::optional<TextAnchor> parseTextAnchor(std::string_view name) {
  for (int i = 0; i < 9; ++i)
    if (iequals(name, kAnchorNames[i])) return static_cast<TextAnchor>(i);
  return std::nullopt;
}

std::string_view textAnchorName(TextAnchor a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < 9 ? kAnchorNames[i] : std::string_view{};
}

const AnchorPreset* findAnchorPreset(std::string_view name) {
  for (const AnchorPreset& p : kPresets)
    if (iequals(name, p.name)) return &p;
  return nullptr;
}

}  // namespace eng::ui
