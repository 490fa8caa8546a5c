#pragma once
// The tank marker: a vehicle whose root carries it is a tank (its own start
// health, the damaged look after destruction). At start the tread pieces
// get a level-of-detail group that hides them when they are tiny on screen.

#include "engine/object.h"

#include <memory>

namespace eng {
class Material;
}

class TankDef : public eng::Component {
  ENG_TYPE(TankDef, eng::Component)

 public:
  // Below this share of the screen height a tread piece is not drawn.
  static constexpr float kTreadLodHeight = 0.005f;

  std::shared_ptr<eng::Material> mat_working;
  std::shared_ptr<eng::Material> mat_damaged;

  void onStart() override;
};
