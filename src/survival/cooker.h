#pragma once
// The cooker construction: one raw potato, cod or tench cooks over a fire
// for 30 s offline (online until the server says it is done), then the
// cooked food lies on it until the player picks it up. Its state is part of
// the base save.

#include "survival/constructing_system.h"

#include "core/game_types.h"
#include "core/interactionable.h"
#include "ui/windows/action_chooser.h"

#include "engine/handle.h"
#include "engine/object.h"

class SaveReader;
class SaveWriter;

enum class CookerState : int { Empty = 0, Cooking = 1, Ready = 2 };

class Cooker : public eng::Component,
               public Interactionable,
               public IListener_ActionChooser,
               public IConstructionStation {
  ENG_TYPE(Cooker, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Cooker>& b);
  static constexpr float kCookingSeconds = 30;

  CookerState state = CookerState::Empty;
  ItemType cookingType = ItemType::None;  // the raw type, also once cooked
  eng::Handle<eng::Object> cookingObj;
  float timeLeft = 0;
  eng::Handle<eng::Object> fire;

  // Potato, Fish and Fish2 turn into their cooked types; anything else stays itself.
  static ItemType cookedTypeOf(ItemType raw);
  // "tench fish", "cod fish", "potato", else the type's own name.
  static std::string rawFoodName(ItemType raw);

  // --- as an interactable ---------------------------------------------------------------
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 1, 0); }
  std::string GetHint() const override { return state == CookerState::Ready ? "PICK UP COOKED FOOD" : "USE COOKER"; }
  int GetInteractionIcoType() const override { return 0; }
  bool GetState() const override { return state != CookerState::Cooking; }
  void OnLocalPlayerInteraction() override;

  void OnActionChoosed(int id, const std::string& codeName, const std::string& label) override;
  void tryStartCooking(ItemType type);
  void startCooking(ItemType type, bool bStartedByLocalPlayer);
  void showCookingObject();
  void showCookedObject();
  void onFoodTakenFromCooker();

  // --- the server's events ----------------------------------------------------------------
  void netEventStartCooker(ItemType cookingItemType) override;
  void netEventCookerReadey(ItemType cookedItemType) override;
  void netEventFoodTakenFromCooker() override;

  // --- the station record of a base save --------------------------------------------------
  void writeTo(SaveWriter& writer) const;
  // False, the cooker untouched, when the record is cut short.
  bool readFrom(SaveReader& reader, int version);

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void findFire();
  void setFire(bool on);
  void showItem(ItemType shown, bool fireOn);
  void destroyShownItem();
  bool registered_ = false;
};
