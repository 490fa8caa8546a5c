/*
 * Keeps a box's stacks of items and moves them between the box and the player's inventory. Offline
 * a trade is checked in full, applied to both sides and then shown in the trade window; in a
 * network game it goes out through a hook, and setContents later replaces the stacks with what the
 * server reports. For weapons a stack's count means loaded shots, so a count of 0 is valid there
 * and the weapon moves as one stack. Started boxes are kept in a shared list for lookup by id, and
 * each must leave it when destroyed.
 */
#include "survival/box_of_items.h"

#include "core/core.h"
#include "core/running_game.h"
#include "survival/counts.h"
#include "survival/item_table.h"
#include "survival/old_item_ids.h"
#include "survival/save_stream.h"
#include "survival/survival_hooks.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace {

bool isWeaponClass(ItemType t) {
  // A type without an entry in the item table counts as no weapon, so its stacks follow the
  // ordinary counting rules.
  const ItemInfo* info = System_Items::GetItemInfo(t);
  return info && (info->Class == ItemClass::Gun || info->Class == ItemClass::MeleeWeapon);
}

SlotRef makeStack(ItemType t, int count) {
  auto s = std::make_shared<InventorySlot>();
  s->type = t;
  s->count = count;
  return s;
}

// One random stack: the item and its count (for a weapon, the shots in it).
struct Supply {
  ItemType type;
  // The count is step times a random whole number from lo to hi: 5, 14, 10 gives 50 to 140 rounds
  // in tens.
  int lo, hi, step;
};
using T = ItemType;
// Each row is equally likely, so an item listed twice comes up twice as often: 9 mm ammo has 2
// chances in 17. The row count is repeated as the range 0 to 16 in setupRandomContents, so change
// both together.
constexpr Supply kSupplies[17] = {
    {T::Ammo_9mm, 5, 14, 10},        {T::FirstAidKit, 1, 2, 1}, {T::Bandage, 1, 4, 1},
    {T::WP_Bazooka, 1, 1, 1},        {T::Ammo_Rocket, 2, 14, 1}, {T::WP_Ak47, 13, 27, 1},
    {T::Pills, 1, 4, 1},             {T::Ammo_9mm, 5, 14, 10},  {T::ColaDrink, 1, 3, 1},
    {T::Adrenaline, 1, 3, 1},        {T::BottleOfWater, 1, 3, 1}, {T::WP_Revolver, 5, 7, 1},
    {T::WP_Makarov, 5, 7, 1},        {T::WP_Ak47, 5, 29, 1},    {T::WP_G36, 5, 29, 1},
    {T::WP_HeavyMachineGun, 5, 29, 1}, {T::EnergyDrink, 1, 4, 1},
};

}  // namespace

void BoxOfItems::describe(eng::TypeBuilder<BoxOfItems>& b) {
  b.field("netBoxID", &BoxOfItems::netBoxID)
      .field("cameFromAirDrop", &BoxOfItems::cameFromAirDrop)
      .field("bSetRandomContentsOnStart", &BoxOfItems::bSetRandomContentsOnStart)
      .field("maxItemsPerSlot", &BoxOfItems::maxItemsPerSlot)
      .field("maxSize", &BoxOfItems::maxSize)
      .field("boxUITitle", &BoxOfItems::boxUITitle)
      .field("totalTimeOfExistence", &BoxOfItems::totalTimeOfExistence);
}

BoxOfItems::BoxOfItems(const BoxOfItems& other)
    : eng::Component(other),
      IUITrader(other),
      netBoxID(other.netBoxID),
      cameFromAirDrop(other.cameFromAirDrop),
      bSetRandomContentsOnStart(other.bSetRandomContentsOnStart),
      maxItemsPerSlot(other.maxItemsPerSlot),
      maxSize(other.maxSize),
      boxUITitle(other.boxUITitle),
      totalTimeOfExistence(other.totalTimeOfExistence) {
  // Each stack is copied into a slot of its own. Copying the pointers would make both boxes share
  // their stacks, and taking from one would drain the other.
  for (const SlotRef& s : other.items) items.push_back(std::make_shared<InventorySlot>(*s));
}

// --- trading -------------------------------------------------------------------------

