#pragma once
// The pieces the ads glue's windows are laid out from in code: a centred,
// white, middle-aligned text and a plain coloured panel, each placed by its
// anchored position and size under a parent.

#include "engine/math.h"

#include <string>

namespace eng {
class Engine;
class Object;
namespace ui {
class Text;
}
}  // namespace eng

eng::ui::Text* windowText(eng::Engine& engine, eng::Object* parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                          int fontSize, const std::string& text = {});
eng::Object* windowPanel(eng::Engine& engine, eng::Object* parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                         const eng::Color& colour);
