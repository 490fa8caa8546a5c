#pragma once
// The frame rate at the bottom of the window ("60 fps, CPU 2.10 ms a
// frame"), over every scene, for players who want to see how fast the game
// runs (the game's --show-fps option). It counts the frames of each half
// second of real time; the game loop hands it each frame's CPU time.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

namespace eng {
class Engine;
}
namespace eng::ui {
class Text;
}

class FrameRateLabel : public eng::Component {
  ENG_TYPE(FrameRateLabel, eng::Component)

 public:
  static constexpr double kRefreshSeconds = 0.5;

  // A persistent canvas with the label on it.
  static FrameRateLabel* show(eng::Engine& engine);

  // The last frame's CPU time in the game loop.
  void report(double cpuMs);
  const std::string& shown() const { return shown_; }

  void update() override;

 private:
  eng::Handle<eng::ui::Text> text_;
  std::string shown_;
  int frames_ = 0;
  double seconds_ = 0;
  double cpuMs_ = 0;
};