bool BoxOfItems::tryTakeItem(const SlotRef& slot, ItemType t, int ccount) {
  // For a weapon the requested count is ignored and the shots in the chosen slot are used: a
  // revolver holding 5 moves with amount 5.
  const int amount = isWeaponClass(t) ? (slot ? slot->count : 0) : ccount;
  Core::DebugLog("Try take item " + itemTypeName(t) + " ccount " + std::to_string(amount));
  if (amount < 0 || (amount == 0 && !isWeaponClass(t))) return false;
  if (calculateTotalItemCount(t) < amount) return false;
  // Only a request goes out; nothing has moved yet, hence the false.
  if (RunningGame::isNetworkGame()) {
    if (const auto& send = survivalHooks().tryTakeItemFromChest) send(*this, t, amount);
    return false;
  }
  System_Inventory* inventory = System_Inventory::singleton;
  // Asked before the box is touched, so a full inventory leaves both sides as they were.
  if (!inventory || !inventory->hasRoomFor(t, amount)) {
    eng::logInfo("Box {}: {} {} stay in the box (no place in the inventory)", netBoxID, amount, itemTypeName(t));
    return false;
  }
  // A weapon leaves as the stack chosen, its loaded shots (none, too) with it.
  const auto chosen = std::find(items.begin(), items.end(), slot);
  if (isWeaponClass(t) && chosen != items.end() && (*chosen)->type == t) {
    (*chosen)->type = ItemType::None;
  } else {
    // Takes from the last stack backwards, so the front stacks stay full: 60 out of 50, 50 and 20
    // empties the last and leaves 50 and 10. The total was checked above, so the loop finds
    // enough.
    int missing = amount;
    for (auto it = items.rbegin(); it != items.rend() && missing > 0; ++it) {
      InventorySlot& s = **it;
      if (s.type != t) continue;
      const int take = std::min(missing, s.count);
      s.count -= take;
      missing -= take;
      if (s.count == 0) s.type = ItemType::None;
    }
  }
  // Emptied stacks are only marked in the steps above and erased here, because erasing inside the
  // loop would upset its iterators.
  removeEmptySlots();
  inventory->addItem(t, amount, false, false);
  refreshTradeWindow();
  return true;
}

bool BoxOfItems::tryAddItem(const SlotRef& srcSlot, ItemType t, int ccount) {
  System_Inventory* inventory = System_Inventory::singleton;
  if (!inventory || !srcSlot) return false;
  // A weapon goes in as a whole stack with its shots; ccount plays no part.
  if (isWeaponClass(t)) {
    // Only a weapon the player really holds in that slot goes in.
    if (!inventory->hasItemAnyCount(t) || inventory->getSlotId(srcSlot) < 0 || srcSlot->type != t) return false;
    if (RunningGame::isNetworkGame()) {
      if (const auto& send = survivalHooks().tryAddItemToChest) send(*this, srcSlot->type, srcSlot->count);
    } else {
      if (static_cast<int>(items.size()) >= maxSize) return false;
      items.push_back(makeStack(srcSlot->type, srcSlot->count));
    }
    // Comes last, since the type and count are read from this slot until then.
    inventory->removeSlot(srcSlot);
    refreshTradeWindow();
    return true;
  }
  // All conditions are tested before the first change, so an addition goes in whole or not at all.
  if (ccount <= 0 || !inventory->hasItem(t, ccount) || calculateAvailablePlaceFor(t) < ccount) return false;
  // The items leave the inventory at once, but the box itself isn't changed here, so the result is
  // false.
  if (RunningGame::isNetworkGame()) {
    inventory->takeFunds(t, ccount);
    if (const auto& send = survivalHooks().tryAddItemToChest) send(*this, t, ccount);
    return false;
  }
  int left = ccount;
  while (left > 0) {
    const SlotRef stack = registerSlot(t);
    if (!stack) return false;  // cannot happen: the room was counted above
    // Tops up one stack per round. With a limit of 100 and a stack of 80, adding 50 puts 20 there
    // and 30 in a new stack.
    const int put = std::min(left, maxItemsPerSlot - stack->count);
    stack->count += put;
    left -= put;
  }
  inventory->takeFunds(t, ccount);
  refreshTradeWindow();
  return true;
}

// Starts a new stack on every call, even if one of this type has room; registerSlot is the method
// that reuses stacks.
void BoxOfItems::addItem(ItemType t, int cnt) { items.push_back(makeStack(t, cnt)); }

SlotRef BoxOfItems::registerSlot(ItemType t) {
  for (const SlotRef& s : items)
    if (s->type == t && s->count < maxItemsPerSlot) return s;
  if (static_cast<int>(items.size()) >= maxSize) return nullptr;
  // The new stack starts at 0 and the caller must fill it, or removeEmptySlots will drop it unless
  // it is a weapon.
  items.push_back(makeStack(t, 0));
  return items.back();
}

