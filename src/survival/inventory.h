#pragma once
// The local player's inventory: an ordered list of shared slots, each a
// count of one item type in one slot kind. Every change goes through
// System_Inventory, which then tells its listeners; the list order is the
// order of every search (first match wins) and of the windows. For a weapon
// the count is the number of shots loaded in it.

#include "core/event_handlers.h"
#include "core/game_types.h"
#include "core/system.h"

#include <memory>
#include <span>
#include <vector>

struct ItemInfo;

struct InventorySlot {
  int count = 0;
  ItemType type = ItemType::None;
  SlotType slotType = SlotType::Any;
};
using SlotRef = std::shared_ptr<InventorySlot>;

class IListener_Inventory {
 public:
  virtual ~IListener_Inventory() = default;
  virtual void OnInventoryModified() {}
  virtual void OnInventorySlotDropped(const SlotRef& /*slot*/, int /*amount*/) {}
  virtual void OnInventorySlotDeleted(const SlotRef& /*slot*/) {}
  virtual void OnInventorySlotUse(const SlotRef& /*slot*/) {}
  virtual void OnInventorySlotEquipped(const SlotRef& /*slot*/) {}
};

class System_Inventory : public ISystem {
  ENG_TYPE(System_Inventory, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Inventory>& b) { b.staticField("__group", &group); }
  static inline System_Inventory* singleton = nullptr;
  static inline EventHandlers<IListener_Inventory> eventHandlers;

  std::vector<SlotRef> slots;

  // --- queries ---------------------------------------------------------------------
  static int getMaxSlotsForSlotType(SlotType type);
  static bool canInventorySlotTypeContainItemOfClass(SlotType slot, ItemClass clas);
  static bool isItemEquipable(ItemClass clas);
  static bool isItemUsable(ItemClass clas);
  int getInventorySlotCountWithSlotType(SlotType t) const;
  bool hasSlotTypeSpaceForSlotCount(SlotType type, int count) const;
  SlotRef getInventorySlotOfSlotType(SlotType t) const;
  std::vector<SlotRef> getAllInventorySlotsOfSlotType(SlotType t) const;
  // Saturates at the largest 32-bit count.
  int getItemCount(ItemType t) const;
  bool hasItem(ItemType t, int cnt) const { return getItemCount(t) >= cnt; }
  bool hasFunds(ItemType reqType, int reqCnt) const { return hasItem(reqType, reqCnt); }
  bool hasItemAnyCount(ItemType t) const;
  // For every index the held count reaches the wanted one (true for none).
  bool canBuy(std::span<const ItemType> reqTypes, std::span<const int> reqCnts) const;
  SlotRef findSlotWithSlotType(ItemType t, SlotType preferedSlotType) const;
  SlotRef findFirstSlotThatHasRequiredSpace(ItemType t, int cnt) const;
  SlotRef findFirstSlotWithSlotTypeThatHasRequiredSpace(ItemType t, int cnt, SlotType preferedSlotType) const;
  int getSlotId(const SlotRef& slot) const;
  int getSlotInSlotTypeId(const SlotRef& slot, SlotType requiredSlotType) const;
  bool canSwapInventorySlots(const SlotRef& first, const SlotRef& second, bool withExecute);
  bool canInventorySlotChangeSlotTypeTo(const SlotRef& slot, SlotType newSlotType, bool withExecute);
  // Whether addItem(t, cnt) would place every item, once the given cost has
  // been taken (the cost may empty slots and so free room).
  bool hasRoomFor(ItemType t, int cnt, std::span<const ItemType> takeTypes = {},
                  std::span<const int> takeCnts = {}) const;

  // --- changes ---------------------------------------------------------------------
  // Adds items with stacking, gold bars, loot and constructions taken apart.
  // True when every item was placed (a gold bar answers false and pays
  // gold instead). When a full backpack leaves items without a place the
  // answer is false and the log says what found none.
  bool addItem(ItemType t, int cnt, bool doNotShowNotif = false, bool doNotTryAutoEquip = false);
  // The same, answering how many of cnt found no place (0: all were taken;
  // a gold bar is always taken whole).
  int addItemAndCountLeft(ItemType t, int cnt, bool doNotShowNotif = false, bool doNotTryAutoEquip = false);
  bool trySwapInventorySlots(const SlotRef& first, const SlotRef& second) {
    return canSwapInventorySlots(first, second, true);
  }
  bool trySetInventorySlotType(const SlotRef& slot, SlotType newSlotType) {
    return canInventorySlotChangeSlotTypeTo(slot, newSlotType, true);
  }
  void equipInventorySlot(const SlotRef& slot, bool hideNotifs);
  void unequipInventorySlot(const SlotRef& slot);
  bool useInventorySlot(const SlotRef& slot);
  void decrementInventorySlotCount(const SlotRef& slot);
  void incrementInventorySlotCount(const SlotRef& slot);
  void setInventorySlotItemCount(const SlotRef& slot, int newCount);
  bool dropOneInventorySlot(const SlotRef& slot);
  bool dropAllInventorySlot(const SlotRef& slot);
  void deleteIventorySlot(const SlotRef& slot);
  void deleteAllIventorySlots();
  bool removeSlot(const SlotRef& ss);
  void removeAllItemsOfType(ItemType reqType);
  bool takeFunds(ItemType reqType, int reqCnt);
  bool takeFunds(std::span<const ItemType> reqTypes, std::span<const int> reqCnts);
  SlotRef createSlot(ItemType t, SlotType preferedSlotType);
  void moveInventorySlotToListEnd(const SlotRef& slot);
  void removeEmptySlots();
  void onInventoryModified();

  // --- save hooks ------------------------------------------------------------------
  void clearAllSlotsBeforeReadingSave();
  // Appends the slot as stored; a type outside 0..95 or a negative count is
  // refused (logged).
  void addSlotRaw(ItemType type, SlotType slotType, int count);
  // The slots of a save, each as addSlotRaw takes it, told to the listeners
  // once: a long list costs its length, not its square.
  void addSlotsRaw(std::span<const InventorySlot> stored);

  // --- listeners, in list order (a copy of the list is walked, and a
  // listener removed during the walk is not called any more) -------------------
  void Trigger_OnInventoryModified();
  void Trigger_OnInventorySlotDropped(const SlotRef& slot, int amount);
  void Trigger_OnInventorySlotDeleted(const SlotRef& slot);
  void Trigger_OnInventorySlotUse(const SlotRef& slot);
  void Trigger_OnInventorySlotEquipped(const SlotRef& slot);

  void Load() override;
  void Unload() override;

 private:
  struct AddOutcome {
    bool placed;  // the answer of addItem
    int left;     // items that found no place
  };
  AddOutcome add(ItemType t, int cnt, bool doNotShowNotif, bool doNotTryAutoEquip);
  int addStackable(ItemType t, int cnt, const ItemInfo& info, bool doNotTryAutoEquip);
  // A gold bar pays 2 to 10 gold; a barrel or floating box gives a random set
  // of supplies and tells the player what was in it.
  static void payGoldBar();
  void addLoot(ItemType t);
  template <class Fn>
  void notify(Fn&& fn);
};
