#pragma once
// The slot widget as this layer's windows drive it: the item shop's list and
// the build window's requirement boxes are made from templates carrying the
// survival layer's full widget (UI_ItemBox), which derives from this base; a
// window sets the kind, the item and the count, and the widget draws itself.

#include "core/game_types.h"

#include "engine/math.h"
#include "engine/object.h"

enum class UI_ItemBoxType : int {
  Default = 0,
  Inventory = 1,
  Equipment = 2,
  Craftables = 3,
  CraftingIngredients = 4,
  TradingClient = 5,
  TradingTrader = 6,
  ItemShop = 7,
};

class ItemBoxView : public eng::Component {
  ENG_TYPE(ItemBoxView, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ItemBoxView>& b) {
    b.field("type", &ItemBoxView::type).field("itemType", &ItemBoxView::itemType);
    b.field("requiredCountToCraft", &ItemBoxView::requiredCountToCraft);
  }

  UI_ItemBoxType type = UI_ItemBoxType::Default;
  ItemType itemType = ItemType::None;
  int requiredCountToCraft = 0;
  eng::Color originalColor = eng::Color::white;

  // Name, count, icon and strip for the kind and the item.
  virtual void UpdateData() = 0;
  // The background in originalColor.
  virtual void UpdateColor() = 0;
  virtual void UpdateIconColor(const eng::Color& c) = 0;
  // Removes what lets the widget be dragged, for windows whose boxes stay put.
  virtual void removeDragging() = 0;
};
