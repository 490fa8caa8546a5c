#pragma once
// A stopwatch for scripts on the real clock: pauses, the time scale and the
// game speed do not touch it.

#include "engine/object.h"

namespace SVM {

class ScriptTimer : public eng::Component {
  ENG_TYPE(ScriptTimer, eng::Component)

 public:
  static constexpr const char* kObjectName = "ScriptTimer";

  void setStartTime(float value);
  float getTimeElapsed_ModeCountUp() const;
  // Goes negative once the start value has run out.
  float getTimeElapsed_ModeCountDown() const;

  float startTimeFake = 0.0f;
  float startTimeReal = 0.0f;

 private:
  float realNow() const;
};

}  // namespace SVM
