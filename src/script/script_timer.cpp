/*
 * Elapsed time is worked out on each read as the start value plus or minus the real seconds since
 * setStartTime, so nothing needs a per-frame update.
 */
#include "script/script_timer.h"

#include "engine/engine.h"

namespace SVM {

float ScriptTimer::realNow() const { return static_cast<float>(object()->engine().time().realtimeSinceStartup); }

void ScriptTimer::setStartTime(float value) {
  startTimeFake = value;
  startTimeReal = realNow();
}

float ScriptTimer::getTimeElapsed_ModeCountUp() const { return startTimeFake + (realNow() - startTimeReal); }

float ScriptTimer::getTimeElapsed_ModeCountDown() const { return startTimeFake - (realNow() - startTimeReal); }

}  // namespace SVM
