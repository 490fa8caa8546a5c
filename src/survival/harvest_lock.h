#pragma once
// The harvest lock-out: every harvesting hit on a tree or rock is recorded
// on it, and the hit that finds seven earlier hits within the last minute
// of game time still harvests, then locks the object for 60 s. Hits on a
// locked object only tell how long the lock lasts.

#include "engine/object.h"

#include <array>
#include <string>

struct HarvestableHit {
  float time = 0;  // game seconds; 0.1 s or less is an empty slot
};

class HarvestableObjectCounter : public eng::Component {
  ENG_TYPE(HarvestableObjectCounter, eng::Component)

 public:
  static constexpr int kSlots = 8;
  static constexpr float kWindow = 60.0f;    // seconds a hit counts
  static constexpr float kLockTime = 60.0f;  // seconds a lock lasts

  std::array<HarvestableHit, kSlots> hits{};
  float lockedUntilTime = -1;

  // Cooldown 0; true for an object that has no counter yet.
  static bool canBeHitAgainWrapper(eng::Object* go, float& cooldown);
  bool canBeHitAgain(float& cooldown) const;
  // Adds the counter to the object on its first hit, then records the hit.
  static void recordHit(eng::Object* go);
  void onNextHit();
  // The toast of a refused hit: the whole seconds left, the fraction cut off.
  static std::string cooldownMessage(float cooldown);

 private:
  static float now();
};
