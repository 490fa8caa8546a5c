#pragma once
// DebugWaysignBundlesStatus: a sign in a map that shows whether the content
// manager works offline: it faces yaw 90 when offline and -90 when online.

#include "engine/handle.h"
#include "engine/object.h"

class DebugWaysignBundlesStatus : public eng::Component {
  ENG_TYPE(DebugWaysignBundlesStatus, eng::Component)

 public:
  static inline eng::Handle<DebugWaysignBundlesStatus> Singleton;
  // Turns the sign, when there is one, keeping its pitch and roll.
  static void setFacing(bool b);
  void onCreate() override { Singleton = this; }
};
