// The inventory's queries and changes. An add that overflows one slot goes
// on into further slots; their listeners hear of the last slot first, as
// when each further slot was its own add inside the first one.
#include "survival/inventory.h"

#include "core/engine_systems.h"
#include "core/scene_play.h"
#include "survival/counts.h"
#include "survival/item_table.h"
#include "survival/survival_hooks.h"

#include "engine/log.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

bool isWeaponPlace(SlotType t) {
  return t == SlotType::Weapon1 || t == SlotType::Weapon2 || t == SlotType::Weapon3 || t == SlotType::Weapon4;
}

// The weapon table is reached through a hook that may be unset. Then no type counts as a weapon
// here, and an empty slot stays only if it sits in a weapon place.
bool inWeaponTable(ItemType t) {
  const auto& isWeapon = survivalHooks().isWeapon;
  return isWeapon && isWeapon(t);
}

// An empty slot stays while it holds a weapon of the table or sits in a weapon place.
bool keptWhenEmpty(const InventorySlot& s) { return isWeaponPlace(s.slotType) || inWeaponTable(s.type); }

// equipInventorySlot tries the places in this order and stops at the first that accepts, so guns
// fill Weapon1 to Weapon3 before Weapon4. Fists accepts no class, so its entry is passed over.
constexpr std::array<SlotType, 9> kEquipOrder = {SlotType::Head,     SlotType::Chest,     SlotType::Weapon1,
                                                 SlotType::Weapon2,  SlotType::Weapon3,   SlotType::Throwable,
                                                 SlotType::Consumable, SlotType::Fists,   SlotType::Weapon4};

}  // namespace

// --- queries ------------------------------------------------------------------------

int System_Inventory::getMaxSlotsForSlotType(SlotType type) {
  // The default of 1 makes each equipment place single: hasSlotTypeSpaceForSlotCount turns a
  // second slot away while the first is there.
  switch (type) {
    case SlotType::Any: return 100000;
    case SlotType::Backpack: return isAnyRaftGameStyle() ? 140 : 64;
    default: return 1;
  }
}

// Equipping, unequipping and swapping all ask this one rule. There is no default case, so a value
// outside the listed kinds falls through to the final false.
bool System_Inventory::canInventorySlotTypeContainItemOfClass(SlotType slot, ItemClass clas) {
  switch (slot) {
    case SlotType::Any:
    case SlotType::Backpack: return true;
    case SlotType::Head: return clas == ItemClass::Helmet;
    case SlotType::Chest: return clas == ItemClass::Vest;
    case SlotType::Weapon1:
    case SlotType::Weapon2:
    case SlotType::Weapon3:
    case SlotType::Weapon4: return clas == ItemClass::Gun || clas == ItemClass::MeleeWeapon || clas == ItemClass::Bomb;
    case SlotType::Throwable: return clas == ItemClass::Throwable;
    case SlotType::Consumable: return clas == ItemClass::Consumable;
    case SlotType::Fists: return false;
  }
  return false;
}

// This is wider than what the places accept: ItemClass::Any passes here but fits no equipment
// place, so equipping it ends in the "no place" branch.
bool System_Inventory::isItemEquipable(ItemClass clas) { return clas != ItemClass::Standard && clas != ItemClass::Ammo; }

bool System_Inventory::isItemUsable(ItemClass clas) { return clas == ItemClass::Any || clas == ItemClass::Consumable; }

int System_Inventory::getInventorySlotCountWithSlotType(SlotType t) const {
  int n = 0;
  for (const SlotRef& s : slots) n += s->slotType == t ? 1 : 0;
  return n;
}

bool System_Inventory::hasSlotTypeSpaceForSlotCount(SlotType type, int count) const {
  // The sum is 64-bit so that a huge count cannot wrap round. With a limit of 64, 63 used slots
  // take one more (64 <= 64) and 64 used slots do not.
  return static_cast<int64_t>(getInventorySlotCountWithSlotType(type)) + count <= getMaxSlotsForSlotType(type);
}

