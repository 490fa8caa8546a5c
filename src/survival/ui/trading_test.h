#pragma once
// A test trade partner with fifteen random stacks ("Air Drop"): up to 20
// slots of at most 100 items each. In debug builds the key T opens the
// trade window with it.

#include "core/game_types.h"
#include "survival/inventory.h"
#include "survival/ui_trader.h"

#include "engine/object.h"

#include <string>
#include <vector>

class TradingTest : public eng::Component, public IUITrader {
  ENG_TYPE(TradingTest, eng::Component)

 public:
  static void describe(eng::TypeBuilder<TradingTest>&) {}

  std::vector<SlotRef> items;

  std::vector<SlotRef>& getItems() override { return items; }
  bool tryAddItem(const SlotRef& srcSlot, ItemType t, int ccount) override;
  bool tryTakeItem(const SlotRef& slot, ItemType t, int ccount) override;
  std::string getTraderName() const override { return "Air Drop"; }
  void onTradeFinished() override {}

  int getMaxSize() const { return maxSize; }
  int64_t calculateTotalItemCount(ItemType t) const;
  int64_t calculateAvailablePlaceFor(ItemType t) const;
  SlotRef registerSlot(ItemType t);
  void removeEmptySlots();

  void onStart() override;
  void update() override;

 private:
  int maxItemsPerSlot = 100;
  int maxSize = 20;
};
