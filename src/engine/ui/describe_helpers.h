#pragma once
// Registering UI values that the type registry has no kind for: 2D vectors
// travel as 3D vectors (z ignored, read as 0) and colours as "#RRGGBBAA" text.

#include "engine/math.h"
#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng::ui {

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("white", "red", "clear"...),
// ignoring case; nullopt for anything else.
std::optional<Color> parseColorText(std::string_view text);
// "#RRGGBBAA", channels rounded to 0..255.
std::string colorText(const Color& c);
void logColorError(std::string_view field, std::string_view text);

template <class T>
void vec2Property(TypeBuilder<T>& b, std::string name, Vec2 (T::*get)() const, void (T::*set)(Vec2)) {
  b.template property<glm::vec3>(
      std::move(name), [get](const T& t) { return glm::vec3((t.*get)(), 0.0f); },
      [set](T& t, const glm::vec3& v) { (t.*set)(Vec2(v.x, v.y)); });
}

template <class T>
void vec2Field(TypeBuilder<T>& b, std::string name, Vec2 T::*member) {
  b.template property<glm::vec3>(
      std::move(name), [member](const T& t) { return glm::vec3(t.*member, 0.0f); },
      [member](T& t, const glm::vec3& v) { t.*member = Vec2(v.x, v.y); });
}

template <class T>
void colorProperty(TypeBuilder<T>& b, std::string name, Color (T::*get)() const, void (T::*set)(const Color&)) {
  b.template property<std::string>(
      name, [get](const T& t) { return colorText((t.*get)()); },
      [set, name](T& t, const std::string& text) {
        if (auto c = parseColorText(text)) (t.*set)(*c);
        else logColorError(name, text);
      });
}

template <class T>
void colorField(TypeBuilder<T>& b, std::string name, Color T::*member) {
  b.template property<std::string>(
      name, [member](const T& t) { return colorText(t.*member); },
      [member, name](T& t, const std::string& text) {
        if (auto c = parseColorText(text)) t.*member = *c;
        else logColorError(name, text);
      });
}

}  // namespace eng::ui