int BoxOfItems::calculateAvailablePlaceFor(ItemType t) const {
  // Free slots count as whole stacks, then the room left in stacks of this type is added. With 10
  // slots, 3 in use, a limit of 100 and one matching stack of 80, that makes 700 + 20 = 720. The
  // sum is 64-bit, so large limits can't overflow it.
  int64_t place = static_cast<int64_t>(maxItemsPerSlot) * (maxSize - static_cast<int64_t>(items.size()));
  for (const SlotRef& s : items)
    if (s->type == t) place += maxItemsPerSlot - s->count;
  return saturateToInt(place);
}

int BoxOfItems::calculateTotalItemCount(ItemType t) const {
  int64_t sum = 0;
  for (const SlotRef& s : items)
    if (s->type == t) sum += s->count;
  return saturateToInt(sum);
}

void BoxOfItems::removeEmptySlots() {
  // A gun with an empty clip is a stack of no shots, not an empty stack.
  std::erase_if(items, [](const SlotRef& s) {
    return s->type == ItemType::None || (s->count == 0 && !isWeaponClass(s->type));
  });
}

void BoxOfItems::setContents(std::vector<InventorySlot> contents) {
  // The old slots are dropped, not updated. A SlotRef the trade window still holds no longer
  // matches a stack here, so the window has to be refreshed afterwards.
  items.clear();
  for (const InventorySlot& s : contents) {
    if (!isValidItemType(static_cast<int>(s.type)) || s.count < 0) {
      eng::logWarning("Box {}: a stack of {} items of type {} from the server is refused", netBoxID, s.count,
                      static_cast<int>(s.type));
      // One bad stack is left out and the rest are still taken.
      continue;
    }
    items.push_back(std::make_shared<InventorySlot>(InventorySlot{s.count, s.type, SlotType::Any}));
  }
  refreshTradeWindow();
}

BoxOfItems* BoxOfItems::findBoxForID(int netBoxIndex) {
  // Finds only boxes that have started and aren't destroyed yet; the first match wins, and null
  // means there is none.
  for (BoxOfItems* b : boxes)
    if (b->netBoxID == netBoxIndex) return b;
  return nullptr;
}

void BoxOfItems::setupRandomContents() {
  eng::Random& r = eng::random();
  // An arena box gets 4 to 7 stacks, others 2 to 4. Draws are independent, so an item can appear
  // in several stacks.
  const int stacks = RunningGame::aiGameMode == AIGameMode::Arena ? r.rangeIntInclusive(4, 7) : r.rangeIntInclusive(2, 4);
  for (int i = 0; i < stacks; ++i) {
    const Supply& s = kSupplies[r.rangeIntInclusive(0, 16)];
    addItem(s.type, s.step * r.rangeIntInclusive(s.lo, s.hi));
  }
}

void BoxOfItems::refreshTradeWindow() {
  if (const auto& update = survivalHooks().updateTraderItems) update();
}

// --- the box record ----------------------------------------------------------------------

void BoxOfItems::writeTo(SaveWriter& writer) const {
  // The layout is a count, then type and count for each stack: 3 stacks take 4 + 3 * 8 = 28 bytes.
  // readRecord must follow the same order.
  writer.writeI32(static_cast<int32_t>(items.size()));
  for (const SlotRef& s : items) {
    writer.writeI32(static_cast<int32_t>(s->type));
    writer.writeI32(s->count);
  }
}

bool BoxOfItems::readRecord(SaveReader& reader, int version, std::vector<InventorySlot>& out) {
  // Two 32-bit numbers per stack; keep it equal to what writeTo writes for one.
  constexpr size_t kStackBytes = 8;
  const int32_t n = reader.readCount(kStackBytes);
  for (int32_t i = 0; i < n && reader.ok(); ++i) {
    const int32_t stored = reader.readI32();
    const int32_t count = reader.readI32();
    if (!reader.ok()) break;
    ItemType type = ItemType::None;
    // Records up to version 2 hold the old item numbers, which are converted; later ones store the
    // ItemType value itself.
    if (version <= 2) {
      const std::optional<ItemType> converted = OldRaftItemTypeConvert::oldToNew(stored);
      if (!converted) {
        reader.fail(fmt::format("box stack {}: old item number {} outside 0..35", i, stored));
        break;
      }
      type = *converted;
    } else if (isValidItemType(stored)) {
      type = static_cast<ItemType>(stored);
    } else {
      reader.fail(fmt::format("box stack {}: item type {} outside 0..{}", i, stored, kItemTypeCount - 1));
      break;
    }
    if (count < 0) {
      reader.fail(fmt::format("box stack {}: negative count {}", i, count));
      break;
    }
    if (type == ItemType::None) {
      eng::logWarning("chest::readFrom: someone tried to instance the ItemType.None");
      // An empty stack is no error: its 8 bytes are already read, so the next stack starts at the
      // right place.
      continue;
    }
    const auto& costOf = survivalHooks().constructionCost;
    // A stored item that has a construction cost is replaced by its materials: with a cost of 4
    // and 2 of two types, a stack of 3 becomes 12 and 6. The product is 64-bit before it is
    // brought back to int. Without the hook the item stays as it is.
    if (const std::optional<ConstructionCost> cost = costOf ? costOf(type) : std::nullopt) {
      for (size_t k = 0; k < cost->reqTypes.size() && k < cost->reqCnts.size(); ++k)
        out.push_back({saturateToInt(static_cast<int64_t>(cost->reqCnts[k]) * count), cost->reqTypes[k], SlotType::Any});
      continue;
    }
    out.push_back({count, type, SlotType::Any});
  }
  return reader.ok();
}

