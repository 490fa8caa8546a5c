#pragma once
// The window's events applied to an engine: a resize sets the engine's screen
// size, minimising pauses the application and holds its sound (restoring
// resumes both), closing
// the window asks the engine to quit. Input events go on to the input layer's
// sink when one is set.

#include "engine/window/input_sink.h"

namespace eng {

class Engine;

class EngineWindowEvents : public InputSink {
 public:
  explicit EngineWindowEvents(Engine& engine, InputSink* input = nullptr) : engine_(engine), input_(input) {}
  void setInput(InputSink* input) { input_ = input; }
  bool focused() const { return focused_; }

  void keyChanged(std::string_view key, bool down) override;
  void textEntered(std::string_view utf8) override;
  void mouseMoved(const glm::vec2& position, const glm::vec2& delta) override;
  void mouseButtonChanged(int button, bool down, const glm::vec2& position) override;
  void mouseWheel(const glm::vec2& delta) override;
  void touch(int64_t finger, TouchPhase phase, const glm::vec2& position, const glm::vec2& delta, float pressure) override;
  void screenResized(int width, int height) override;
  void focusChanged(bool focused) override;
  void pauseChanged(bool paused) override;
  void quitRequested() override;

 private:
  Engine& engine_;
  InputSink* input_;
  bool focused_ = true;
};

}  // namespace eng
