// The crafting window's list (made once, only products with a pickup
// template), its green/red colouring by held ingredients and the
// ingredient panel of the selected product.
#include "survival/ui/crafting_window.h"

#include "survival/crafting.h"
#include "survival/item_manager.h"
#include "survival/ui/item_box.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/widget_helpers.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// Binds the methods to fixed strings; renaming a method in C++ doesn't change the name it is
// looked up by.
void UI_Crafting::describe(eng::TypeBuilder<UI_Crafting>& b) {
  b.method("Show", &UI_Crafting::Show).method("Hide", &UI_Crafting::Hide).method("Close", &UI_Crafting::Close);
  b.method("CraftSelectedCraftableItem", &UI_Crafting::CraftSelectedCraftableItem);
  b.method("CloseCraftSubwindow", &UI_Crafting::CloseCraftSubwindow);
}

// Makes this window reachable through System_UIItems and keeps the ingredient panel hidden until a
// product is chosen.
void UI_Crafting::onCreate() {
  if (System_UIItems::singleton) System_UIItems::singleton->ui_crafting = eng::Handle<UI_Crafting>(this);
  if (eng::Object* sub = craftableSubwindow.get()) sub->setActive(false);
}

// The listener entry has to go before this object does. The shared handle is cleared only while it
// still points here, so a window that has taken its place stays reachable.
void UI_Crafting::onDestroy() {
  System_Inventory::eventHandlers.RemoveHandler(this);
  if (System_UIItems::singleton && System_UIItems::singleton->ui_crafting.get() == this)
    System_UIItems::singleton->ui_crafting.reset();
}

// The early return keeps the listener from being added twice. Counts and colours are refreshed
// before the window appears, because inventory changes went unheard while it was closed.
void UI_Crafting::Show() {
  if (isVisible) return;
  AddAllCraftableItemsIfNeeded();
  UpdateRequiredCraftItems();
  UpdateCraftableItems();
  System_Inventory::eventHandlers.AddHandler(this);
  if (eng::Object* w = window.get()) w->setActive(true);
  isVisible = true;
  eng::logInfo("Crafting window opened ({} craftable items)", craftableBoxes.size());
}

// The selection and the ingredient boxes stay as they are, which is why Show refreshes their
// counts on the next opening.
void UI_Crafting::Hide() {
  System_Inventory::eventHandlers.RemoveHandler(this);
  if (eng::Object* w = window.get()) w->setActive(false);
  isVisible = false;
}

// Goes through System_UIItems instead of calling Hide, so that the service takes part in the
// closing; without the service nothing happens.
void UI_Crafting::Close() {
  if (System_UIItems::singleton) System_UIItems::singleton->HideCrafting();
}

// Null when no widget could be made, and both callers then stop building. Dragging is removed
// because these boxes stand for recipes and needs, not for held slots.
UI_ItemBox* UI_Crafting::makeWidget(eng::Object* parent, float scale) {
  UI_ItemBox* box = item_widgets::make(template_ItemBox.get(), parent, scale);
  if (box) box->removeDragging();
  return box;
}

void UI_Crafting::AddAllCraftableItemsIfNeeded() {
  const ItemManager* items = ItemManager::Singleton;
  const System_Crafting* crafting = System_Crafting::singleton;
  // The list counts as made once it holds a box. While a service is missing, or no product has had
  // a template, the next Show tries again.
  if (!items || !crafting || !craftableBoxes.empty()) return;
  for (const CraftableDef& def : crafting->defs) {
    if (!items->findPickupForItemType(def.createdType)) continue;
    UI_ItemBox* box = makeWidget(content_craftables.get(), 1.0f);
    if (!box) return;
    box->object()->setName("Craftable_" + itemTypeName(def.createdType));  // for input files and tests
    box->type = UI_ItemBoxType::Craftables;
    box->itemType = def.createdType;
    box->originalColor = eng::Color::white;
    box->UpdateColor();
    box->UpdateData();
    box->UpdateIconColor(eng::Color::white);
    craftableBoxes.emplace_back(box);
  }
}

