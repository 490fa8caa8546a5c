#pragma once
// The trade window: the player's slots on the left, a partner's (a box, a
// crate, the test trader) on the right. The player selects one slot and an
// amount and asks the partner to take it or give it; the partner decides,
// moves the items on both sides and redraws its own pane.

#include "survival/inventory.h"
#include "survival/ui/item_box.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng::ui {
class Button;
class InputField;
class Text;
}  // namespace eng::ui
class IUITrader;

enum class TradeMode : int { Both = 0, Left = 1, Right = 2 };

class UI_Trade : public eng::Component, public IListener_Inventory {
  ENG_TYPE(UI_Trade, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Trade>& b);
  static constexpr int kMaxAmount = 1000000;

  bool isVisible = false;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> template_itemBox;
  eng::Handle<eng::Object> content_clientItems;
  eng::Handle<eng::Object> content_traderItems;
  eng::Handle<eng::ui::Text> txt_traderName;
  eng::Handle<eng::ui::Text> txt_tradeRightButtonName;
  eng::Handle<eng::ui::InputField> field_itemAmount;
  eng::Handle<eng::ui::Button> btn_left;
  eng::Handle<eng::ui::Button> btn_right;
  eng::Handle<eng::Object> win_ready;

  void Show(IUITrader* source, TradeMode mode);
  void Hide();
  void Clicked_Close();
  void UpdateTraderItems();
  void UpdateClientItems();
  void CleanClientItems();
  void CleanTraderItems();
  void SelectItem(UI_ItemBox& item);
  void TradeToRight();
  void TradeToLeft();
  void IncreseAmount();
  void DecreaseAmount();
  void OnItemAmountChangedFromUI(const std::string& newAmount);
  void ValidatemItemAmountNum(int amount);
  void UpdateFieldInput();
  void DeselectAllClientItems();
  void DeselectAllTraderItems();
  void SetReady(bool state);

  int amount() const { return itemAmount; }
  // The partner; none once a partner that is a scene component is gone.
  IUITrader* partner() const;
  UI_ItemBox* selection() const { return selectedItem.get(); }
  const std::vector<eng::Handle<UI_ItemBox>>& clientWidgets() const { return clientBoxes; }
  const std::vector<eng::Handle<UI_ItemBox>>& traderWidgets() const { return traderBoxes; }

  void OnInventoryModified() override { UpdateClientItems(); }
  void onCreate() override;
  void onDestroy() override;

 private:
  void fillPane(std::vector<eng::Handle<UI_ItemBox>>& boxes, eng::Object* parent, const std::vector<SlotRef>& slots,
                float scale, int kind);
  void clean(std::vector<eng::Handle<UI_ItemBox>>& boxes);
  void deselect(std::vector<eng::Handle<UI_ItemBox>>& boxes, eng::ui::Button* button);
  bool selectionIn(const std::vector<eng::Handle<UI_ItemBox>>& boxes) const;

  std::vector<eng::Handle<UI_ItemBox>> clientBoxes;
  std::vector<eng::Handle<UI_ItemBox>> traderBoxes;
  IUITrader* trader = nullptr;
  eng::Handle<eng::Component> traderComponent;  // set when the partner is a component
  bool traderIsComponent = false;
  eng::Handle<UI_ItemBox> selectedItem;
  int32_t itemAmount = 1;
};
