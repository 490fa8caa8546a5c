#pragma once
// A parachute released on landing: it sinks at 3 m/s and goes after 5 s,
// or once it is lower than -10.

#include "engine/object.h"

class ParachuteFallWithoutPlayer : public eng::Component {
  ENG_TYPE(ParachuteFallWithoutPlayer, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ParachuteFallWithoutPlayer>& b) {
    b.field("elapsedTime", &ParachuteFallWithoutPlayer::elapsedTime);
  }
  float elapsedTime = 0;
  void update() override;
};
