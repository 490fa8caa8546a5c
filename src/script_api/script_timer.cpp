/*
 * Turns two stored floats and the engine's real-time clock into a count-down or count-up reading
 * on demand; nothing has to tick between calls.
 */
#include "script_api/script_timer.h"

#include "engine/engine.h"

namespace SVM {

float realTimeSinceStartup() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? static_cast<float>(engine->time().realtimeSinceStartup) : 0.0f;
}

void ScriptTimer::setStartTime(float start) {
  startTimeFake = start;
  startTimeReal = realTimeSinceStartup();
}

float ScriptTimer::getTimeElapsed_ModeCountDown() const {
  // The result is not clamped: started at 10, it reads -2 after 12 seconds.
  return startTimeFake - (realTimeSinceStartup() - startTimeReal);
}

float ScriptTimer::getTimeElapsed_ModeCountUp() const {
  return startTimeFake + (realTimeSinceStartup() - startTimeReal);
}

}  // namespace SVM
