#pragma once
// The free camera of a dead or spectating local player: put on the main
// camera's object, it turns with the looks, flies with the moves at 10 m/s
// and stops at colliders through its own capsule mover. The player's
// respawn removes it again.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng {
class CharacterController;
}
class CharacterInput;

class SpectatorCamera : public eng::Component {
  ENG_TYPE(SpectatorCamera, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SpectatorCamera>& b);
  static constexpr float kSpeed = 10;
  static constexpr float kPitchLimit = 70;

  static inline eng::Handle<SpectatorCamera> Singleton;
  float camYaw = 0;
  float camPitch = 0;
  eng::Handle<CharacterInput> inp;  // the player's input record (kept, not read)
  eng::Handle<eng::CharacterController> cc;

  // The spectator camera exists and is enabled.
  static bool isSpectatorModeActive();
  // The pitch after a look of dy: wrapped once into [-180, 180], then held in ±70.
  static float nextPitch(float pitch, float dy);

  void onCreate() override;
  void update() override;
  void onDestroy() override;
};
