#pragma once
// Immediate-mode panels for developer tools: a component calls label, box,
// button and textField from its update each frame, with rects in screen pixels
// measured from the top-left corner of the screen. The calls of a frame are
// kept as draw commands for the renderer (and for tests); a button reports a
// click in the frame the left button is released over it after being pressed
// on it; a text field clicked on takes the typed text.

#include "engine/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace eng::ui {

class ImmediateGui {
 public:
  enum class Kind { Label, Box, Button, TextField };
  struct Command {
    Kind kind;
    Rect rect;  // from the top-left, pixels
    std::string text;
    Color color;
  };

  explicit ImmediateGui(Engine& engine);
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;
  static ImmediateGui& of(Engine& engine);

  Color contentColor = Color::white;

  void label(Rect r, std::string_view text);
  void box(Rect r, std::string_view text);
  bool button(Rect r, std::string_view text);
  // Returns the text, changed by what was typed while the field has the focus.
  std::string textField(Rect r, std::string text);

  // This frame's commands, in call order.
  const std::vector<Command>& commands() const { return commands_; }

 private:
  void beginFrame();
  bool mouseOver(const Rect& r) const;
  int nextId() { return ++lastId_; }

  Engine& engine_;
  std::vector<Command> commands_;
  int lastId_ = 0;
  int pressedId_ = 0;  // the control the left button went down on
  int focusedId_ = 0;  // the text field that takes typing
};

}  // namespace eng::ui
