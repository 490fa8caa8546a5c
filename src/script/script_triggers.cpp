/*
 * Links placed triggers to script callbacks and to the scene, which is reached through optional
 * function hooks that are tested before each call. A use trigger registers itself on start and
 * then waits for the interaction call. A volume trigger is found by the static
 * playerEnteredVolume, which looks up the component on the volume's object and hands the player to
 * onPlayerEntered.
 */
#include "script/script_triggers.h"

#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"
#include "script/scene_hooks.h"
#include "script/script_value.h"
#include "script/svm_object.h"

namespace SVM {

namespace {

// No player gives an empty reference, not a value of type Null.
ValueRef playerValue(eng::Object* player) {
  return player ? ScriptValue::makeEngineObject(idOf(player)) : ValueRef();
}

}  // namespace

// --- use trigger -----------------------------------------------------------------

void TriggerUse::onStart() {
  const ScriptSceneHooks& hooks = scriptSceneHooks();
  if (!hooks.registerInteraction) return;
  hooks.registerInteraction(this);
  registered_ = true;
}

void TriggerUse::onDestroy() {
  const ScriptSceneHooks& hooks = scriptSceneHooks();
  // Only a trigger that did register is taken out again, and clearing the flag makes a second call
  // harmless.
  if (registered_ && hooks.unregisterInteraction) hooks.unregisterInteraction(this);
  registered_ = false;
}

glm::vec3 TriggerUse::GetInteractionablePosition() const { return object()->position(); }

void TriggerUse::OnLocalPlayerInteraction() {
  if (onUse) onUse->executeAll(idOf(object()), playerValue(hookedLocalPlayer()), nullptr);
}

void TriggerUse::setOnPlayerUse(std::string path) {
  if (!onUse) onUse = std::make_unique<SVMCallbackList>();
  onUse->setSingle(std::move(path));
}

// --- volume triggers -------------------------------------------------------------

void TriggerOneTimeSpawn::onStart() {
  if (auto* renderer = object()->getComponent<eng::MeshRenderer>()) renderer->setEnabled(false);
}

void TriggerOneTimeSpawn::setOnPlayerTriggerEnter(std::string path) {
  if (!svm_onPlayerTriggerEnter) svm_onPlayerTriggerEnter = std::make_unique<SVMCallbackList>();
  svm_onPlayerTriggerEnter->setSingle(std::move(path));
}

void TriggerOneTimeSpawn::onPlayerEntered(eng::Object* player) {
  // The callbacks run before toSpawn and bRemoveAfterTrigger are read, so a change they make to
  // either already counts for this entry.
  if (svm_onPlayerTriggerEnter) svm_onPlayerTriggerEnter->executeAll(idOf(object()), playerValue(player), nullptr);
  const ScriptSceneHooks& hooks = scriptSceneHooks();
  // The list is read again on every step: a spawn may change it.
  for (std::size_t i = 0; i < toSpawn.size(); ++i)
    if (eng::Object* marker = toSpawn[i].get(); marker && hooks.executeSpawn) hooks.executeSpawn(marker);
  if (hooks.refreshPlayerCounts) hooks.refreshPlayerCounts();
  // Once inactive, the object fails the activeInHierarchy test in playerEnteredVolume, and this is
  // what limits the trigger to one entry.
  if (bRemoveAfterTrigger) object()->setActive(false);
}

// Skips the layer and active tests, so it fires even a trigger that has switched itself off.
void TriggerOneTimeSpawn::fForceFakeTrigger() { onPlayerEntered(hookedLocalPlayer()); }

bool TriggerOneTimeSpawn::playerEnteredVolume(eng::Object* player, eng::Collider* volume) {
  if (!volume || !volume->object()) return false;
  eng::Object* owner = volume->object();
  if (owner->layer() != kTriggerLayer || !owner->activeInHierarchy()) return false;
  auto* trigger = owner->getComponent<TriggerOneTimeSpawn>();
  if (!trigger) return false;
  trigger->onPlayerEntered(player);
  return true;
}

}  // namespace SVM
