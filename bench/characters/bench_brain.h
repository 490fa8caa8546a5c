#pragma once
// A bot's brain for the benchmarks: a body driven by nothing, hostile to all.

#include "characters/body/character_drivers.h"

class BenchBrain : public ICharacterAI {
  ENG_TYPE(BenchBrain, ICharacterAI)

 public:
  bool bMovementDisabled() const override { return false; }
  void onCharacterDeath(Character*) override {}
  void onDamageTakenFrom(Character*, float, ItemType) override {}
  void onNavmeshModified() override {}
  void onZoneDamageTaken(float) override {}
  void refreshNavPath() override {}
  void resetCharacterAI() override {}
  bool shouldAttackOther(Character*, Character*) const override { return true; }
};
