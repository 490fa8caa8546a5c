#pragma once
// Gives its object back to the engine's object pool once `timeout` seconds
// of frame time have run out: 10 unless set (the explosion effects are set
// to 2 s). Whoever takes the object from the pool again sets a new time-out.

#include "engine/object.h"

class DePoolAfterTime : public eng::Component {
  ENG_TYPE(DePoolAfterTime, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DePoolAfterTime>& b) { b.field("timeout", &DePoolAfterTime::timeout); }
  float timeout = 10;  // seconds
  void update() override;
};
