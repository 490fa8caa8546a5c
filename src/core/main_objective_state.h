#pragma once
// Global feature switches, kept for the life of the process, and the two
// components that wait for the fixed switch.

#include "engine/object.h"
#include "engine/routine.h"

struct MainObjectiveState {
  // The remote feature switch: starts true; nothing in this build clears it.
  static inline bool bMissionComplete = true;
  // Read only by the two components below; nothing in this build sets it.
  static inline bool bMissionCompleteFIXED = false;
  // Whether the main menu shows its join-game button.
  static inline bool bJoinEnabled = false;
};

// Polls bMissionCompleteFIXED every 0.5 s from the start of its scene; once it
// is set, unmutes the audio source on its object and stops.
class CheckMissionComplete : public eng::Component {
  ENG_TYPE(CheckMissionComplete, eng::Component)

 public:
  void onStart() override;

 protected:
  virtual void onSwitchSet();

 private:
  eng::Routine waitForSwitch();
};

// The same poll; once the switch is set, activates every direct child of its object.
class CheckMissionCompleteForAllChilds : public CheckMissionComplete {
  ENG_TYPE(CheckMissionCompleteForAllChilds, CheckMissionComplete)

 protected:
  void onSwitchSet() override;
};
