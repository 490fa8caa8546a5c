#pragma once
// A plain item slot for the item shop's list and the build window's
// requirement boxes: a background, an icon, the item's name and, for a
// requirement, the count it needs. A slot of the shop kind tells the shop
// when it is tapped. (The survival item windows bring the full slot widget.)

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

// The kinds of slot these windows make (numbered as the full widget's kinds).
enum class ItemSlotKind : int { Other = 0, CraftingIngredients = 4, ItemShop = 7 };

class UI_ItemSlot : public eng::Component {
  ENG_TYPE(UI_ItemSlot, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ItemSlot>& b);

  ItemSlotKind type = ItemSlotKind::Other;
  ItemType itemType = ItemType::None;
  int requiredCountToCraft = 0;
  eng::Color originalColor = eng::Color::white;
  eng::Handle<eng::ui::Image> background;
  eng::Handle<eng::ui::Image> icon;
  eng::Handle<eng::ui::Text> txt_name;
  eng::Handle<eng::ui::Text> txt_count;

  // Name, count and icon from the item type.
  void UpdateData();
  void UpdateColor();
  void UpdateIconColor(const eng::Color& c);
  // The slot's button handler; the button on the slot's own object calls it.
  void OnClicked();
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};