SlotRef System_Inventory::getInventorySlotOfSlotType(SlotType t) const {
  for (const SlotRef& s : slots)
    if (s->slotType == t) return s;
  return nullptr;
}

std::vector<SlotRef> System_Inventory::getAllInventorySlotsOfSlotType(SlotType t) const {
  std::vector<SlotRef> out;
  for (const SlotRef& s : slots)
    if (s->slotType == t) out.push_back(s);
  return out;
}

int System_Inventory::getItemCount(ItemType t) const {
  int64_t sum = 0;
  for (const SlotRef& s : slots)
    if (s->type == t) sum += s->count;
  return saturateToInt(sum);
}

// Not the same as a count above zero: an empty weapon kept in its slot answers true here while
// getItemCount gives 0.
bool System_Inventory::hasItemAnyCount(ItemType t) const {
  return std::any_of(slots.begin(), slots.end(), [t](const SlotRef& s) { return s->type == t; });
}

bool System_Inventory::canBuy(std::span<const ItemType> reqTypes, std::span<const int> reqCnts) const {
  // The loop below indexes both lists by the same i, so lists of unequal length are refused before
  // it.
  if (reqTypes.size() != reqCnts.size()) {
    eng::logError("System_Inventory::canBuy: {} item types but {} counts", reqTypes.size(), reqCnts.size());
    return false;
  }
  for (size_t i = 0; i < reqTypes.size(); ++i)
    if (getItemCount(reqTypes[i]) < reqCnts[i]) return false;
  return true;
}

SlotRef System_Inventory::findSlotWithSlotType(ItemType t, SlotType preferedSlotType) const {
  for (const SlotRef& s : slots)
    if (s->type == t && s->slotType == preferedSlotType) return s;
  return nullptr;
}

// Finds a slot of any kind, equipped ones included, that takes all of cnt at once; a partly
// fitting slot is passed over. With maxStack 20, slots of 15 and 8 and cnt 10, the first fails
// (25) and the second is returned (18).
SlotRef System_Inventory::findFirstSlotThatHasRequiredSpace(ItemType t, int cnt) const {
  const ItemInfo* info = System_Items::GetItemInfo(t);
  if (!info) return nullptr;
  for (const SlotRef& s : slots)
    if (s->type == t && static_cast<int64_t>(s->count) + cnt <= info->maxStack) return s;
  return nullptr;
}

SlotRef System_Inventory::findFirstSlotWithSlotTypeThatHasRequiredSpace(ItemType t, int cnt,
                                                                       SlotType preferedSlotType) const {
  const ItemInfo* info = System_Items::GetItemInfo(t);
  if (!info) return nullptr;
  for (const SlotRef& s : slots)
    if (s->type == t && s->slotType == preferedSlotType && static_cast<int64_t>(s->count) + cnt <= info->maxStack)
      return s;
  return nullptr;
}

