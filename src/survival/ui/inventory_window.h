#pragma once
// The inventory window: the equipment places, the backpack in pages of 12,
// drag and drop between places, the action menu of a tapped slot and a
// dressed preview of the player's character. Every change goes through the
// inventory service; the window redraws when the inventory reports one.

#include "survival/inventory.h"
#include "survival/ui/item_box.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/pointer_events.h"

#include <string>
#include <vector>

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

// One entry of the action menu.
class CSItemMenu : public eng::Component {
  ENG_TYPE(CSItemMenu, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CSItemMenu>& b);
  std::string actionName;
  eng::Handle<UI_ItemBox> AttachedCSItem;
  eng::Handle<eng::ui::Text> Title;

  void OnClicked();
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

// The action menu of a tapped slot; a tap outside it closes it.
class UI_ItemBoxDropdownMenu : public eng::Component {
  ENG_TYPE(UI_ItemBoxDropdownMenu, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ItemBoxDropdownMenu>& b);
  std::vector<eng::Handle<CSItemMenu>> CachedItems;
  eng::Handle<eng::Object> Template_CSItemMenu;
  bool IsShowing = false;
  eng::Handle<UI_ItemBox> SelectedCSItem;

  void Show(UI_ItemBox& item);
  void AddItem(const std::string& title, UI_ItemBox& ListenerCSItem, const std::string& actionName);
  void Hide();
  void update() override;
};

class UI_Inventory : public eng::Component, public IListener_Inventory {
  ENG_TYPE(UI_Inventory, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Inventory>& b);
  static constexpr int itemsPerPage = 12;

  bool isVisible = false;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> template_ItemBox;
  eng::Handle<eng::ui::Button> button_backPage;
  eng::Handle<eng::ui::Button> button_nextPage;
  eng::Handle<eng::Object> content;
  eng::Handle<eng::ui::Text> txt_pageNum;
  eng::Handle<eng::Object> selectedItemWindow;
  eng::Handle<eng::ui::Text> selectedItemWindowDesc;
  eng::Handle<eng::ui::Text> selectedItemWindowName;
  std::vector<eng::Handle<eng::Object>> equipmentObjects;  // the places, as the scene lists them
  eng::Handle<eng::Object> RTWorld;
  eng::Handle<eng::Object> oneDrop;
  eng::Handle<UI_ItemBoxDropdownMenu> dropdownMenu;
  bool isDragging = false;
  std::vector<eng::Handle<UI_ItemBox>> inventoryItems;
  int page = 0;
  eng::Handle<eng::Object> characterPoint;
  eng::Handle<eng::Object> equipmentChrGO;

  // The equipment places' widgets.
  std::vector<UI_ItemBox*> equipmentItems() const;

  void Show();
  void Hide();
  void SetInventoryPage(int requestedPage);
  void NextInventoryPage() { SetInventoryPage(page + 1); }
  void BackInventoryPage() { SetInventoryPage(page - 1); }
  void RefreshInventoryPage() { SetInventoryPage(page); }
  void ClickedCloseInventory();
  void ShowDropdownMenu(UI_ItemBox& item);
  void OnDropdownMenuAction(UI_ItemBox& itemBox, const std::string& actionName);
  void OnSelectedItemInInv(UI_ItemBox& item);
  void OnStartedDraggingItemBox(UI_ItemBox& draggableItem);
  void ClearAfterDragging();
  void OnEndedDraggingItemBox() { ClearAfterDragging(); }
  // The drop of a dragged widget on what was under the pointer, topmost
  // first (the widget's drag has ended).
  void DropDraggedItemBox(UI_ItemBox& source, const std::vector<eng::ui::RaycastResult>& hits);
  static void SetLayer(int newLayer, eng::Object* node);
  void UpdateAll() {}

  void OnInventoryModified() override;

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void hideMenu();
  void removeBackpackWidgets();
  UI_ItemBox* makeBackpackWidget(const SlotRef& slot);
  void spawnPreviewCharacter();
};

// On the backpack's grid: the mouse wheel and the list keys turn its pages
// (down and page down the next, up and page up the one before, home the
// first, end the last); a drag there moves items, so it turns no page.
class UI_InventoryPageScroll : public eng::Component, public eng::ui::IScrollHandler, public eng::ui::IScrollKeyHandler {
  ENG_TYPE(UI_InventoryPageScroll, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_InventoryPageScroll>&) {}
  eng::Handle<UI_Inventory> inventory;
  void onScroll(eng::ui::PointerEventData& e) override;
  void onScrollKey(eng::ui::ScrollKey key) override;
};