void UI_Crafting::UpdateCraftableItems() {
  const System_Crafting* crafting = System_Crafting::singleton;
  const System_Inventory* inv = System_Inventory::singleton;
  for (const auto& h : craftableBoxes) {
    UI_ItemBox* box = h.get();
    const CraftableDef* def = box && crafting ? crafting->FindDefForItem(box->itemType) : nullptr;
    if (!def) continue;
    // Stays true only if each ingredient is held in full: for needs of 2 and 3 with 2 and 2 held,
    // the second one fails and the box turns red. Without an inventory the first ingredient
    // already fails.
    bool held = true;
    for (size_t i = 0; i < def->reqTypes.size() && i < def->reqCnts.size(); ++i)
      if (!inv || inv->getItemCount(def->reqTypes[i]) < def->reqCnts[i]) {
        held = false;
        break;
      }
    if (auto* bg = box->img_bg.get()) bg->setColor(held ? UI_ItemBox::colorCellBgGreen : UI_ItemBox::colorCellBgRed);
  }
}

void UI_Crafting::UpdateRequiredCraftItems() {
  for (const auto& h : ingredientBoxes)
    if (UI_ItemBox* box = h.get()) box->UpdateCount();
}

void UI_Crafting::UpdateAll() {
  UpdateRequiredCraftItems();
  UpdateCraftableItems();
}

// Boxes that are already gone resolve to null and are skipped; clearing the list then drops their
// handles too.
void UI_Crafting::ClearRequiredItemsToCraft() {
  for (const auto& h : ingredientBoxes)
    if (UI_ItemBox* box = h.get()) item_widgets::destroy(box->object());
  ingredientBoxes.clear();
}

// The old ingredients go first, or they would pile up under the new product. The selection is
// stored before the recipe lookup, so it changes even when no recipe is found and the panel stays
// without ingredients.
void UI_Crafting::ShowInfoCraftableItem(UI_ItemBox& item) {
  ClearRequiredItemsToCraft();
  if (eng::Object* sub = craftableSubwindow.get()) sub->setActive(true);
  if (auto* name = craftableSubwindowName.get()) name->setText(item.txt_name ? item.txt_name->text() : "");
  selectedCraftable = item.itemType;
  const CraftableDef* def = System_Crafting::singleton ? System_Crafting::singleton->FindDefForItem(selectedCraftable) : nullptr;
  if (!def) return;
  // Stops at the shorter of the two lists, so a type without a count is never read past the end.
  for (size_t i = 0; i < def->reqTypes.size() && i < def->reqCnts.size(); ++i) {
    UI_ItemBox* box = makeWidget(content_ingredients.get(), 0.75f);
    if (!box) return;
    // Ingredient boxes are for display, so their buttons don't react to clicks.
    if (auto* button = box->object()->getComponent<eng::ui::Button>()) button->setInteractable(false);
    box->type = UI_ItemBoxType::CraftingIngredients;
    box->itemType = def->reqTypes[i];
    box->requiredCountToCraft = def->reqCnts[i];
    box->originalColor = eng::Color::white;
    box->UpdateColor();
    box->UpdateData();
    ingredientBoxes.emplace_back(box);
  }
}

// Crafts the product that ShowInfoCraftableItem stored last. No widget is touched here; counts and
// colours follow from OnInventoryModified.
void UI_Crafting::CraftSelectedCraftableItem() {
  if (System_Crafting* crafting = System_Crafting::singleton) crafting->CraftItem(selectedCraftable);
}

// Only hides the panel; the selection and its boxes last until another product is shown.
void UI_Crafting::CloseCraftSubwindow() {
  if (eng::Object* sub = craftableSubwindow.get()) sub->setActive(false);
}

// Skips the work while this object or a parent is inactive; Show runs the same two updates before
// it opens the window.
void UI_Crafting::OnInventoryModified() {
  if (!object()->activeInHierarchy()) return;
  UpdateRequiredCraftItems();
  UpdateCraftableItems();
}
