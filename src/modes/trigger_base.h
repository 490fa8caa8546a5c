#pragma once
// TriggerBase: the trigger volume that level buttons fire. It behaves as the
// one-time spawn trigger it derives from (callback, bot markers, counts,
// then off); a volume made off the trigger layer is moved onto it, with a
// log line, so that the player's entry reaches it.

#include "script/script_triggers.h"

class TriggerBase : public SVM::TriggerOneTimeSpawn {
  ENG_TYPE(TriggerBase, SVM::TriggerOneTimeSpawn)

 public:
  static void describe(eng::TypeBuilder<TriggerBase>& b);

  // Read by nothing; kept for the maps that set it.
  bool bAlsoForPlayerVehicle = false;

  void addFixForPlayerVehicle() {}

  void onCreate() override;
};
