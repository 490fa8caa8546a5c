/*
 * Draws a simple item slot from its type, itemType and count fields, and handles taps on slots of
 * the shop kind. The fields are plain data, so whoever changes them must call UpdateData or
 * UpdateColor afterwards to see the change.
 */
#include "ui/windows/item_slot.h"

#include "ui/ui_hooks.h"
#include "ui/windows/item_shop.h"

#include "engine/scene_data/remap.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

void UI_ItemSlot::describe(eng::TypeBuilder<UI_ItemSlot>& b) {
  b.field("type", &UI_ItemSlot::type).field("itemType", &UI_ItemSlot::itemType);
  b.field("requiredCountToCraft", &UI_ItemSlot::requiredCountToCraft);
  b.method("OnClicked", &UI_ItemSlot::OnClicked);
}

// An item without info shows its type name instead. The count is written for crafting ingredients
// only; other kinds get an empty text, which clears an earlier count.
void UI_ItemSlot::UpdateData() {
  const std::optional<UiItemInfo> info = ui_calls::itemInfo(itemType);
  if (auto* name = txt_name.get()) name->setText(info ? info->name : itemTypeName(itemType));
  if (auto* count = txt_count.get())
    count->setText(type == ItemSlotKind::CraftingIngredients ? std::to_string(requiredCountToCraft) : std::string());
}

void UI_ItemSlot::UpdateColor() {
  if (auto* bg = background.get()) bg->setColor(originalColor);
}

void UI_ItemSlot::UpdateIconColor(const eng::Color& c) {
  if (auto* i = icon.get()) i->setColor(c);
}

void UI_ItemSlot::onCreate() {
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    eng::Handle<UI_ItemSlot> self(this);
    button->onClick.addListener([self] {
      if (UI_ItemSlot* slot = self.get()) slot->OnClicked();
    });
  }
}

void UI_ItemSlot::OnClicked() {
  if (type != ItemSlotKind::ItemShop) return;
  if (UI_BuyItems* shop = UI_BuyItems::singleton.get()) shop->OnSelectedBuyableItem(*this);
}

// Without this, a copied slot's handles would still lead to the graphics and texts of the slot it
// was copied from.
void UI_ItemSlot::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(background, map);
  eng::remapHandle(icon, map);
  eng::remapHandle(txt_name, map);
  eng::remapHandle(txt_count, map);
}
