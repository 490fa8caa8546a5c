#pragma once
// The fishing rod: a cast throws the float from the rod tip in a low arc;
// on the water it waits 3 to 10 s for a bite, which pulls it under for half
// a second. A pull before the bite reels in nothing; after it, a fish (cod
// or tench) hangs on the float and reaches the inventory when the float is
// back at the tip. Only water holds the float: anything of the default
// layer in its way stops it.

#include "characters/weapons/tool_parts.h"
#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

namespace eng {
class LineRenderer;
}

enum class FishingRoadFloaterState : int {
  None = 0,
  Thrown = 1,
  Waiting = 2,
  CaughtByFish = 3,
  CaughtByFishAndStopped = 4,
  TakenOut_NoFish = 5,
  TakenOut_Fish = 6,
  HitObstacle = 7,
};

class FishingRodFloater : public eng::Component {
  ENG_TYPE(FishingRodFloater, eng::Component)

 public:
  static constexpr float kCastSpeed = 4;        // times the cast direction, m/s
  static constexpr float kSinkAcceleration = 0.9f;  // m/s², downwards
  static constexpr float kMinWait = 3, kMaxWait = 10;
  static constexpr float kDipSeconds = 0.5f, kDipSpeed = 1;
  static constexpr int kCodBelowOrAt = 50;      // of a roll 0..99: Fish2

  FishingRoadFloaterState state = FishingRoadFloaterState::None;
  float timeLeftUntilFish = 0;
  float timeGoDown = 0;
  glm::vec3 velocity{0.0f};
  ItemType fishType = ItemType::None;

  // The pull: a fish during or after the bite, nothing otherwise.
  void onTakeOut();
  bool hasFish() const { return state == FishingRoadFloaterState::TakenOut_Fish; }
  bool isInWater() const { return state != FishingRoadFloaterState::Thrown; }
  void ResetFloater();
  void destroyAllChildren();

  // One frame of the float's own motion over dt seconds.
  void step(float dt);
  void update() override;
};

class FishingRod : public IFishingRod {
  ENG_TYPE(FishingRod, IFishingRod)

 public:
  static constexpr float kReelSpeed = 5;      // m/s
  static constexpr float kAtTip = 0.1f;       // m

  eng::Handle<eng::Object> floaterTemplate;
  eng::Handle<FishingRodFloater> inst;
  eng::Handle<eng::Object> endPoint;
  eng::Handle<eng::LineRenderer> lr;

  bool isFloaterThrown() const override;
  void doThrow(const glm::vec3& dir) override;
  void doPull() override;
  void allocFloaterIfNeeded();
  void showFloater();
  // Where the float is, for the network player's state; none while it is not out.
  std::optional<glm::vec3> floaterPosition() const;

  // One frame of reeling over dt seconds.
  void step(float dt);

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  glm::vec3 tip() const;
};
