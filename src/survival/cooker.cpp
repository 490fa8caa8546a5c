// The menu pairs each label with the fish the item table gives that name:
// cod is Fish2, tench is Fish, and a refusal names the fish that was asked for.
#include "survival/cooker.h"

#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/old_item_ids.h"
#include "survival/save_stream.h"
#include "survival/station_parts.h"
#include "survival/survival_hooks.h"

#include "core/engine_systems.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <array>

namespace {

// One line of the cooking menu: the label is shown, the action comes back as codeName in
// OnActionChoosed(), and raw is the item then taken from the backpack.
struct CookChoice {
  const char* label;
  const char* action;
  ItemType raw;
};
// The order is that of the menu. The action names must differ, because OnActionChoosed() starts
// cooking for every entry that matches.
constexpr std::array<CookChoice, 3> kChoices = {{{"Cook potato", "potato", ItemType::Potato},
                                                 {"Cook cod fish", "cod", ItemType::Fish2},
                                                 {"Cook tench fish", "tench", ItemType::Fish}}};

}  // namespace

void Cooker::describe(eng::TypeBuilder<Cooker>& b) {
  b.field("timeLeft", &Cooker::timeLeft);
}

// Returning other types unchanged matters for food that is already cooked: mapping Fish_Cooked
// again still gives Fish_Cooked.
ItemType Cooker::cookedTypeOf(ItemType raw) {
  switch (raw) {
    case ItemType::Potato: return ItemType::Potato_Cooked;
    case ItemType::Fish: return ItemType::Fish_Cooked;
    case ItemType::Fish2: return ItemType::Fish2_Cooked;
    default: return raw;
  }
}

std::string Cooker::rawFoodName(ItemType raw) {
  switch (raw) {
    case ItemType::Fish2: return "cod fish";
    case ItemType::Fish: return "tench fish";
    case ItemType::Potato: return "potato";
    default: return itemTypeName(raw);
  }
}

// Every state but Ready opens the menu, and a choice that arrives during cooking is dropped by
// tryStartCooking().
void Cooker::OnLocalPlayerInteraction() {
  if (state != CookerState::Ready) {
    if (UI_ActionChooser* chooser = UI_ActionChooser::singleton.get()) {
      std::vector<UIActionDef> actions;
      for (const CookChoice& c : kChoices) actions.emplace_back(c.label, c.action);
      chooser->ShowActions(actions, this);
    }
    return;
  }
  eng::Object* shown = cookingObj.get();
  ItemPickup* food = shown ? shown->getComponent<ItemPickup>() : nullptr;
  if (!food) return;
  // Food the backpack has no room for stays on the cooker.
  if (!takeIntoInventory(*food)) return;
  cookingObj = nullptr;
  state = CookerState::Empty;
  // The hook may be unset; then the pickup changes only this cooker.
  if (const auto& notice = survivalHooks().takenFoodFromCooker) notice(constructionNetId(object()));
}

void Cooker::OnActionChoosed(int, const std::string& codeName, const std::string&) {
  for (const CookChoice& c : kChoices)
    if (codeName == c.action) tryStartCooking(c.raw);
  if (UI_ActionChooser* chooser = UI_ActionChooser::singleton.get()) chooser->HideActions();
}

// The busy check comes before takeFunds(), so a running cooker costs the player nothing. A missing
// inventory gets the same refusal as missing food.
void Cooker::tryStartCooking(ItemType type) {
  if (state == CookerState::Cooking) return;
  System_Inventory* inventory = System_Inventory::singleton;
  if (inventory && inventory->takeFunds(type, 1)) {
    startCooking(type, true);
    System_UINotification::SafeShow("Cooking started! Now wait a bit...");
  } else {
    System_UINotification::SafeShow("Can't start cooking because you don't have " + rawFoodName(type) + "!");
  }
}

// Shared by the local player and the server's event. The flag keeps a start that came from the
// server from being reported back through the hook.
void Cooker::startCooking(ItemType type, bool bStartedByLocalPlayer) {
  state = CookerState::Cooking;
  cookingType = type;
  timeLeft = stationCycleSeconds(kCookingSeconds);
  showCookingObject();
  eng::logInfo("Cooker {}: cooking {}", constructionNetId(object()), itemTypeName(type));
  if (bStartedByLocalPlayer)
    if (const auto& notice = survivalHooks().startedCooker) notice(constructionNetId(object()), type);
}

void Cooker::showCookingObject() { showItem(cookingType, true); }
void Cooker::showCookedObject() { showItem(cookedTypeOf(cookingType), false); }

// Nothing goes into the backpack here, unlike in OnLocalPlayerInteraction(); the food only
// disappears from the cooker.
void Cooker::onFoodTakenFromCooker() {
  state = CookerState::Empty;
  destroyShownItem();
}

