#pragma once
// FuncButton: a level button, a mover the player uses through the interaction
// service ("USE BUTTON"). A use presses it in, the next lets it out again;
// the first use also switches on the objects it lists and fires its
// triggers, and every use runs the map script's callback with the player.
// Uses while it slides, or after the first of a one-shot button, do nothing.

#include "modes/mover.h"

#include "core/interactionable.h"
#include "script/callback_list.h"
#include "script/script_triggers.h"

#include "engine/handle.h"

#include <memory>
#include <string>
#include <vector>

class FuncButton : public Mover, public Interactionable {
  ENG_TYPE(FuncButton, Mover)

 public:
  static void describe(eng::TypeBuilder<FuncButton>& b);
  FuncButton() = default;
  // A copy carries no script callback (a map script attaches its own).
  FuncButton(const FuncButton& other);

  static constexpr const char* kHint = "USE BUTTON";

  // Volume triggers fired with the local player at the first use.
  std::vector<eng::Handle<SVM::TriggerOneTimeSpawn>> triggerOnceOnFirstUse;
  std::vector<eng::Handle<eng::Object>> activateOnFirstUse;
  bool bCanBeOnlyUsedOnce = false;
  // Made on first need.
  std::unique_ptr<SVM::SVMCallbackList> onUse;
  int useCounter = 0;

  // Makes the script function path ("file::function") the only use callback.
  void setOnPlayerUse(std::string fqfn);

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return kHint; }
  int GetInteractionIcoType() const override { return static_cast<int>(InteractionIconType::Pickup); }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override { return !isBusy(); }

  void onStart() override;
  void onDestroy() override;
};
