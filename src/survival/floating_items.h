#pragma once
// The current of the sea-survival game: waves of loot (planks, scrap,
// leaves, barrels, floating boxes ...) spawn 20 m upstream of the raft or
// the player, drift with the current each frame and are removed once they
// are 100 m downstream of the player. Catcher nets stop what floats into
// them; the grappling hook pulls items in. Spawning slows once the player
// holds 100 planks.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

class ItemPickup;

// A marker on floating item templates.
class FloatingItem : public eng::Component {
  ENG_TYPE(FloatingItem, eng::Component)
};

class FloatingItemsSystem : public eng::Component {
  ENG_TYPE(FloatingItemsSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<FloatingItemsSystem>& b);
  static inline FloatingItemsSystem* Singleton = nullptr;

  static constexpr float kUpstream = 20;       // m
  static constexpr float kRemoveDownstream = 100;
  static constexpr int kSlowAtPlanks = 100;
  static constexpr int kRareInHundred = 15;    // barrels and boxes
  static constexpr int kChoices = 5;
  static constexpr int kStartWaveSteps = 30;
  static constexpr float kStartWaveStep = 5;   // s
  static constexpr float kFrozenBelowSpeed = 0.01f;

  std::vector<ItemType> itemTemplates;
  std::vector<eng::Handle<ItemPickup>> floating;
  glm::vec3 waterDirection{0, 0, 1};
  float waterSpeed = 0.5f;
  float timeUntilNextItem = 0;
  glm::vec3 cd{0.0f};

  bool isFloatingItem(const ItemPickup& pui) const;
  // True in OceanSurvival and SurvivalPeaceNoEnemies only.
  static bool isFloatingItemsSystemEnabled();
  void updateFloatingItems(float dt);
  void spawnNextFloatingItem(float ofsAlong, float ofsCross);
  // 30 current steps of 5 s, so the sea starts with waves already drifting.
  void doStartWave();
  // Lists an item as floating; it gets a box collider when it has none, so
  // the nets' and the hook's triggers notice it drifting into them.
  void addFloatingItem(ItemPickup& pickup);
  // Takes an item out of the current (the hook's haul put down ashore).
  void removeFloatingItem(const ItemPickup& pickup);

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void spawnWave();
  ItemType chooseType();
  glm::vec3 spawnPosition(float ofsAlong, float ofsCross);
};

// On the catcher piece's net: an item drifting into its trigger is caught.
class CatcherNet : public eng::Component {
  ENG_TYPE(CatcherNet, eng::Component)

 public:
  void onTriggerEnter(eng::Collider* other) override;
};
