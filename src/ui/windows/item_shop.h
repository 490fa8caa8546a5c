#pragma once
// The item shop: sells, for gold and in any amount from 1 to 1,000,000,
// every item type that shops may sell and that has a world pickup. Items
// worth less than a gold are sold in bundles worth about one gold (the least
// amount is 1 / value, halves to even); the price is value x amount, halves
// to even. The list is built once and kept. An item worth nothing is not
// sold, a price beyond what any balance can hold is refused, and when the
// inventory cannot take what was paid for, the gold for what found no place
// is given back. The list's boxes are the full slot widget, each named
// "ShopItem_" and its item type, in a list that scrolls.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng::ui {
class InputField;
class Text;
}  // namespace eng::ui
class ItemBoxView;

class UI_BuyItems : public eng::Component {
  ENG_TYPE(UI_BuyItems, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_BuyItems>& b);
  static inline eng::Handle<UI_BuyItems> singleton;
  static constexpr int kMaxAmount = 1000000;

  eng::Handle<eng::Object> itemBoxTemplate;  // one slot widget (ItemBoxView)
  eng::Handle<eng::Object> BuyableWindowContent;
  eng::Handle<eng::Object> WindowItemShop;
  eng::Handle<eng::Object> WindowItemShopInfo;
  ItemType ItemShop_SelectedItemType = ItemType::None;
  eng::Handle<eng::ui::Text> ItemShop_ItemName;
  eng::Handle<eng::ui::Text> ItemShop_ItemDesc;
  eng::Handle<eng::ui::InputField> ItemShop_Amount;
  int32_t ItemShop_ItemAmount = 1;
  eng::Handle<eng::ui::Text> ItemShop_GoldTxt;
  int32_t ItemShop_GoldPrice = 0;
  std::vector<eng::Handle<ItemBoxView>> allItems;

  void InitItemShop();
  void ShowItemShop();
  void HideItemShop();
  bool IsVisible() const;
  void OnSelectedBuyableItem(ItemBoxView& item);
  void ItemShopIncreseAmount();
  void ItemShopDecreseAmount();
  void OnItemAmountChangedFromUI(const std::string& newAmount);
  void ValidateItemAmountNum(int amount);
  int GetMinItemAmount(ItemType itemType) const;
  void UpdateBuyableInfo();
  void RequestBuyActualBuyableItem();
  void ShowGoldWindow();

  // The price of an amount of the selected item, in 64 bits.
  int64_t priceOf(int amount) const;

  void onCreate() override;
  void onStart() override { InitItemShop(); }
  void onDestroy() override;

 private:
  int64_t priceWide_ = 0;
};