// The fire is switched off only when first found. A load that has already lit it through
// readFrom() is therefore not undone when onStart() calls this again.
void Cooker::findFire() {
  if (fire) return;
  if (eng::Object* f = object()->findChild("Fire")) {
    fire = f;
    f->setActive(false);
  }
}

void Cooker::setFire(bool on) {
  findFire();
  if (eng::Object* f = fire.get()) f->setActive(on);
}

void Cooker::destroyShownItem() {
  if (eng::Object* o = cookingObj.get()) object()->engine().destroy(o);
  cookingObj = nullptr;
}

// The flame is set first, so it is right even when no pickup exists for the type. The old item
// goes before the new one is made, so at most one lies on the cooker.
void Cooker::showItem(ItemType shown, bool fireOn) {
  setFire(fireOn);
  destroyShownItem();
  ItemManager* items = ItemManager::Singleton;
  if (!items || !items->findPickupForItemType(shown)) return;
  ItemPickup* copy = items->instantiateItemPickup(shown);
  if (!copy) return;
  copy->setEnabled(false);  // not taken by touch
  eng::Object* o = copy->object();
  o->setParent(object());
  o->setActive(true);
  const bool potato = cookingType == ItemType::Potato;
  o->setRotation(potato ? eng::quatFromEuler({90, 0, 0}) : glm::quat(1, 0, 0, 0));
  // Set after the parent, as a world position: 0.8 straight up from the cooker.
  o->setPosition(object()->position() + glm::vec3(0, 0.8f, 0));
  // Doubles the pickup's own scale, keeping its proportions; each call works on a new copy, so the
  // factor does not build up.
  o->setLocalScale(o->localScale() * 2.0f);
  cookingObj = o;
}

void Cooker::netEventStartCooker(ItemType cookingItemType) { startCooking(cookingItemType, false); }

void Cooker::netEventCookerReadey(ItemType cookedItemType) {
  state = CookerState::Ready;
  // This may already be the cooked type; showCookedObject() maps it once more, which leaves a
  // cooked type as it is.
  cookingType = cookedItemType;
  showCookedObject();
}

void Cooker::netEventFoodTakenFromCooker() { onFoodTakenFromCooker(); }

// Three values in a fixed order, state, type and time, which readFrom() must read in the same
// order.
void Cooker::writeTo(SaveWriter& writer) const {
  writer.writeI32(static_cast<int32_t>(state));
  writer.writeI32(static_cast<int32_t>(cookingType));
  writer.writeF32(timeLeft);
}

bool Cooker::readFrom(SaveReader& reader, int version) {
  findFire();
  const int32_t storedState = reader.readI32();
  const int32_t storedType = reader.readI32();
  const float storedTime = reader.readF32();
  // All three values are read before any is stored, so a short record leaves state, food and timer
  // as they were.
  if (!reader.ok()) {
    eng::logError("Cooker: the station record is broken: {}", reader.error());
    return false;
  }
  ItemType type = ItemType::None;
  // Records up to version 2 hold old item numbers and go through the conversion table; later ones
  // are used directly if valid. A number that fits neither way ends as None.
  if (version <= 2) {
    type = OldRaftItemTypeConvert::oldToNew(storedType).value_or(ItemType::None);
  } else if (isValidItemType(storedType)) {
    type = static_cast<ItemType>(storedType);
  }
  if (type == ItemType::None && storedType != 0)
    eng::logWarning("Cooker: unknown food {} in the save; the cooker is empty", storedType);
  state = storedState >= 0 && storedState <= 2 ? static_cast<CookerState>(storedState) : CookerState::Empty;
  // Nothing can cook without a food: a stored state of 1 with type 0 becomes Empty.
  if (type == ItemType::None) state = CookerState::Empty;
  cookingType = type;
  timeLeft = clampIntoCycle(storedTime, stationCycleSeconds(kCookingSeconds));
  // The state is restored directly instead of through startCooking(), which would restart the
  // timer.
  if (state == CookerState::Ready) showCookedObject();
  else if (state == CookerState::Cooking) showCookingObject();
  else destroyShownItem();
  return true;
}

void Cooker::onStart() {
  findFire();
  registered_ = registerInteractable(this);
}

void Cooker::update() {
  if (state != CookerState::Cooking) return;
  timeLeft -= object()->engine().time().deltaTime;
  // With 0.01 s left and a frame of 0.016 s the timer falls to -0.006 and the food is ready in
  // that frame. cookingType stays raw; the cooked type is worked out when it is shown.
  if (timeLeft < 0) {
    state = CookerState::Ready;
    showCookedObject();
    eng::logInfo("Cooker {}: {} is cooked", constructionNetId(object()), itemTypeName(cookedTypeOf(cookingType)));
  }
}

void Cooker::onDestroy() {
  // Passes on the result kept from onStart(), which is still false if the cooker never started.
  unregisterInteractable(this, registered_);
  destroyShownItem();
}