// The index holds only until the next change, since equipping moves a slot to the list end and
// emptied slots are erased.
int System_Inventory::getSlotId(const SlotRef& slot) const {
  const auto it = std::find(slots.begin(), slots.end(), slot);
  return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

// Counts from 1, up to and including the slot itself. For Backpack, Head, Backpack, the third slot
// asked as Backpack gives 2. A slot of another kind gets the number of required ones before it,
// and one not in the list gives -1.
int System_Inventory::getSlotInSlotTypeId(const SlotRef& slot, SlotType requiredSlotType) const {
  int n = 0;
  for (const SlotRef& s : slots) {
    if (s->slotType == requiredSlotType) ++n;
    if (s == slot) return n;
  }
  return -1;
}

// Only counts and types change hands. Both slots keep their kind and list position, so whoever
// holds a SlotRef sees the other item in it afterwards. Without withExecute this is a pure query.
bool System_Inventory::canSwapInventorySlots(const SlotRef& first, const SlotRef& second, bool withExecute) {
  if (!first || !second || first == second || first->type == ItemType::None) return false;
  const ItemInfo* a = System_Items::GetItemInfo(first->type);
  const ItemInfo* b = System_Items::GetItemInfo(second->type);
  if (!a || !b) return false;
  // Both directions must fit: a helmet in Head cannot change with a Standard item in the backpack,
  // because that item may not go into Head.
  const bool fits = canInventorySlotTypeContainItemOfClass(second->slotType, a->Class) &&
                    canInventorySlotTypeContainItemOfClass(first->slotType, b->Class);
  if (!fits || !withExecute) return fits;
  std::swap(first->count, second->count);
  std::swap(first->type, second->type);
  onInventoryModified();
  return true;
}

bool System_Inventory::canInventorySlotChangeSlotTypeTo(const SlotRef& slot, SlotType newSlotType, bool withExecute) {
  if (!slot || slot->type == ItemType::None) return false;
  const ItemInfo* info = System_Items::GetItemInfo(slot->type);
  if (!info || !canInventorySlotTypeContainItemOfClass(newSlotType, info->Class)) return false;
  // The limit is checked before the slot changes kind, so it counts the slots already there and
  // asks for one more. Moving to the kind the slot already has is refused.
  if (newSlotType == slot->slotType || !hasSlotTypeSpaceForSlotCount(newSlotType, 1)) return false;
  if (withExecute) {
    slot->slotType = newSlotType;
    // Searches take the first match, so a moved slot comes after the slots that were already of
    // its new kind.
    moveInventorySlotToListEnd(slot);
    onInventoryModified();
  }
  return true;
}

// Plays addItem through on copied counts and changes nothing. It has to follow the same steps as
// takeFunds, removeEmptySlots and addStackable; a change to one of those needs the same change
// here.
bool System_Inventory::hasRoomFor(ItemType t, int cnt, std::span<const ItemType> takeTypes,
                                  std::span<const int> takeCnts) const {
  if (t == ItemType::None || cnt < 0) return false;
  const ItemInfo* info = System_Items::GetItemInfo(t);
  if (!info) return t == ItemType::Barrel || t == ItemType::FloatingWoodenBox;  // loot is added all the same
  if (t == ItemType::GoldBar) return true;
  // The counts once the cost is taken, and which slots that empties.
  std::vector<int64_t> counts;
  counts.reserve(slots.size());
  for (const SlotRef& s : slots) counts.push_back(s->count);
  for (size_t i = 0; i < takeTypes.size() && i < takeCnts.size(); ++i) {
    int64_t missing = takeCnts[i];
    // Takes from the front of the list as takeFunds does, so the same slots run empty. A cost of
    // 10 against stacks of 4 and 8 leaves 0 and 2, and the first slot's place becomes free.
    for (size_t k = 0; k < slots.size() && missing > 0; ++k) {
      if (slots[k]->type != takeTypes[i]) continue;
      const int64_t take = std::min(missing, counts[k]);
      counts[k] -= take;
      missing -= take;
    }
  }
  int backpack = 0;
  std::vector<int64_t> stacks;  // counts of the type's slots that stay
  for (size_t k = 0; k < slots.size(); ++k) {
    // The same test as removeEmptySlots: a slot the cost has emptied no longer uses up a backpack
    // place, unless it is one that stays.
    if (counts[k] == 0 && !keptWhenEmpty(*slots[k])) continue;
    backpack += slots[k]->slotType == SlotType::Backpack ? 1 : 0;
    if (slots[k]->type == t) stacks.push_back(counts[k]);
  }
  const int limit = getMaxSlotsForSlotType(SlotType::Backpack);
  // A non-stackable item takes one new slot whatever cnt is, because add stores cnt as that slot's
  // count.
  if (info->isNonStackable) return backpack + 1 <= limit;
  if (cnt == 0) return false;
  int64_t left = cnt;
  // With maxStack 20, a stack of 8 and cnt 50, two new slots take 20 each and the last 10 join the
  // 8 (18). Had the stack been 15, the 10 would need a third new slot. Each pass uses a backpack
  // place, so the loop ends at the limit at the latest.
  while (left > 0) {
    const bool fits = std::any_of(stacks.begin(), stacks.end(),
                                  [&](int64_t c) { return c + left <= info->maxStack; });
    if (fits) return true;
    if (backpack + 1 > limit) return false;
    ++backpack;
    left -= std::min<int64_t>(left, info->maxStack);
    stacks.push_back(info->maxStack);
  }
  return true;
}

// --- adding --------------------------------------------------------------------------

bool System_Inventory::addItem(ItemType t, int cnt, bool doNotShowNotif, bool doNotTryAutoEquip) {
  return add(t, cnt, doNotShowNotif, doNotTryAutoEquip).placed;
}

int System_Inventory::addItemAndCountLeft(ItemType t, int cnt, bool doNotShowNotif, bool doNotTryAutoEquip) {
  return add(t, cnt, doNotShowNotif, doNotTryAutoEquip).left;
}

System_Inventory::AddOutcome System_Inventory::add(ItemType t, int cnt, bool /*doNotShowNotif*/,
                                                   bool doNotTryAutoEquip) {
  // A negative count reports 0 left over, so no caller gets a negative remainder.
  const AddOutcome refused{false, std::max(cnt, 0)};
  if (!isValidItemType(static_cast<int>(t))) {
    eng::logError("System_Inventory::addItem: item type {} is outside 0..{}; refused", static_cast<int>(t),
                  kItemTypeCount - 1);
    return refused;
  }
  if (t == ItemType::None) return refused;
  if (cnt < 0) {
    eng::logWarning("System_Inventory::addItem: a count of {} {} is refused", cnt, itemTypeName(t));
    return refused;
  }
  const ItemInfo* info = System_Items::GetItemInfo(t);
  // Zero is allowed for a non-stackable item, since a weapon may come with no shots loaded. A type
  // without an entry goes on, because loot and constructions are handled before the entry is
  // required.
  if (cnt == 0 && info && !info->isNonStackable) return refused;
  if (t == ItemType::GoldBar) {
    payGoldBar();
    return {false, 0};  // paid out, never stored
  }
  if (t == ItemType::Barrel || t == ItemType::FloatingWoodenBox) {
    addLoot(t);
    return {true, 0};
  }
  if (const auto& costOf = survivalHooks().constructionCost) {
    // The hook answers with no value for a type that is not a construction. Otherwise cnt
    // multiplies each part: 2 pieces costing 3 and 4 add 6 and 8. The product is 64-bit and then
    // capped, and the result is "placed" whatever the parts' own adds answer.
    if (const std::optional<ConstructionCost> cost = costOf(t)) {
      // Taken apart into its cost; what each part finds is its own add's business.
      for (size_t i = 0; i < cost->reqTypes.size() && i < cost->reqCnts.size(); ++i)
        addItem(cost->reqTypes[i], saturateToInt(static_cast<int64_t>(cnt) * cost->reqCnts[i]), false, false);
      return {true, 0};
    }
  }
  if (!info) {
    eng::logWarning("System_Inventory::AddItem: item {} has no item info!", itemTypeName(t));
    return refused;
  }
  if (!info->isNonStackable) {
    const int left = addStackable(t, cnt, *info, doNotTryAutoEquip);
    return {left == 0, left};
  }
  // The slot is created in the backpack and equipped from there, so a full backpack refuses the
  // item even while a fitting equipment place is free.
  if (!hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1)) {
    eng::logInfo("System_Inventory::addItem: no place for {} {} (backpack full)", itemTypeName(t), cnt);
    return refused;
  }
  const SlotRef slot = createSlot(t, SlotType::Backpack);
  slot->count = cnt;
  // Listeners hear of the new slot in the backpack first; equipping it then reports a second
  // change.
  onInventoryModified();
  if (!doNotTryAutoEquip) equipInventorySlot(slot, true);
  return {true, 0};
}

