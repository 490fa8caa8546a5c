#pragma once
// TriggerTargetZone: an objective of the attack-and-defend mode, a trigger
// volume (layer 13) the attacking player captures by walking in. The
// referee ends the match once every zone is taken.

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
}

class TriggerTargetZone : public eng::Component {
  ENG_TYPE(TriggerTargetZone, eng::Component)

 public:
  static void describe(eng::TypeBuilder<TriggerTargetZone>& b);
  static constexpr int kLayer = 13;
  static constexpr const char* kCapturedToast = "You have captured the flag!";

  // Every started zone, in start order.
  static inline std::vector<TriggerTargetZone*> triggers;

  eng::Handle<eng::Object> flag;
  std::shared_ptr<eng::Material> flagRed;
  bool triggered = false;

  static bool areAllTriggered();
  static bool isThereAnyTrigger();
  static int getTotalCounter();
  static int getTriggeredCount();

  // The local player's body entered the zone.
  void onPlayerEntered(eng::Object* playerCharacter);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  bool listed_ = false;
};
