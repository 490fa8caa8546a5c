#pragma once
// The stopwatch that scripts create and read: it holds the value it
// started from and the real time since start-up at which it was set, so it
// runs on real time whatever the game's time scale.

#include "engine/object.h"

namespace SVM {

class ScriptTimer : public eng::Component {
  ENG_TYPE(ScriptTimer, eng::Component)

 public:
  static constexpr const char* kObjectName = "ScriptTimer";

  void setStartTime(float start);
  float getTimeElapsed_ModeCountDown() const;
  float getTimeElapsed_ModeCountUp() const;

  float startTimeFake = 0.0f;
  float startTimeReal = 0.0f;
};

// Real seconds since the application started (0 without an engine).
float realTimeSinceStartup();

}  // namespace SVM
