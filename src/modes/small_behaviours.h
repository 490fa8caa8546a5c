#pragma once
// Small behaviours map authors put on objects in place of scripts: appear
// only in single-player games, explode when a rocket hits, disappear by
// chance, let the player push things, hide the mesh, or remove the object
// as soon as it is made.

#include "engine/object.h"

class Character;

// Keeps its object only in a single-player game, and only while bSingleplayerOnly is set.
class AutoHideMultiFeature : public eng::Component {
  ENG_TYPE(AutoHideMultiFeature, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AutoHideMultiFeature>& b);
  bool bSingleplayerOnly = true;
  void onStart() override;
};

// A barrel a rocket sets off: an explosion without push force on behalf of the shooter.
class BarrelExplosive : public eng::Component {
  ENG_TYPE(BarrelExplosive, eng::Component)

 public:
  static constexpr const char* kExplodingLog = "BarrelExplosive: EXPLODING!";
  // Explodes once: a second rocket in the same frame finds it spent.
  void explodeBarrel(Character* atker);

 private:
  bool exploded_ = false;
};

// Removes its object when it starts with a chance of percentageChance in 100.
class ChanceToRemoveOnSpawn : public eng::Component {
  ENG_TYPE(ChanceToRemoveOnSpawn, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ChanceToRemoveOnSpawn>& b);
  int percentageChance = 50;
  void onStart() override;
};

// A ball: the local player gets its pushing part (when made and when it starts).
class Football : public eng::Component {
  ENG_TYPE(Football, eng::Component)

 public:
  void onCreate() override;
  void onStart() override;
};

class HideMeshRendererOnAwake : public eng::Component {
  ENG_TYPE(HideMeshRendererOnAwake, eng::Component)

 public:
  void onCreate() override;
};

class RemoveOnAwake : public eng::Component {
  ENG_TYPE(RemoveOnAwake, eng::Component)

 public:
  void onCreate() override;
};
