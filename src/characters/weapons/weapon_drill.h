#pragma once
// The weapon drill of the game's command line (--figures N --weapon NAME):
// every figure (not the local player) takes the named weapon from the table, and
// the first turns to the farthest and, once its gun faces it, opens fire, so
// shots, hits, deaths and blasts show in the log on a real island.

#include "core/game_types.h"

#include "engine/object.h"

struct WeaponDrill {
  // False (logged) without the table, a template of the weapon or two bodies.
  static bool start(ItemType weapon);
};

// On the shooter: holds the trigger once the gun's line, as the shot would
// leave, lies on the heading (the body has turned and the aim pose followed),
// then goes.
class WeaponDrillTrigger : public eng::Component {
  ENG_TYPE(WeaponDrillTrigger, eng::Component)

 public:
  float heading = 0;  // world yaw in degrees
  void update() override;

 private:
  float waited_ = 0;
};
