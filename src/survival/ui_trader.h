#pragma once
// A partner of the trade window: a box or a trader whose stacks the window
// shows beside the player's inventory, and through which it moves items in
// and out. The window reports a false answer to the player.

#include "survival/inventory.h"

#include <string>
#include <vector>

class IUITrader {
 public:
  virtual ~IUITrader() = default;
  virtual std::vector<SlotRef>& getItems() = 0;
  // Moves ccount items of type t from the player's slot srcSlot to the partner.
  virtual bool tryAddItem(const SlotRef& srcSlot, ItemType t, int ccount) = 0;
  // Moves ccount items of type t from the partner's stack slot to the player.
  virtual bool tryTakeItem(const SlotRef& slot, ItemType t, int ccount) = 0;
  virtual std::string getTraderName() const = 0;
  virtual void onTradeFinished() = 0;
};
