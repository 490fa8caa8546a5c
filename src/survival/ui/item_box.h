#pragma once
// The slot widget of every item window (and of the item shop and the build
// window of the HUD): one item or inventory slot with its icon, name, count
// and a strip coloured by the item's class. Its kind decides what it shows
// and where a tap goes; backpack and equipment places can also be dragged
// onto each other in the inventory window.

#include "core/game_types.h"
#include "survival/inventory.h"
#include "ui/windows/item_box_view.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/pointer_events.h"

#include <string>
#include <vector>

namespace eng::ui {
class Graphic;
class Image;
class Text;
}  // namespace eng::ui
struct ItemInfo;

class UI_ItemBox : public ItemBoxView {
  ENG_TYPE(UI_ItemBox, ItemBoxView)

 public:
  static void describe(eng::TypeBuilder<UI_ItemBox>& b);

  // The shared colours (bytes over 255).
  static const eng::Color blue, brown, fiolet, green, black;
  static const eng::Color colorCellBgGreen, colorCellBgRed;
  static const eng::Color defaultIconTint;  // (94, 65, 31)

  eng::Handle<eng::ui::Image> img_picture;
  eng::Handle<eng::ui::Graphic> img_bg;
  eng::Handle<eng::ui::Graphic> img_bottom;
  eng::Handle<eng::ui::Text> txt_num;
  eng::Handle<eng::ui::Text> txt_name;

  SlotRef inventorySlot;
  SlotType slotType = SlotType::Backpack;
  const ItemInfo* itemInfo = nullptr;

  void UpdateData() override;
  void UpdateName();
  void UpdateCount();
  void UpdateIcon();
  void UpdateBottom();
  const ItemInfo* GetItemInfo();
  void UpdateNameBasedOnInfo();
  void UpdateColor() override;
  void DefaultColor();
  void UpdateIconColor(const eng::Color& c) override;
  void UpdateIconDefColor();
  // The widget's overall alpha (its canvas group, added when first needed).
  void setAlpha(float a);
  float alpha() const;
  void setBackgroundAlpha(float a);

  // The button's action.
  void OnClicked();
  // Drag and drop in the inventory window.
  void OnBeginDrag(eng::ui::PointerEventData& e);
  void OnDrag(eng::ui::PointerEventData& e);
  void OnEndDrag(eng::ui::PointerEventData& e);
  void OnPointerOver();
  void OnPointerOverLeft();
  void CleanupDraggingAfterDragging();
  // A drag may start on it: a backpack or equipment place that shows an item.
  bool canBeDragged() const;
  // It shows a slot that is still in the inventory (a placeholder, or a
  // widget whose slot has left, reacts to nothing).
  bool hasLiveSlot() const;
  // Removes the pointer-event component, so the widget is never dragged.
  void removeDragging() override;
  UI_ItemBox* dragCopy() const { return draggingItem.get(); }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  std::string countRule() const;
  void moveCopyTo(eng::Vec2 screen);
  eng::Handle<UI_ItemBox> draggingItem;
};

// The widget's pointer events: forwards drags and hovering to the widget on
// its object. Windows whose widgets must not be dragged remove it.
class UI_ItemBoxPointer : public eng::Component,
                          public eng::ui::IBeginDragHandler,
                          public eng::ui::IDragHandler,
                          public eng::ui::IEndDragHandler,
                          public eng::ui::IPointerEnterHandler,
                          public eng::ui::IPointerExitHandler {
  ENG_TYPE(UI_ItemBoxPointer, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ItemBoxPointer>&) {}
  void onBeginDrag(eng::ui::PointerEventData& e) override;
  void onDrag(eng::ui::PointerEventData& e) override;
  void onEndDrag(eng::ui::PointerEventData& e) override;
  void onPointerEnter(eng::ui::PointerEventData& e) override;
  void onPointerExit(eng::ui::PointerEventData& e) override;

 private:
  UI_ItemBox* box() const;
};
