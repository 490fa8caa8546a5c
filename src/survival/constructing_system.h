#pragma once
// Free-placed constructions: the cooker, purifier, bed, chest and the other
// stations of a survival base, each named by its "Cn_" item type, placed
// with the wrench on any surface flat enough (no grid, no turning). The
// manager of "Additive_ConstructingSystem" keeps the templates, the placed
// constructions and the ghost; a scene's ConstructablesList adds templates.

#include "characters/weapons/world_targets.h"
#include "core/game_types.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

class Constructable : public IConstructable {
  ENG_TYPE(Constructable, IConstructable)

 public:
  static void describe(eng::TypeBuilder<Constructable>& b);
  static constexpr int kAxeHitsToDestroy = 4;

  ItemType type = ItemType::None;
  std::vector<ItemType> reqTypes;
  std::vector<int> reqCnts;
  int netTurrID = 0;

  // An axe hit (not on a palm box): the fourth destroys the construction,
  // the earlier ones only say so; the cost is not returned.
  void onAxeHit();

  // Station events from the server, passed to the station on this object
  // when it has one (the stations register their receivers by name).
  void netEventStartCooker(ItemType cookingItemType);
  void netEventCookerReadey(ItemType cookedItemType);
  void netEventFoodTakenFromCooker();
  void netEventPurifierStarted();
  void netEventPurifierReady();
  void netEventWaterTakenFromPurifier();
  void netEventSeedboxSlotStarted(int slotIndex, float time);
  void netEventSeedboxSlotFinished(int slotIndex);
  void netEventSeedboxSlotTaken(int slotIndex);
  void netEventSetTorchState(bool bEnabled);
};

// The receivers of the station events, one per station class; a station
// component derives from it and answers the events it knows.
class IConstructionStation {
 public:
  virtual ~IConstructionStation() = default;
  virtual void netEventStartCooker(ItemType) {}
  virtual void netEventCookerReadey(ItemType) {}
  virtual void netEventFoodTakenFromCooker() {}
  virtual void netEventPurifierStarted() {}
  virtual void netEventPurifierReady() {}
  virtual void netEventWaterTakenFromPurifier() {}
  virtual void netEventSeedboxSlotStarted(int, float) {}
  virtual void netEventSeedboxSlotFinished(int) {}
  virtual void netEventSeedboxSlotTaken(int) {}
  virtual void netEventSetTorchState(bool) {}
};

// Hands a scene's construction templates to the manager once it exists, then goes.
class ConstructablesList : public eng::Component {
  ENG_TYPE(ConstructablesList, eng::Component)

 public:
  std::vector<eng::Handle<Constructable>> pfbConstructables;
  void update() override;
};

class ConstructingSystem : public eng::Component {
  ENG_TYPE(ConstructingSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ConstructingSystem>& b);
  // Steeper than this (normal · up at most 0.9, about 25.8°) is not flat enough.
  static constexpr float kFlatEnough = 0.9f;
  static constexpr float kAirDropKeepOff = 2.0f;  // metres, horizontally

  static inline ConstructingSystem* Singleton = nullptr;

  std::vector<eng::Handle<Constructable>> constructed;
  std::vector<eng::Handle<Constructable>> pfbConstructables;
  float build_cooldown = 0.5f;
  int curBi = 0;
  float cooldownLeft = 0;
  eng::Handle<eng::Object> tempObject, tempObjectPfb;
  bool bCurrentPlaceOK = false;

  void selectedNextBuildable();
  void selectedPrevBuildable();
  void setupBuildable(int bi);
  void setupPlacingObject(const eng::Object* tmpl);
  void onPlayerAttackDownAfterInterval() { placeCurrentBuildable(); }
  void placeCurrentBuildable();
  // A copy of pfb at the ghost's position, rotation and scale; always false.
  bool spawnConstructible(const eng::Object* tmp, const eng::Object* pfb);
  // A new copy of the template of the item type, in the list, not yet placed; none without one.
  eng::Object* instantiateConstructable(ItemType it);
  // The same, standing at the position and turned by the Euler angles, for
  // saves and the server; a position or angle that is not finite is refused
  // with a log line (none is made).
  eng::Object* instantiateConstructable(ItemType it, const glm::vec3& position, const glm::vec3& eulerAngles);
  Constructable* findConstructableTemplate(ItemType it) const;
  Constructable* findConstructibleByNetID(int netTurretID) const;
  Constructable* findConstructibleAtPos(ItemType it, float x, float y, float z) const;
  Constructable* findConstructibleAtPos(ItemType it, const glm::vec3& p) const;
  static bool canAirDropToThisPosXZ(const glm::vec3& point);
  void deleteAllConstructs();
  void checkForDeletedObjects();
  void removeVanishedTemplates();
  void forgetAboutConstructable(ItemType t);
  int getAvailableBuildables() const { return static_cast<int>(pfbConstructables.size()); }
  int getCurrentBuildableIndex() const { return curBi; }
  Constructable* getActiveBuildable() const;
  ItemType getActiveBuildableType() const;
  static void refreshBuildingHUD();
  void updatePlacingObjectColor();
  static void setMaterialColors(eng::Object* go, const eng::Color& color);
  void updateBuilding();
  // The living placed constructions, in placement order.
  std::vector<Constructable*> placedConstructions() const;

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void destroyGhost();
};

class System_Constructing : public ISystem {
  ENG_TYPE(System_Constructing, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Constructing>& b) { b.staticField("__group", &group); }
  static inline System_Constructing* singleton = nullptr;
  static constexpr const char* kScene = "Additive_ConstructingSystem";

  void Load() override;
  void Unload() override;
};
