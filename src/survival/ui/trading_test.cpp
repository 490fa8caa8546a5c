// The test trader's stacks: takes from the last stack of a type first,
// places into stacks that still have room before opening new ones, and
// refuses what it cannot hold whole.
#include "survival/ui/trading_test.h"

#include "survival/ui/system_ui_items.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>

// A draw of 0 adds no stack, so the trader can start with fewer than 15. A type drawn twice gets
// two separate stacks, which the later methods handle by going through the whole list.
void TradingTest::onStart() {
  for (int draw = 0; draw < 15; ++draw) {
    const int t = eng::random().rangeIntInclusive(0, 94);
    if (t == 0) {
      eng::logWarning("SetChestState: someone tried to instance the ItemType.None");
      continue;
    }
    const int count = eng::random().rangeIntInclusive(1, 9);
    items.push_back(std::make_shared<InventorySlot>(InventorySlot{count, static_cast<ItemType>(t), SlotType::Any}));
  }
}

void TradingTest::update() {
#ifndef NDEBUG
  // A developer's key: release builds never open the test trader.
  if (eng::Input::of(object()->engine()).keyDown(eng::KeyCode::T) && System_UIItems::singleton)
    System_UIItems::singleton->ShowTrading(*this);
#endif
}

int64_t TradingTest::calculateTotalItemCount(ItemType t) const {
  int64_t total = 0;
  for (const SlotRef& s : items)
    if (s && s->type == t) total += s->count;
  return total;
}

void TradingTest::removeEmptySlots() {
  std::erase_if(items, [](const SlotRef& s) { return !s || s->type == ItemType::None || s->count == 0; });
}

bool TradingTest::tryTakeItem(const SlotRef& /*slot*/, ItemType t, int n) {
  // Checked before anything changes, so the loop below finds enough and a refusal leaves the
  // stacks as they were.
  if (n <= 0 || calculateTotalItemCount(t) < n) return false;
  int remaining = n;
  // From the back: with stacks of 5 and then 3, taking 6 empties the 3 and leaves 2 in the first.
  for (auto it = items.rbegin(); it != items.rend() && remaining > 0; ++it) {
    InventorySlot& s = **it;
    if (s.type != t) continue;
    if (remaining < s.count) {
      s.count -= remaining;
      remaining = 0;
    } else {
      remaining -= s.count;
      s.count = 0;
      s.type = ItemType::None;
    }
  }
  // Emptied stacks are erased only after the loop, because erasing inside it would invalidate the
  // iterator.
  removeEmptySlots();
  if (System_Inventory::singleton) System_Inventory::singleton->addItem(t, n, false, false);
  return true;
}

// A new slot starts with count 0, and removeEmptySlots would drop it, so the caller has to fill it
// straight away. Null means every fitting stack is full and no slot is free.
SlotRef TradingTest::registerSlot(ItemType t) {
  for (const SlotRef& s : items)
    if (s && s->type == t && s->count < maxItemsPerSlot) return s;
  if (static_cast<int>(items.size()) >= maxSize) return nullptr;
  items.push_back(std::make_shared<InventorySlot>(InventorySlot{0, t, SlotType::Any}));
  return items.back();
}

int64_t TradingTest::calculateAvailablePlaceFor(ItemType t) const {
  // Free slots count in full, started stacks by their gap: 18 stacks, one of them 40 of this type,
  // give 2 * 100 + 60 = 260. The max keeps an overlong list from counting as negative room.
  int64_t room = static_cast<int64_t>(maxItemsPerSlot) * std::max<int64_t>(0, maxSize - static_cast<int64_t>(items.size()));
  for (const SlotRef& s : items)
    if (s && s->type == t) room += maxItemsPerSlot - s->count;
  return room;
}

bool TradingTest::tryAddItem(const SlotRef& /*srcSlot*/, ItemType t, int n) {
  System_Inventory* inv = System_Inventory::singleton;
  if (n <= 0 || !inv || !inv->hasItem(t, n) || calculateAvailablePlaceFor(t) < n) return false;
  int remaining = n;
  while (remaining > 0) {
    const SlotRef s = registerSlot(t);
    if (!s) return false;
    // Adding 50 to a stack of 70 puts 30 there, and the next pass puts 20 in another slot.
    const int put = std::min(remaining, maxItemsPerSlot - s->count);
    s->count += put;
    remaining -= put;
  }
  inv->takeFunds(t, n);
  return true;
}
