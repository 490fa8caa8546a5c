// The trade window's panes, selection and amount. Moves are the partner's:
// the window only asks with the selected slot, its type and the amount.
#include "survival/ui/trade_window.h"

#include "survival/item_table.h"
#include "survival/ui/item_box.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/widget_helpers.h"
#include "survival/ui_trader.h"

#include "core/engine_systems.h"
#include "ui/hud/method_helpers.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace {

// The tint of boxes that are not selected; SelectItem puts the default icon colour back.
const eng::Color kDimTint{38 / 255.0f, 26 / 255.0f, 12 / 255.0f, 1.0f};

// Takes 64 bits so that adding or subtracting one cannot overflow before the limit is applied. The
// result lies between 1 and 1000000: 0 becomes 1.
int clampAmount(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 1, UI_Trade::kMaxAmount)); }

// Shows or hides the whole button object. Whether a shown button can be pressed is a separate
// state, set by SelectItem and deselect.
void showButton(const eng::Handle<eng::ui::Button>& b, bool shown) {
  if (auto* button = b.get()) button->object()->setActive(shown);
}

}  // namespace

// The strings are the names by which the methods are reached, so their spelling, IncreseAmount
// included, must stay in step with whoever uses them.
void UI_Trade::describe(eng::TypeBuilder<UI_Trade>& b) {
  b.method("Hide", &UI_Trade::Hide).method("Clicked_Close", &UI_Trade::Clicked_Close);
  b.method("TradeToRight", &UI_Trade::TradeToRight).method("TradeToLeft", &UI_Trade::TradeToLeft);
  b.method("IncreseAmount", &UI_Trade::IncreseAmount).method("DecreaseAmount", &UI_Trade::DecreaseAmount);
  b.method("UpdateFieldInput", &UI_Trade::UpdateFieldInput);
  oneArgumentMethod(b, "OnItemAmountChangedFromUI", &UI_Trade::OnItemAmountChangedFromUI);
  oneArgumentMethod(b, "SetReady", &UI_Trade::SetReady);
}

void UI_Trade::onCreate() {
  if (System_UIItems::singleton) System_UIItems::singleton->ui_trade = eng::Handle<UI_Trade>(this);
}

void UI_Trade::onDestroy() {
  // Needed even though Hide does the same: a window destroyed while open would otherwise leave a
  // dead pointer among the inventory's listeners.
  System_Inventory::eventHandlers.RemoveHandler(this);
  // Clears the handle only if it still refers to this window, so a newer window that has
  // registered meanwhile is not lost.
  if (System_UIItems::singleton && System_UIItems::singleton->ui_trade.get() == this)
    System_UIItems::singleton->ui_trade.reset();
}

IUITrader* UI_Trade::partner() const {
  // A component partner is tracked by its handle and reported as gone once that is empty. Any
  // other partner is a plain pointer that cannot be checked and has to stay alive until Hide.
  if (traderIsComponent && !traderComponent) return nullptr;
  return trader;
}

void UI_Trade::Show(IUITrader* source, TradeMode mode) {
  // While the window is open a second call changes nothing, not even for a different partner; Hide
  // must come first.
  if (!source || isVisible) return;
  if (eng::Object* ready = win_ready.get()) ready->setActive(false);
  // Left leaves just the left button, Right just the right one, and Both fails neither test, so
  // both stay.
  showButton(btn_left, mode != TradeMode::Right);
  showButton(btn_right, mode != TradeMode::Left);
  trader = source;
  auto* component = dynamic_cast<eng::Component*>(source);
  traderIsComponent = component != nullptr;
  traderComponent = eng::Handle<eng::Component>(component);
  const std::string name = source->getTraderName();
  if (auto* t = txt_traderName.get()) t->setText(eng::toUpper(name));
  if (auto* t = txt_tradeRightButtonName.get()) t->setText(eng::toUpper("Move to " + name));
  itemAmount = 1;
  UpdateFieldInput();
  // The partner has to be stored before this, because the pane is left unfilled when partner()
  // gives null.
  UpdateTraderItems();
  UpdateClientItems();
  System_Inventory::eventHandlers.AddHandler(this);
  if (eng::Object* w = window.get()) w->setActive(true);
  isVisible = true;
  eng::logInfo("Trade window opened with {}", name);
}

