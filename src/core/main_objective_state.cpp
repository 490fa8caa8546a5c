#include "core/main_objective_state.h"

void CheckMissionComplete::onStart() { startRoutine(waitForSwitch(), typeInfo().name); }

eng::Routine CheckMissionComplete::waitForSwitch() {
  while (!MainObjectiveState::bMissionCompleteFIXED) co_await eng::waitSeconds(0.5f);
  onSwitchSet();
  stopAllRoutines();
}

// The audio source is unmuted here once the platform has audio.
void CheckMissionComplete::onSwitchSet() {}

void CheckMissionCompleteForAllChilds::onSwitchSet() {
  const std::vector<eng::Object*> children = object()->children();
  for (eng::Object* child : children) child->setActive(true);
}
