#pragma once
// AirDropPlane: a supply plane on a level course over its target. It drops
// its cargo box straight above the target once it has passed it, or lets its
// paratroopers out one a frame, alternately 2 m to its right and left. It is
// a vehicle only so that a player can ride it: none of the vehicle's own
// start-up or frame runs for it, and it never joins the list of vehicles.

#include "modes/air_drop_mode.h"

#include "vehicles/vehicle.h"

#include <limits>
#include <memory>

namespace eng {
class AudioClip;
}

class AirDropPlane : public Vehicle {
  ENG_TYPE(AirDropPlane, Vehicle)

 public:
  static void describe(eng::TypeBuilder<AirDropPlane>& b);
  // Beyond this horizontal distance from the camera the engine falls silent for good.
  static constexpr float kSilentBeyond = 2000;
  // A plane that has dropped everything goes once it is this far past its target.
  static constexpr float kRemoveBeyond = 3000;

  int startTime = 0;
  int boxID = 0;
  glm::vec3 target{0.0f};
  float speed = 100;
  float prevDistanceToDestinationSQ = std::numeric_limits<float>::max();
  bool bDroppedCargo = false;
  AirDropMode mode = AirDropMode::Items;
  int modeRepeats = 0;
  eng::Handle<eng::Object> fire_right_wing;
  std::shared_ptr<eng::AudioClip> engineSound;
  eng::Handle<eng::AudioSource> audioSrc;
  float targetPlaneVolume = 1;
  float timeUntilNextEnemy = 99999;
  float elapsedFlyTime = 0;
  float extraAnglePitch = 0;

  glm::vec3 GetSeatLocalPosition(int seat) const override;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onTriggerEnter(eng::Collider*) override {}
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  // The drop moment: the plane has begun to move away from the target or is over it.
  bool dropMomentCame();
  void cargoStep();
  void paratrooperStep(float dt);
};
