/*
 * Stands between the window and the input layer: it applies resize, pause and quit to the engine,
 * then hands each event to the sink. The sink may be null, in which case the engine is still
 * updated and the input is dropped.
 */
#include "engine/window/engine_events.h"

#include "engine/engine.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/display.h"

namespace eng {

void EngineWindowEvents::keyChanged(std::string_view key, bool down) {
  if (input_) input_->keyChanged(key, down);
}
void EngineWindowEvents::textEntered(std::string_view utf8) {
  if (input_) input_->textEntered(utf8);
}
void EngineWindowEvents::mouseMoved(const glm::vec2& position, const glm::vec2& delta) {
  if (input_) input_->mouseMoved(position, delta);
}
void EngineWindowEvents::mouseButtonChanged(int button, bool down, const glm::vec2& position) {
  if (input_) input_->mouseButtonChanged(button, down, position);
}
void EngineWindowEvents::mouseWheel(const glm::vec2& delta) {
  if (input_) input_->mouseWheel(delta);
}
void EngineWindowEvents::touch(int64_t finger, TouchPhase phase, const glm::vec2& position, const glm::vec2& delta,
                               float pressure) {
  if (input_) input_->touch(finger, phase, position, delta, pressure);
}

void EngineWindowEvents::screenResized(int width, int height) {
  // A size with a zero or negative side leaves the engine's screen at its last size, though the
  // sink is still told. Screen is written first, so a sink that reads it finds the new size.
  if (width > 0 && height > 0) {
    Screen& s = Screen::of(engine_);
    s.width = width;
    s.height = height;
  }
  if (input_) input_->screenResized(width, height);
}

void EngineWindowEvents::focusChanged(bool focused) {
  focused_ = focused;
  if (input_) input_->focusChanged(focused);
}

void EngineWindowEvents::pauseChanged(bool paused) {
  // Set before notifyPause, so code that runs on the notification already sees the new sound
  // state.
  AudioSystem::of(engine_).applicationPaused = paused;
  engine_.notifyPause(paused);
  if (input_) input_->pauseChanged(paused);
}

void EngineWindowEvents::quitRequested() {
  engine_.requestQuit();
  if (input_) input_->quitRequested();
}

}  // namespace eng