void UI_Trade::Hide() {
  // The partner is told first, while it is still stored. When the window was not open there is
  // none, and the rest of the clean-up does no harm.
  if (IUITrader* t = partner()) t->onTradeFinished();
  CleanClientItems();
  CleanTraderItems();
  trader = nullptr;
  traderComponent.reset();
  traderIsComponent = false;
  if (eng::Object* w = window.get()) w->setActive(false);
  isVisible = false;
  System_Inventory::eventHandlers.RemoveHandler(this);
}

void UI_Trade::Clicked_Close() {
  if (System_UIItems::singleton) System_UIItems::singleton->HideTrading();
}

bool UI_Trade::selectionIn(const std::vector<eng::Handle<UI_ItemBox>>& boxes) const {
  const UI_ItemBox* sel = selectedItem.get();
  // Compares widgets, not slots. Handles whose box is gone give null and cannot match, since sel
  // is not null here.
  return sel && std::any_of(boxes.begin(), boxes.end(), [sel](const auto& h) { return h.get() == sel; });
}

void UI_Trade::clean(std::vector<eng::Handle<UI_ItemBox>>& boxes) {
  // A selection whose widget goes counts as none.
  if (selectionIn(boxes)) selectedItem.reset();
  for (const auto& h : boxes)
    if (UI_ItemBox* box = h.get()) item_widgets::destroy(box->object());
  boxes.clear();
}

void UI_Trade::CleanClientItems() { clean(clientBoxes); }
void UI_Trade::CleanTraderItems() { clean(traderBoxes); }

// Rebuilds a pane from scratch. Null slots are skipped, so positions in boxes do not correspond to
// positions in slots.
void UI_Trade::fillPane(std::vector<eng::Handle<UI_ItemBox>>& boxes, eng::Object* parent,
                        const std::vector<SlotRef>& slots, float scale, int kind) {
  clean(boxes);
  for (const SlotRef& slot : slots) {
    if (!slot) continue;
    UI_ItemBox* box = item_widgets::make(template_itemBox.get(), parent, scale);
    // Ends the whole fill rather than skipping one slot: template and parent are the same for each
    // slot.
    if (!box) return;
    box->removeDragging();
    box->type = static_cast<UI_ItemBoxType>(kind);
    box->inventorySlot = slot;
    box->itemType = slot->type;
    // Comes after the type and slot are set, as the box draws itself from them.
    box->UpdateData();
    boxes.emplace_back(box);
  }
}

void UI_Trade::UpdateTraderItems() {
  IUITrader* t = partner();
  if (!t) return;
  fillPane(traderBoxes, content_traderItems.get(), t->getItems(), 0.8f, static_cast<int>(UI_ItemBoxType::TradingTrader));
  // New boxes start dimmed and the right button disabled. A selection in the player's pane
  // survives this refresh; one in the partner's pane was dropped by clean.
  DeselectAllTraderItems();
}

void UI_Trade::UpdateClientItems() {
  // An empty list to refer to when there is no inventory, which then shows as an empty pane.
  static const std::vector<SlotRef> none;
  const System_Inventory* inv = System_Inventory::singleton;
  fillPane(clientBoxes, content_clientItems.get(), inv ? inv->slots : none, 0.75f,
           static_cast<int>(UI_ItemBoxType::TradingClient));
  DeselectAllClientItems();
}

// Changes only the look of the boxes and the button; selectedItem is left alone, and resetting it
// is up to clean and the trade methods.
void UI_Trade::deselect(std::vector<eng::Handle<UI_ItemBox>>& boxes, eng::ui::Button* button) {
  for (const auto& h : boxes)
    if (UI_ItemBox* box = h.get()) {
      box->setAlpha(0.4f);
      box->UpdateIconColor(kDimTint);
    }
  if (button) button->setInteractable(false);
}

