#pragma once
// AirDropBox: the cargo of a supply plane. It falls on its parachute as a
// rigid body that cannot turn, becomes a box of items, and lands once it has
// rested for a tenth of a second: the body goes, the parachute drifts down
// and away, and a smoke marker shows where it lies for two minutes.
// AnimateParachuteFall sinks the released parachute until it is gone.

#include "engine/handle.h"
#include "engine/object.h"

#include <utility>
#include <vector>

namespace eng {
class Rigidbody;
}

class AirDropBox : public eng::Component {
  ENG_TYPE(AirDropBox, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AirDropBox>& b);
  static constexpr float kRestSpeedSq = 0.001f;
  static constexpr float kRestTime = 0.1f;

  eng::Handle<eng::Object> chute;
  int boxID = 0;
  eng::Handle<eng::Object> smoke;
  float timeToSmokeRemovalSeconds = 120;
  eng::Handle<eng::Rigidbody> rb;
  bool bLanded = false;
  float timeSinceNoVel = 0;

  void onStart() override;
  void update() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  void land();
};

class AnimateParachuteFall : public eng::Component {
  ENG_TYPE(AnimateParachuteFall, eng::Component)

 public:
  static constexpr float kSinkSpeed = 5;
  void update() override;
};
