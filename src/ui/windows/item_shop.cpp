/*
 * Builds the list of goods, keeps the selected item with its amount and price, and carries out the
 * purchase. Each change of amount goes through ValidateItemAmountNum and then UpdateBuyableInfo,
 * so the amount, both price fields and the labels agree when RequestBuyActualBuyableItem reads
 * them. Prices are worked out in 64 bits and kept twice: exact in priceWide_ and capped in
 * ItemShop_GoldPrice. The item data, gold and inventory are reached through hooks, and the
 * optional ones are tested before use.
 */
#include "ui/windows/item_shop.h"

#include "ui/hud/method_helpers.h"
#include "ui/ui_hooks.h"
#include "ui/windows/item_box_view.h"

#include "core/engine_systems.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/text.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <climits>
#include <cmath>

namespace {

// The last type any shop list offers (every value below the construction count).
constexpr int kLastListedType = 94;

void setLabel(const eng::Handle<eng::ui::Text>& t, const std::string& text) {
  if (auto* label = t.get()) label->setText(text);
}

// A non-negative double rounded to the nearest integer, halves to even, in 64 bits.
int64_t roundHalfEvenWide(double v) {
  // Written as a negated comparison so that NaN is caught too. The bound lies just under the
  // largest 64-bit value, since converting a larger double would be undefined.
  if (!(v < 9.0e18)) return INT64_MAX;
  return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace

void UI_BuyItems::describe(eng::TypeBuilder<UI_BuyItems>& b) {
  b.method("ShowItemShop", &UI_BuyItems::ShowItemShop);
  b.method("HideItemShop", &UI_BuyItems::HideItemShop);
  b.method("ItemShopIncreseAmount", &UI_BuyItems::ItemShopIncreseAmount);
  b.method("ItemShopDecreseAmount", &UI_BuyItems::ItemShopDecreseAmount);
  oneArgumentMethod(b, "OnItemAmountChangedFromUI", &UI_BuyItems::OnItemAmountChangedFromUI);
  b.method("RequestBuyActualBuyableItem", &UI_BuyItems::RequestBuyActualBuyableItem);
  b.method("ShowGoldWindow", &UI_BuyItems::ShowGoldWindow);
}

void UI_BuyItems::onCreate() { singleton = eng::Handle<UI_BuyItems>(this); }

void UI_BuyItems::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

// Leaves the list empty when the item manager, the template or the container is not there yet;
// ShowItemShop tries again as long as allItems is empty. Once a box is in the list, that same test
// prevents a second build.
void UI_BuyItems::InitItemShop() {
  const UiHooks& h = uiHooks;
  if (!h.itemManagerExists || !h.itemManagerExists()) return;
  const eng::Object* tmpl = itemBoxTemplate.get();
  eng::Object* content = BuyableWindowContent.get();
  if (!tmpl || !content) return;
  eng::Engine& engine = object()->engine();
  for (int v = 0; v <= kLastListedType; ++v) {
    const ItemType type = static_cast<ItemType>(v);
    if (!h.canBuyItem || !h.canBuyItem(type)) continue;
    if (!h.hasPickupTemplate || !h.hasPickupTemplate(type)) continue;
    // The negated test also rejects a NaN value.
    if (!(ui_calls::goldValue(type) > 0)) {
      eng::logWarning("Item shop: {} is worth no gold; not sold", itemTypeName(type));
      continue;
    }
    eng::Object* box = engine.instantiate(tmpl, content);
    box->setActive(true);
    auto* slot = box->getComponent<ItemBoxView>();
    if (!slot) {
      eng::logWarning("Item shop: the item box template has no slot widget; the list stays empty");
      engine.destroy(box);
      return;
    }
    box->setName("ShopItem_" + itemTypeName(type));
    allItems.emplace_back(slot);
    slot->removeDragging();
    if (auto* trigger = box->getComponent<eng::ui::EventTrigger>()) engine.destroyImmediate(trigger);
    eng::ui::attachToUi(box, content, false);
    box->setLocalScale(glm::vec3(1.0f));
    // The kind and the item must be set before UpdateData, and originalColor before UpdateColor,
    // because the widget draws from these fields.
    slot->type = UI_ItemBoxType::ItemShop;
    slot->itemType = type;
    slot->UpdateData();
    slot->originalColor = eng::Color::white;
    slot->UpdateColor();
  }
}

void UI_BuyItems::ShowItemShop() {
  if (IsVisible()) return;
  if (allItems.empty()) InitItemShop();
  if (eng::Object* w = WindowItemShop.get()) w->setActive(true);
}

void UI_BuyItems::HideItemShop() {
  if (eng::Object* w = WindowItemShop.get()) w->setActive(false);
}

bool UI_BuyItems::IsVisible() const {
  const eng::Object* w = WindowItemShop.get();
  return w && w->activeSelf();
}

void UI_BuyItems::OnSelectedBuyableItem(ItemBoxView& item) {
  ItemShop_ItemAmount = 1;
  ItemShop_GoldPrice = 0;
  priceWide_ = 0;
  // Must be set before GetMinItemAmount and UpdateBuyableInfo, which both read the selected type
  // from this field.
  ItemShop_SelectedItemType = item.itemType;
  if (eng::Object* info = WindowItemShopInfo.get()) info->setActive(true);
  const std::optional<UiItemInfo> info = ui_calls::itemInfo(item.itemType);
  setLabel(ItemShop_ItemDesc, info ? info->desc : "");
  setLabel(ItemShop_ItemName, info ? info->name : "");
  ItemShop_ItemAmount = std::max(GetMinItemAmount(item.itemType), 1);
  UpdateBuyableInfo();
}

void UI_BuyItems::ItemShopIncreseAmount() {
  // The guard avoids signed overflow; the validation then brings the number back to the limit, so
  // 1,000,000 plus one stays 1,000,000.
  ValidateItemAmountNum(ItemShop_ItemAmount < INT_MAX ? ItemShop_ItemAmount + 1 : INT_MAX);
  UpdateBuyableInfo();
}

void UI_BuyItems::ItemShopDecreseAmount() {
  ValidateItemAmountNum(ItemShop_ItemAmount > INT_MIN ? ItemShop_ItemAmount - 1 : INT_MIN);
  UpdateBuyableInfo();
}

// Text that is not a number, or is empty, leaves the amount and the labels as they were.
// "5000000000" does not fit an int but is all digits, so it becomes 1,000,000.
void UI_BuyItems::OnItemAmountChangedFromUI(const std::string& newAmount) {
  const std::string_view text = eng::trim(newAmount);
  int value = 0;
  if (!eng::parseInt(text, value)) {
    // Digits beyond what a 32-bit number holds ask for more than the limit.
    const bool allDigits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!allDigits) return;
    value = kMaxAmount;
  }
  ValidateItemAmountNum(value);
  UpdateBuyableInfo();
}

// The result lies between the item's least amount and kMaxAmount. With a value of 0.01 the least
// is 100, so a request for 30 becomes 100.
void UI_BuyItems::ValidateItemAmountNum(int amount) {
  int a = std::clamp(amount, 1, kMaxAmount);
  const int least = GetMinItemAmount(ItemShop_SelectedItemType);
  if (a < least) a = least;
  ItemShop_ItemAmount = std::max(a, 1);
}

// Works from the selected item, not from its argument. A value of 0.25 gives 4; a value of 5 gives
// 0.2, which rounds to 0, and the callers raise that to 1. The limit is compared as a double, so a
// tiny value cannot overflow the int.
int UI_BuyItems::GetMinItemAmount(ItemType /*itemType*/) const {
  const float g = ui_calls::goldValue(ItemShop_SelectedItemType);
  if (!(g > 0)) return 1;
  const double least = std::nearbyint(1.0 / static_cast<double>(g));
  return least >= kMaxAmount ? kMaxAmount : static_cast<int>(least);
}

// Value 0.25 times 10 is 2.5 and costs 2 gold; times 14 it is 3.5 and costs 4. A negative or NaN
// product costs 0.
int64_t UI_BuyItems::priceOf(int amount) const {
  const float g = ui_calls::goldValue(ItemShop_SelectedItemType);
  const float product = g * static_cast<float>(amount);
  return product > 0 ? roundHalfEvenWide(product) : 0;
}

void UI_BuyItems::UpdateBuyableInfo() {
  priceWide_ = priceOf(ItemShop_ItemAmount);
  ItemShop_GoldPrice = priceWide_ > INT_MAX ? INT_MAX : static_cast<int32_t>(priceWide_);
  // Set without notification, so that writing the corrected amount does not come back as a new
  // edit.
  if (auto* input = ItemShop_Amount.get()) input->setTextWithoutNotify(std::to_string(ItemShop_ItemAmount));
  setLabel(ItemShop_GoldTxt, std::to_string(priceWide_) + " Gold");
}

void UI_BuyItems::RequestBuyActualBuyableItem() {
  const ItemType type = ItemShop_SelectedItemType;
  const std::optional<UiItemInfo> info = ui_calls::itemInfo(type);
  if (ItemShop_ItemAmount == 0 || !info) return;
  // Past this limit ItemShop_GoldPrice is only the cap, so charging it would take less than the
  // price shown.
  if (priceWide_ > INT_MAX) {
    eng::logWarning("Item shop: {} x {} would cost {} gold, more than any balance; refused", itemTypeName(type),
                    ItemShop_ItemAmount, priceWide_);
    System_UINotification::SafeShow("Not enough gold!");
    return;
  }
  const int price = ItemShop_GoldPrice;
  // The gold is taken before anything is placed; what finds no room is settled by the refund
  // below.
  if (!ui_calls::tryTakeGold(price)) return;
  const UiHooks& h = uiHooks;
  const int amount = ItemShop_ItemAmount;
  int placed = 0;
  if (!info->isNonStackable) {
    // The hook returns how many did not fit, and the clamp keeps placed between 0 and amount.
    // Without the hook nothing counts as placed and the whole price goes back.
    const int left = h.addItemCountLeft ? std::clamp(h.addItemCountLeft(type, amount, false, false), 0, amount) : amount;
    placed = amount - left;
  } else {
    const std::optional<UiWeaponDef> def = h.weaponDefForItemType ? h.weaponDefForItemType(type) : std::nullopt;
    // One weapon with a full clip each; a weapon without a clip still comes as one.
    const int count = def && def->maxClip > 0 ? def->maxClip : 1;
    for (int i = 0; i < amount; ++i)
      if (h.addItemCountLeft && h.addItemCountLeft(type, count, false, false) == 0) ++placed;
  }
  eng::logInfo("Item shop: bought {} x {} for {} gold ({} placed)", itemTypeName(type), amount, price, placed);
  if (placed == amount) {
    System_UINotification::SafeShow("You have bought " + info->name + " (Amount: " + std::to_string(amount) +
                                    "). It's now in your inventory!");
    return;
  }
  // The refund is the price paid minus the price of what was placed: at 3 gold each, 5 bought and
  // 2 placed gives 15 - 6 = 9. The cap at price keeps it from going negative.
  const int64_t refund = price - std::min<int64_t>(priceOf(placed), price);
  if (refund > 0 && h.giveGold) h.giveGold(static_cast<int>(refund), 1.0f);
  System_UINotification::SafeShow("Your inventory is full! " + std::to_string(refund) + " gold was given back.");
}

void UI_BuyItems::ShowGoldWindow() { ui_calls::showGoldWindow(); }