int System_Inventory::addStackable(ItemType t, int cnt, const ItemInfo& info, bool doNotTryAutoEquip) {
  // Holds its own references, because equipping reorders the slot list while the second loop is
  // still running.
  std::vector<SlotRef> filled;
  int left = cnt;
  while (left > 0) {
    // Asks for room for all that is left, so a slot found here ends the loop. Only new slots are
    // filled in part: 50 at maxStack 20 with no stack yet makes 20, 20 and 10.
    SlotRef slot = findFirstSlotThatHasRequiredSpace(t, left);
    if (!slot) {
      if (!hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1)) break;
      slot = createSlot(t, SlotType::Backpack);
    }
    const int put = std::min(left, std::max(0, info.maxStack - slot->count));
    if (put == 0) break;
    slot->count += put;
    left -= put;
    filled.push_back(slot);
  }
  // Each further slot was its own add inside the one before, so the last
  // slot is reported (and offered an equipment place) first; only the first
  // add follows the caller's wish about equipping.
  for (size_t i = filled.size(); i-- > 0;) {
    onInventoryModified();
    if (i > 0 || !doNotTryAutoEquip) equipInventorySlot(filled[i], true);
  }
  if (left > 0) eng::logInfo("System_Inventory::addItem: no place for {} {} (backpack full)", left, itemTypeName(t));
  return left;
}

