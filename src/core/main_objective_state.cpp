#include "core/main_objective_state.h"

namespace {
constexpr float kPollSeconds = 0.5f;
}

void CheckMissionComplete::onStart() { startRoutine(waitForSwitch(), "CheckMissionComplete"); }

eng::Routine CheckMissionComplete::waitForSwitch() {
  while (!MainObjectiveState::bMissionCompleteFIXED) co_await eng::waitSeconds(kPollSeconds);
  // The audio source is unmuted here once the platform has audio.
  stopAllRoutines();
}

void CheckMissionCompleteForAllChilds::onStart() { startRoutine(waitForSwitch(), "CheckMissionCompleteForAllChilds"); }

eng::Routine CheckMissionCompleteForAllChilds::waitForSwitch() {
  while (!MainObjectiveState::bMissionCompleteFIXED) co_await eng::waitSeconds(kPollSeconds);
  const std::vector<eng::Object*> children = object()->children();
  for (eng::Object* child : children) child->setActive(true);
  stopAllRoutines();
}
