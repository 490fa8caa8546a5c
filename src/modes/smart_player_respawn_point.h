#pragma once
// SmartPlayerRespawnPoint: a checkpoint that moves the offline player's
// respawn place forward. Once the player has come close it stays reached,
// and it becomes the active respawn place as soon as no living Blues stand
// near it, however long that takes. Network games remove it.

#include "engine/handle.h"
#include "engine/object.h"

class SmartPlayerRespawnPoint : public eng::Component {
  ENG_TYPE(SmartPlayerRespawnPoint, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SmartPlayerRespawnPoint>& b);
  SmartPlayerRespawnPoint() = default;
  SmartPlayerRespawnPoint(const SmartPlayerRespawnPoint& other)
      : eng::Component(other),
        requiredDistanceToPlayer(other.requiredDistanceToPlayer),
        requiredSafeDistance(other.requiredSafeDistance) {}

  static constexpr float kCheckInterval = 0.5f;
  static inline eng::Handle<SmartPlayerRespawnPoint> currentlyActive;

  float requiredDistanceToPlayer = 15;
  float requiredSafeDistance = 100;
  bool reachedByPlayer = false;
  float timeUntilNextCheck = 0;

  void onStart() override;
  void update() override;
  void onDestroy() override;
};
