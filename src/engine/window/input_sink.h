#pragma once
// What the window's event pump reports, already in the engine's terms: keys
// by their key-code names ("A", "Space", "LeftShift", "F8"...), positions in
// screen pixels from the lower-left corner (y up), mouse buttons 0 left,
// 1 right, 2 middle, 3 back, 4 forward. Every method has an empty default so a
// sink takes only what it needs.

#include "engine/input/input.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace eng {

class InputSink {
 public:
  virtual ~InputSink() = default;
  // Key repeats are not reported; a key without a name is not reported.
  virtual void keyChanged(std::string_view /*keyName*/, bool /*down*/) {}
  virtual void textEntered(std::string_view /*utf8*/) {}
  virtual void mouseMoved(const glm::vec2& /*position*/, const glm::vec2& /*delta*/) {}
  virtual void mouseButtonChanged(int /*button*/, bool /*down*/, const glm::vec2& /*position*/) {}
  virtual void mouseWheel(const glm::vec2& /*delta*/) {}  // notches; y > 0 away from the user
  virtual void touch(int64_t /*fingerId*/, TouchPhase /*phase*/, const glm::vec2& /*position*/,
                     const glm::vec2& /*delta*/, float /*pressure*/) {}
  virtual void screenResized(int /*width*/, int /*height*/) {}
  virtual void focusChanged(bool /*focused*/) {}
  virtual void pauseChanged(bool /*paused*/) {}  // the window was minimised / restored
  virtual void quitRequested() {}
};

}  // namespace eng
