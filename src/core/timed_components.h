#pragma once
// Components that act after a time-out on the frame's game time.

#include "engine/object.h"

// Destroys its object once `timeout` has run below 0. Characters and pickups
// add it at run time and then set the time-out.
class RemoveAfterTime : public eng::Component {
  ENG_TYPE(RemoveAfterTime, eng::Component)

 public:
  static void describe(eng::TypeBuilder<RemoveAfterTime>& b) { b.field("timeout", &RemoveAfterTime::timeout); }
  float timeout = 10;  // seconds
  void update() override;
};

// While `timeToHide` is above 0 it counts down; when it reaches 0 or less the
// object is deactivated. A time-out of 0 or less never hides it.
class HideAfterTime : public eng::Component {
  ENG_TYPE(HideAfterTime, eng::Component)

 public:
  static void describe(eng::TypeBuilder<HideAfterTime>& b) { b.field("timeToHide", &HideAfterTime::timeToHide); }
  float timeToHide = 0;  // seconds
  void update() override;
};
