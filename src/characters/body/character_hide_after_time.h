#pragma once
// Put on a dead body that is left lying: once `timeout` seconds of game time
// (frame time times the game speed) have passed, the body's skinned meshes
// and ragdoll parts are hidden and the component goes; the body object stays.

#include "engine/object.h"

class CharacterHideAftertime : public eng::Component {
  ENG_TYPE(CharacterHideAftertime, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterHideAftertime>& b) {
    b.field("timeout", &CharacterHideAftertime::timeout);
  }
  float timeout = 10;
  void update() override;
};