// --- equipment -----------------------------------------------------------------------

void System_Inventory::equipInventorySlot(const SlotRef& slot, bool hideNotifs) {
  const ItemInfo* info = slot ? System_Items::GetItemInfo(slot->type) : nullptr;
  if (!info || !isItemEquipable(info->Class)) return;
  for (SlotType type : kEquipOrder) {
    // With withExecute set, the test also does the move, so OnInventoryModified has already been
    // sent when the equipped event follows.
    if (!canInventorySlotChangeSlotTypeTo(slot, type, true)) continue;
    Trigger_OnInventorySlotEquipped(slot);
    if (!hideNotifs) System_UINotification::SafeShow(info->Name + " has been equipped!");
    return;
  }
  if (!hideNotifs) System_UINotification::SafeShow("You have no place in your equipment to equip " + info->Name + "!");
}

void System_Inventory::unequipInventorySlot(const SlotRef& slot) {
  const ItemInfo* info = slot ? System_Items::GetItemInfo(slot->type) : nullptr;
  if (!info || !isItemEquipable(info->Class)) return;
  // Needs a free backpack place. A full backpack, or a slot that is already in it, leads to the
  // "Can not unequip" message.
  if (canInventorySlotChangeSlotTypeTo(slot, SlotType::Backpack, true))
    System_UINotification::SafeShow(info->Name + " has been unequipped!");
  else
    System_UINotification::SafeShow("Can not unequip " + info->Name);
}

bool System_Inventory::useInventorySlot(const SlotRef& slot) {
  const ItemInfo* info = slot ? System_Items::GetItemInfo(slot->type) : nullptr;
  if (!info || !isItemUsable(info->Class)) return false;
  // The count drops before the use event. Listeners see a last item with count 0 and its type
  // still set, and unless it is a kept weapon it has already left the list.
  decrementInventorySlotCount(slot);
  Trigger_OnInventorySlotUse(slot);
  return true;
}

// --- counts and removal ----------------------------------------------------------------

void System_Inventory::decrementInventorySlotCount(const SlotRef& slot) {
  if (slot) setInventorySlotItemCount(slot, slot->count - 1);
}

void System_Inventory::incrementInventorySlotCount(const SlotRef& slot) {
  // Widened before adding, so a count at the 32-bit maximum stays there. The item's maxStack is
  // not consulted.
  if (slot) setInventorySlotItemCount(slot, saturateToInt(static_cast<int64_t>(slot->count) + 1));
}

void System_Inventory::setInventorySlotItemCount(const SlotRef& slot, int newCount) {
  if (!slot) return;
  // Negative counts become 0, so decrementing an empty slot changes nothing. A 0 lets
  // onInventoryModified drop the slot unless it is one that stays.
  slot->count = std::max(newCount, 0);
  onInventoryModified();
}