void UI_Trade::DeselectAllClientItems() { deselect(clientBoxes, btn_left.get()); }
void UI_Trade::DeselectAllTraderItems() { deselect(traderBoxes, btn_right.get()); }

void UI_Trade::SelectItem(UI_ItemBox& item) {
  // Both panes are dimmed first, so one box at most is lit and one direction at most enabled, even
  // when the selection moves across.
  DeselectAllClientItems();
  DeselectAllTraderItems();
  const bool fromPartner = item.type == UI_ItemBoxType::TradingTrader;
  if (auto* b = (fromPartner ? btn_right : btn_left).get()) b->setInteractable(true);
  item.UpdateIconDefColor();
  item.setAlpha(1);
  selectedItem = eng::Handle<UI_ItemBox>(&item);
  itemAmount = 1;
  UpdateFieldInput();
  if (const ItemInfo* info = System_Items::GetItemInfo(item.itemType)) {
    const bool weapon = info->Class == ItemClass::Gun || info->Class == ItemClass::MeleeWeapon;
    // Offers the whole stack by default: 30 pieces give 30, an empty count gives 1. Weapons,
    // non-stackable items and boxes without a slot give 1, as do items without table data, which
    // keep the 1 set above.
    itemAmount = !weapon && !info->isNonStackable && item.inventorySlot ? clampAmount(item.inventorySlot->count) : 1;
  }
  UpdateFieldInput();
}

void UI_Trade::TradeToRight() {
  UI_ItemBox* sel = selectedItem.get();
  IUITrader* t = partner();
  // A selection in the other pane is refused like no selection at all.
  if (!sel || !t || !selectionIn(clientBoxes)) {
    System_UINotification::SafeShow("Select any slot!");
    return;
  }
  // On refusal the selection stays, so the player can change the amount and try again. sel is not
  // touched afterwards, because moving items can rebuild the panes and destroy its box.
  if (t->tryAddItem(sel->inventorySlot, sel->itemType, itemAmount)) selectedItem.reset();
}

void UI_Trade::TradeToLeft() {
  UI_ItemBox* sel = selectedItem.get();
  IUITrader* t = partner();
  if (!sel || !t || !selectionIn(traderBoxes)) {
    System_UINotification::SafeShow("Select any slot!");
    return;
  }
  if (t->tryTakeItem(sel->inventorySlot, sel->itemType, itemAmount)) selectedItem.reset();
}

void UI_Trade::IncreseAmount() {
  // At 1000000 a further step changes nothing; DecreaseAmount likewise stops at 1.
  itemAmount = clampAmount(static_cast<int64_t>(itemAmount) + 1);
  UpdateFieldInput();
}

void UI_Trade::DecreaseAmount() {
  itemAmount = clampAmount(static_cast<int64_t>(itemAmount) - 1);
  UpdateFieldInput();
}

// Typed text becomes an amount within the limits: "0" gives 1 and "99999999999" gives 1000000.
// Text that is no whole number, such as "12a" or a lone minus, leaves the previous amount.
void UI_Trade::OnItemAmountChangedFromUI(const std::string& newAmount) {
  const std::string_view text = eng::trim(newAmount);
  int value = 0;
  if (eng::parseInt(text, value)) {
    ValidatemItemAmountNum(value);
    return;
  }
  // A whole number too long for 32 bits asks for more (or less) than the limit.
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return;
  ValidatemItemAmountNum(negative ? 1 : kMaxAmount);
}

// Stores the limited amount without rewriting the field, so the player's typing is not disturbed;
// the field shows the stored number after the next UpdateFieldInput.
void UI_Trade::ValidatemItemAmountNum(int amount) { itemAmount = clampAmount(amount); }

void UI_Trade::UpdateFieldInput() {
  // Set without notification, so that writing the number does not come back as a change typed by
  // the player.
  if (auto* field = field_itemAmount.get()) field->setTextWithoutNotify(std::to_string(itemAmount));
}

void UI_Trade::SetReady(bool state) {
  if (eng::Object* ready = win_ready.get()) ready->setActive(state);
}
