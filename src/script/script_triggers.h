#pragma once
// Triggers that map authors place and map scripts attach functions to: a use
// trigger the player activates with the interaction button, and volume
// triggers that fire when the local player walks in, spawn the bots assigned
// to them and switch themselves off (or, the repeating kind, stay armed).

#include "core/interactionable.h"
#include "engine/object.h"
#include "script/callback_list.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Collider;
}

namespace SVM {

class TriggerUse : public eng::Component, public Interactionable {
  ENG_TYPE(TriggerUse, eng::Component)

 public:
  static constexpr const char* kHint = "TO USE";
  // The interaction service's door icon.
  static constexpr int kInteractionIconDoor = 1;

  void onStart() override;
  void onDestroy() override;

  // As an interactable.
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return kHint; }
  int GetInteractionIcoType() const override { return kInteractionIconDoor; }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override { return true; }

  // Makes the path the only handler run when the player uses the trigger.
  void setOnPlayerUse(std::string path);

  std::unique_ptr<SVMCallbackList> onUse;

 private:
  bool registered_ = false;
};

class TriggerOneTimeSpawn : public eng::Component {
  ENG_TYPE(TriggerOneTimeSpawn, eng::Component)

 public:
  // The layer of volume triggers the player's controller reports.
  static constexpr int kTriggerLayer = 14;

  // The volume is invisible in play.
  void onStart() override;

  // Makes the path the only handler run when the player enters.
  void setOnPlayerTriggerEnter(std::string path);
  // Fires the trigger for the player that entered (may be null).
  void onPlayerEntered(eng::Object* player);
  // Fires as if the local player had entered.
  void fForceFakeTrigger();

  // What the local player's controller calls when its collider enters a
  // trigger volume: a volume on the trigger layer that carries a volume
  // trigger fires it. True when one fired.
  static bool playerEnteredVolume(eng::Object* player, eng::Collider* volume);

  // Bot spawn markers fired with the trigger; missing ones are skipped.
  std::vector<eng::Handle<eng::Object>> toSpawn;
  bool bRemoveAfterTrigger = true;
  std::unique_ptr<SVMCallbackList> svm_onPlayerTriggerEnter;
  bool forceFakeTrigger = false;
};

// Fires on every entry.
class TriggerMultiple : public TriggerOneTimeSpawn {
  ENG_TYPE(TriggerMultiple, TriggerOneTimeSpawn)

 public:
  TriggerMultiple() { bRemoveAfterTrigger = false; }
};

// A marker for volumes that vehicles run over; no behaviour of its own.
class TriggerRunOver : public eng::Component {
  ENG_TYPE(TriggerRunOver, eng::Component)
};

}  // namespace SVM