bool System_Inventory::dropOneInventorySlot(const SlotRef& slot) {
  if (!slot || slot->type == ItemType::None) return false;
  const int before = slot->count;
  decrementInventorySlotCount(slot);
  // Reports what really left: 3 to 2 gives 1, while an empty weapon stays at 0 and gives 0.
  Trigger_OnInventorySlotDropped(slot, std::abs(before - slot->count));
  return true;
}

bool System_Inventory::dropAllInventorySlot(const SlotRef& slot) {
  if (!slot || slot->type == ItemType::None) return false;
  const int before = slot->count;
  slot->count = 0;
  // The count is already 0 here, so the amount travels separately. The slot is still in the list
  // during this event.
  Trigger_OnInventorySlotDropped(slot, before);
  // Erased by hand because removeEmptySlots would keep an emptied weapon.
  std::erase(slots, slot);
  onInventoryModified();
  return true;
}

// Count and type are left as they were, so the deleted event can still tell what was lost. Unlike
// removeSlot, it does not check that the slot is in the list.
void System_Inventory::deleteIventorySlot(const SlotRef& slot) {
  std::erase(slots, slot);
  onInventoryModified();
  Trigger_OnInventorySlotDeleted(slot);
}

void System_Inventory::deleteAllIventorySlots() {
  while (!slots.empty()) {
    // Each slot is off the list before its event, and this copy keeps it alive through the call.
    // OnInventoryModified follows once, after the last one.
    const SlotRef slot = slots.back();
    slots.pop_back();
    Trigger_OnInventorySlotDeleted(slot);
  }
  onInventoryModified();
}

bool System_Inventory::removeSlot(const SlotRef& ss) {
  if (getSlotId(ss) < 0) return false;
  // Cleared as well as erased, so other holders of this SlotRef see an empty slot instead of the
  // old item.
  ss->count = 0;
  ss->type = ItemType::None;
  std::erase(slots, ss);
  onInventoryModified();
  return true;
}

void System_Inventory::removeAllItemsOfType(ItemType reqType) {
  for (const SlotRef& s : slots)
    if (s->type == reqType) {
      s->count = 0;
      // Without None, the weapon table would keep these emptied slots. One in a weapon place stays
      // in the list all the same, now without a type.
      s->type = ItemType::None;
    }
  removeEmptySlots();
  onInventoryModified();
}

bool System_Inventory::takeFunds(ItemType reqType, int reqCnt) {
  if (reqCnt < 0) {
    eng::logWarning("System_Inventory::takeFunds: a count of {} {} is refused", reqCnt, itemTypeName(reqType));
    return false;
  }
  // All or nothing: the total is checked first, so the loop below always finds the full amount.
  if (getItemCount(reqType) < reqCnt) return false;
  int missing = reqCnt;
  for (const SlotRef& s : slots) {
    if (missing == 0) break;
    if (s->type != reqType) continue;
    const int take = std::min(missing, s->count);
    // Emptied slots stay until onInventoryModified, as erasing one here would break the loop over
    // the list.
    s->count -= take;
    missing -= take;
  }
  onInventoryModified();
  return true;
}

bool System_Inventory::takeFunds(std::span<const ItemType> reqTypes, std::span<const int> reqCnts) {
  // Every type is checked before the first is taken. Listeners then hear of each type separately,
  // so they see the payment half done in between.
  if (!canBuy(reqTypes, reqCnts)) return false;
  for (size_t i = 0; i < reqTypes.size(); ++i) takeFunds(reqTypes[i], reqCnts[i]);
  return true;
}

// Checks no limit and tells no listener. The count starts at 0, so set it before
// onInventoryModified runs, or the slot may be removed again.
SlotRef System_Inventory::createSlot(ItemType t, SlotType preferedSlotType) {
  auto slot = std::make_shared<InventorySlot>();
  slot->type = t;
  slot->slotType = preferedSlotType;
  slots.push_back(slot);
  return slot;
}

