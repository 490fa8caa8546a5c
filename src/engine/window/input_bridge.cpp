#include "engine/window/input_bridge.h"

#include "engine/engine.h"
#include "engine/input/input.h"

namespace eng {

void InputBridge::keyChanged(std::string_view keyName, bool down) {
  const auto key = parseKeyCode(keyName);
  if (!key) return;  // a key the game has no name for
  Input& in = Input::of(engine_);
  if (down) in.injectKeyDown(*key);
  else in.injectKeyUp(*key);
}

void InputBridge::textEntered(std::string_view utf8) { Input::of(engine_).injectText(utf8); }

// While the cursor is free the input layer derives the motion from successive
// positions; a locked cursor stays put and only its motion counts.
void InputBridge::mouseMoved(const glm::vec2& position, const glm::vec2& delta) {
  Input& in = Input::of(engine_);
  if (in.cursorLockState() == CursorLockMode::Locked) in.injectMouseMotion(delta);
  else in.injectMouseMove(position);
}

void InputBridge::mouseButtonChanged(int button, bool down, const glm::vec2& position) {
  Input& in = Input::of(engine_);
  if (in.cursorLockState() != CursorLockMode::Locked) in.injectMouseMove(position);
  in.injectMouseButton(button, down);
}

void InputBridge::mouseWheel(const glm::vec2& delta) { Input::of(engine_).injectScroll(delta); }

void InputBridge::touch(int64_t fingerId, TouchPhase phase, const glm::vec2& position, const glm::vec2&,
                        float pressure) {
  Input& in = Input::of(engine_);
  const int id = static_cast<int>(fingerId & 0x7fffffff);
  switch (phase) {
    case TouchPhase::Began: in.injectTouchBegin(id, position, pressure); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: in.injectTouchMove(id, position, pressure); break;
    case TouchPhase::Ended: in.injectTouchEnd(id, position); break;
    case TouchPhase::Canceled: in.injectTouchCancel(id); break;
  }
}

void InputBridge::screenResized(int width, int height) { Input::of(engine_).setScreenSize(width, height); }

}  // namespace eng
