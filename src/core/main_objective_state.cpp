/*
 * A routine polls the fixed switch and calls the virtual onSwitchSet once, so a derived component
 * changes only the reaction.
 */
#include "core/main_objective_state.h"

#include "engine/scene_data/audio.h"

void CheckMissionComplete::onStart() { startRoutine(waitForSwitch(), typeInfo().name); }

eng::Routine CheckMissionComplete::waitForSwitch() {
  while (!MainObjectiveState::bMissionCompleteFIXED) co_await eng::waitSeconds(0.5f);
  onSwitchSet();
  stopAllRoutines();
}

void CheckMissionComplete::onSwitchSet() {
  if (auto* source = object()->getComponent<eng::AudioSource>()) source->mute = false;
}

void CheckMissionCompleteForAllChilds::onSwitchSet() {
  // Iterates over a copy, so activation may alter the object's child list.
  const std::vector<eng::Object*> children = object()->children();
  for (eng::Object* child : children) child->setActive(true);
}