// A slot that was not in the list is added to it by this call.
void System_Inventory::moveInventorySlotToListEnd(const SlotRef& slot) {
  // A copy first: the caller's reference may be an element of the list itself.
  const SlotRef keep = slot;
  std::erase(slots, keep);
  slots.push_back(keep);
}

void System_Inventory::removeEmptySlots() {
  std::erase_if(slots, [](const SlotRef& s) { return s->count == 0 && !keptWhenEmpty(*s); });
}

void System_Inventory::onInventoryModified() {
  // Comes first so that listeners and the building HUD never see slots due for removal. Code that
  // changes slots directly has to end with this method.
  removeEmptySlots();
  Trigger_OnInventoryModified();
  if (const auto& refresh = survivalHooks().refreshBuildingHUD) refresh();
}

void System_Inventory::clearAllSlotsBeforeReadingSave() {
  slots.clear();
  onInventoryModified();
}

namespace {

// A stored slot as it is kept, or none (logged) for a type outside 0..95 or a negative count.
SlotRef rawSlot(ItemType type, SlotType slotType, int count) {
  if (!isValidItemType(static_cast<int>(type)) || count < 0) {
    eng::logError("System_Inventory::addSlotRaw: refused item type {} with count {}", static_cast<int>(type), count);
    return nullptr;
  }
  // The slot kind is taken as given and no place limit is checked. A count of 0 is accepted, but
  // the onInventoryModified that follows drops it unless the slot is one that stays.
  return std::make_shared<InventorySlot>(InventorySlot{count, type, slotType});
}

}  // namespace

void System_Inventory::addSlotRaw(ItemType type, SlotType slotType, int count) {
  SlotRef slot = rawSlot(type, slotType, count);
  if (!slot) return;
  slots.push_back(std::move(slot));
  onInventoryModified();
}

void System_Inventory::addSlotsRaw(std::span<const InventorySlot> stored) {
  slots.reserve(slots.size() + stored.size());
  for (const InventorySlot& s : stored)
    if (SlotRef slot = rawSlot(s.type, s.slotType, s.count)) slots.push_back(std::move(slot));
  onInventoryModified();
}

// --- listeners -------------------------------------------------------------------------

template <class Fn>
void System_Inventory::notify(Fn&& fn) {
  // Handlers may come and go during a call, which would upset a walk over the live list. One added
  // meanwhile first hears the next event.
  const std::vector<IListener_Inventory*> walk = eventHandlers.handlers;
  for (IListener_Inventory* listener : walk) {
    const auto& live = eventHandlers.handlers;
    // Only the pointer is compared until it is found in the live list, so a listener that was
    // removed and destroyed during the walk is not touched.
    if (listener && std::find(live.begin(), live.end(), listener) != live.end()) fn(*listener);
  }
}

void System_Inventory::Trigger_OnInventoryModified() {
  notify([](IListener_Inventory& l) { l.OnInventoryModified(); });
}
void System_Inventory::Trigger_OnInventorySlotDropped(const SlotRef& slot, int amount) {
  notify([&](IListener_Inventory& l) { l.OnInventorySlotDropped(slot, amount); });
}
void System_Inventory::Trigger_OnInventorySlotDeleted(const SlotRef& slot) {
  notify([&](IListener_Inventory& l) { l.OnInventorySlotDeleted(slot); });
}
void System_Inventory::Trigger_OnInventorySlotUse(const SlotRef& slot) {
  notify([&](IListener_Inventory& l) { l.OnInventorySlotUse(slot); });
}
void System_Inventory::Trigger_OnInventorySlotEquipped(const SlotRef& slot) {
  notify([&](IListener_Inventory& l) { l.OnInventorySlotEquipped(slot); });
}

// Neither this nor Unload touches eventHandlers: the list is static, so registrations do not
// depend on which instance is the singleton.
void System_Inventory::Load() {
  ISystem::Load();
  singleton = this;
}

void System_Inventory::Unload() {
  ISystem::Unload();
  singleton = nullptr;
}
