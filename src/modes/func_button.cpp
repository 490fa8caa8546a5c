/*
 * A use passes the busy and one-shot checks, is counted, runs the first-use lists and the script
 * callback, and then starts the mover. The first-use lists work once because they are emptied when
 * spent, not because useCounter is tested. The button is registered for interaction from onStart
 * until onDestroy.
 */
#include "modes/func_button.h"

#include "characters/player/player_character.h"
#include "script/script_value.h"
#include "script/svm_object.h"
#include "ui/hud/interaction.h"

#include "engine/log.h"

void FuncButton::describe(eng::TypeBuilder<FuncButton>& b) {
  b.field("bCanBeOnlyUsedOnce", &FuncButton::bCanBeOnlyUsedOnce).field("useCounter", &FuncButton::useCounter);
}

// The unique_ptr member rules out a default copy, so a new field must be added here by hand.
// useCounter is copied too: a copy of a used one-shot button is already spent.
FuncButton::FuncButton(const FuncButton& other)
    : Mover(other),
      Interactionable(other),
      triggerOnceOnFirstUse(other.triggerOnceOnFirstUse),
      activateOnFirstUse(other.activateOnFirstUse),
      bCanBeOnlyUsedOnce(other.bCanBeOnlyUsedOnce),
      useCounter(other.useCounter) {}

void FuncButton::setOnPlayerUse(std::string fqfn) {
  if (!onUse) onUse = std::make_unique<SVM::SVMCallbackList>();
  onUse->setSingle(std::move(fqfn));
}

glm::vec3 FuncButton::GetInteractionablePosition() const { return object()->position() + glm::vec3(0, 0.05f, 0); }

void FuncButton::OnLocalPlayerInteraction() {
  if (isBusy()) return;
  if (bCanBeOnlyUsedOnce && useCounter > 0) return;
  // Counting comes before the callbacks, so a one-shot button reached again from one of them stops
  // at the check above.
  ++useCounter;
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  eng::Object* player = pc ? pc->object() : nullptr;
  for (const eng::Handle<eng::Object>& h : activateOnFirstUse)
    if (eng::Object* o = h.get()) o->setActive(true);
  activateOnFirstUse.clear();
  // Taken out first: a trigger's own callbacks may reach this button again.
  const std::vector<eng::Handle<SVM::TriggerOneTimeSpawn>> triggers = std::move(triggerOnceOnFirstUse);
  triggerOnceOnFirstUse.clear();
  for (const eng::Handle<SVM::TriggerOneTimeSpawn>& h : triggers)
    if (SVM::TriggerOneTimeSpawn* t = h.get()) t->onPlayerEntered(player);
  eng::logInfo("FuncButton {}: used ({} times)", object()->name(), useCounter);
  // Without a player object the callback still runs, with an empty ValueRef in the player's place.
  if (onUse)
    onUse->executeAll(SVM::idOf(object()),
                      player ? SVM::ScriptValue::makeEngineObject(SVM::idOf(player)) : SVM::ValueRef(), nullptr);
  startMovement();
}

void FuncButton::onStart() { registerInteractableComponent(this); }

void FuncButton::onDestroy() { unregisterInteractableComponent(this); }
