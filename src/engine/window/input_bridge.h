/*
 * Looks up the engine's Input afresh for each event and injects the event there. Focus, pause and
 * quit events are not overridden, so they fall through to InputSink's empty defaults.
 */
#pragma once
// Feeds the window's events into the engine's input layer.
#include "engine/window/input_sink.h"

namespace eng {

class Engine;

class InputBridge : public InputSink {
 public:
  explicit InputBridge(Engine& engine) : engine_(engine) {}
  void keyChanged(std::string_view keyName, bool down) override;
  void textEntered(std::string_view utf8) override;
  void mouseMoved(const glm::vec2& position, const glm::vec2& delta) override;
  void mouseButtonChanged(int button, bool down, const glm::vec2& position) override;
  void mouseWheel(const glm::vec2& delta) override;
  void touch(int64_t fingerId, TouchPhase phase, const glm::vec2& position, const glm::vec2& delta,
             float pressure) override;
  void screenResized(int width, int height) override;

 private:
  // Held by reference, so the engine must outlive the bridge.
  Engine& engine_;
};

}  // namespace eng
