/*
 * Runs immediate-mode controls: each call records a draw command and, for buttons and text fields,
 * handles this frame's input on the spot. beginFrame() empties the commands and restarts the ids
 * before the panels run. Pressed and focused controls are remembered by id across frames, so the
 * controls must be called in the same order each frame.
 */
#include "engine/ui/immediate_gui.h"

#include "engine/engine.h"
#include "engine/input/input.h"

namespace eng::ui {

ImmediateGui::ImmediateGui(Engine& engine) : engine_(engine) {
  Input::of(engine);
  // Right after input, before the components that draw panels in their updates.
  engine_.addHook(Phase::FrameBegin, Input::kHookOrder + 1, [this] { beginFrame(); });
}

ImmediateGui& ImmediateGui::of(Engine& engine) { return engine.subsystem<ImmediateGui>(); }

void ImmediateGui::beginFrame() {
  commands_.clear();
  lastId_ = 0;
  const Input& in = Input::of(engine_);
  if (in.mouseButtonDown(0)) focusedId_ = 0;  // a press anywhere drops the focus; a field may take it back
}

bool ImmediateGui::mouseOver(const Rect& r) const {
  const Input& in = Input::of(engine_);
  // Mouse y counts up from the bottom while rects count down from the top: at height 600, y 590
  // becomes 10.
  const Vec2 p(in.mousePosition().x, static_cast<float>(in.screenHeight()) - in.mousePosition().y);
  // Right and bottom edges are excluded, so touching rects never both claim the pointer.
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

void ImmediateGui::label(Rect r, std::string_view text) {
  nextId();
  commands_.push_back({Kind::Label, r, std::string(text), contentColor});
}

void ImmediateGui::box(Rect r, std::string_view text) {
  nextId();
  commands_.push_back({Kind::Box, r, std::string(text), contentColor});
}

bool ImmediateGui::button(Rect r, std::string_view text) {
  const int id = nextId();
  commands_.push_back({Kind::Button, r, std::string(text), contentColor});
  const Input& in = Input::of(engine_);
  if (in.mouseButtonDown(0) && mouseOver(r)) pressedId_ = id;
  // A click needs press and release on the same button. Releasing elsewhere clears the press but
  // returns false.
  if (in.mouseButtonUp(0) && pressedId_ == id) {
    pressedId_ = 0;
    return mouseOver(r);
  }
  return false;
}

std::string ImmediateGui::textField(Rect r, std::string text) {
  const int id = nextId();
  const Input& in = Input::of(engine_);
  if (in.mouseButtonDown(0) && mouseOver(r)) focusedId_ = id;
  if (focusedId_ == id) {
    for (char c : in.inputString())
      if (static_cast<unsigned char>(c) >= 0x20) text += c;
    // Removes a whole UTF-8 character: trailing bytes (10xxxxxx) go first, then the lead byte, so
    // C3 A9 disappears in one keystroke.
    if (in.keyDown(KeyCode::Backspace) && !text.empty()) {
      while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
      if (!text.empty()) text.pop_back();
    }
  }
  commands_.push_back({Kind::TextField, r, text, contentColor});
  return text;
}

}  // namespace eng::ui