bool BoxOfItems::readFrom(SaveReader& reader, int version) {
  // Parsed into a separate list first, so a broken record leaves the box unchanged. A good one is
  // added to what the box already holds.
  std::vector<InventorySlot> stacks;
  if (!readRecord(reader, version, stacks)) {
    eng::logError("chest::readFrom: the box record is broken: {}", reader.error());
    return false;
  }
  for (const InventorySlot& s : stacks) items.push_back(std::make_shared<InventorySlot>(s));
  return true;
}

// --- as an interactable ------------------------------------------------------------------

glm::vec3 BoxOfItems::GetInteractionablePosition() const {
  // The renderer is looked up in onStart; until then, or for a box without a mesh, a point 0.8
  // above its origin is used.
  if (const eng::MeshRenderer* r = mr.get()) return r->worldBounds().center;
  return object()->position() + glm::vec3(0, 0.8f, 0);
}

bool BoxOfItems::GetState() const {
  return !localPlayerIsZombie();
}

void BoxOfItems::OnLocalPlayerInteraction() {
  // Remembered before the hooks run, so they can already find this box as the open one.
  lastOpenBox = this;
  if (const auto& opened = survivalHooks().onBoxOpened) opened(*this);
  if (const auto& show = survivalHooks().showTrading) show(*this);
}

// --- life ------------------------------------------------------------------------------

void BoxOfItems::onStart() {
  boxes.push_back(this);
  registered_ = registerInteractable(this);
  mr = object()->getComponentInChildren<eng::MeshRenderer>(true);
  // In a network game nothing is rolled, since each machine would get different contents.
  if (!RunningGame::isNetworkGame() && bSetRandomContentsOnStart) setupRandomContents();
  // An obstacle already on the object is kept with its own shape. A new one takes the collider's
  // box, or the mesh bounds if there is no collider.
  if (!object()->getComponent<eng::NavMeshObstacle>()) {
    auto* obstacle = object()->addComponent<eng::NavMeshObstacle>();
    if (const auto* box = object()->getComponent<eng::BoxCollider>())
      obstacle->setBox(box->center(), box->size());
    else if (const eng::MeshRenderer* r = mr.get())
      obstacle->setBox(object()->inverseTransformPoint(r->worldBounds().center), r->worldBounds().size());
    obstacle->setCarving(true);
  }
}

void BoxOfItems::update() {
  // Only air-dropped boxes age. One is removed when it is both old enough and far from the player,
  // so it doesn't vanish in front of them.
  if (!cameFromAirDrop) return;
  totalTimeOfExistence += object()->engine().time().deltaTime;
  if (totalTimeOfExistence <= kSupplyLifetime) return;
  const std::optional<glm::vec3> player = localPlayerPosition();
  // With no player position the distance is unknown, so the box stays and is tested again on the
  // next update.
  if (!player) return;
  const glm::vec3 d = object()->position() - *player;
  // Compares squared distances, which saves the square root on each update.
  if (glm::dot(d, d) <= kSupplyRemoveDistance * kSupplyRemoveDistance) return;
  eng::logInfo("Supply box {} removed: {} s old and the player {} m away", netBoxID,
               static_cast<int>(totalTimeOfExistence), static_cast<int>(glm::length(d)));
  object()->engine().destroy(object());
}

void BoxOfItems::onDestroy() {
  // The list holds plain pointers, so a box left in it would be handed out by findBoxForID after
  // its end.
  std::erase(boxes, this);
  unregisterInteractable(this, registered_);
  if (lastOpenBox == this) lastOpenBox.reset();
}
