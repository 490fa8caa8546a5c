#pragma once
// The crafting window: every item a recipe makes that exists as a pickup
// on this map, green when the inventory holds all its ingredients, red
// otherwise; a tapped item shows its ingredients as have/need.

#include "core/game_types.h"
#include "survival/inventory.h"
#include "survival/ui/item_box.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

namespace eng::ui {
class Text;
}

class UI_Crafting : public eng::Component, public IListener_Inventory {
  ENG_TYPE(UI_Crafting, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Crafting>& b);

  bool isVisible = false;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> template_ItemBox;
  eng::Handle<eng::Object> content_craftables;
  eng::Handle<eng::Object> craftableSubwindow;
  eng::Handle<eng::ui::Text> craftableSubwindowName;
  eng::Handle<eng::Object> content_ingredients;

  void Show();
  void Hide();
  void Close();
  void ShowInfoCraftableItem(UI_ItemBox& item);
  void CraftSelectedCraftableItem();
  void CloseCraftSubwindow();
  void UpdateAll();
  void UpdateRequiredCraftItems();
  void UpdateCraftableItems();
  void AddAllCraftableItemsIfNeeded();

  ItemType selected() const { return selectedCraftable; }
  const std::vector<eng::Handle<UI_ItemBox>>& craftables() const { return craftableBoxes; }
  const std::vector<eng::Handle<UI_ItemBox>>& ingredients() const { return ingredientBoxes; }

  void OnInventoryModified() override;
  void onCreate() override;
  void onDestroy() override;

 private:
  void ClearRequiredItemsToCraft();
  UI_ItemBox* makeWidget(eng::Object* parent, float scale);

  ItemType selectedCraftable = ItemType::None;
  std::vector<eng::Handle<UI_ItemBox>> craftableBoxes;
  std::vector<eng::Handle<UI_ItemBox>> ingredientBoxes;
};
