/*
 * Converts colours to and from the text form that the header's colour properties store, and logs
 * text that cannot be read.
 */
#include "engine/ui/describe_helpers.h"

#include "engine/log.h"
#include "engine/text.h"

#include <cmath>
#include <vector>

namespace eng::ui {

std::optional<Color> parseColorText(std::string_view text) {
  text = trim(text);
  if (text.starts_with('#')) {
    std::string_view h = text.substr(1);
    std::vector<int> d;
    for (char c : h) {
      int v = hexDigitValue(c);
      // One character that is not a hex digit rejects the whole text; colour names are not tried
      // after a '#'.
      if (v < 0) return std::nullopt;
      d.push_back(v);
    }
    // A short digit stands for itself doubled, hence 17 = 16 + 1: "8" gives 136 / 255, the same as
    // "88".
    auto channel = [&](size_t i, bool shortForm) { return shortForm ? d[i] * 17 / 255.0f : (d[2 * i] * 16 + d[2 * i + 1]) / 255.0f; };
    if (d.size() == 3) return Color{channel(0, true), channel(1, true), channel(2, true), 1};
    if (d.size() == 6) return Color{channel(0, false), channel(1, false), channel(2, false), 1};
    if (d.size() == 8) return Color{channel(0, false), channel(1, false), channel(2, false), channel(3, false)};
    return std::nullopt;
  }
  static const std::pair<const char*, Color> kNames[] = {
      {"white", Color::white}, {"black", Color::black}, {"red", Color::red},   {"green", Color::green},
      {"blue", Color::blue},   {"yellow", Color::yellow}, {"cyan", Color::cyan}, {"magenta", Color::magenta},
      {"gray", Color::gray},   {"grey", Color::gray},   {"clear", Color::clear},
  };
  for (const auto& [n, c] : kNames)
    if (iequals(text, n)) return c;
  return std::nullopt;
}

std::string colorText(const Color& c) {
  // Clamping first keeps each channel within two hex digits: 1.5 gives FF, and 0.5 gives 127.5,
  // rounded to 128, or 80.
  auto b = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255.0f)); };
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", b(c.r), b(c.g), b(c.b), b(c.a));
}

void logColorError(std::string_view field, std::string_view text) {
  logError("UI: \"{}\" is not a colour for {}", escapeForLog(text), field);
}

}  // namespace eng::ui
