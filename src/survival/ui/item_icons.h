#pragma once
// The icon pictures every slot widget shares. Without a bundle's icons each
// picture is a built-in drawing of the item (item_icons.cpp), named as its
// field.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <string_view>

namespace eng {
class Sprite;
}

class UI_ItemIcons : public eng::Component {
  ENG_TYPE(UI_ItemIcons, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ItemIcons>&) {}
  static inline eng::Handle<UI_ItemIcons> singleton;

  using Pic = std::shared_ptr<eng::Sprite>;
  Pic defaultIco, axe, fish, fishing_rod, hammer, leaves, mug, plank, potato, rope, scrap, spear, seeds, torch,
      crowbar, ammo, pistol, assault_rifle, rifle, bandage, pills, firstAidKit, bottle, helmet, adrenaline, fuel,
      wrench, stone, grapplingHook, nails;

  // The shared picture that replaces an item's own for this type; null when
  // the type has none.
  Pic sharedPictureFor(ItemType t) const;

  // Fills every picture the scene left empty with the built-in one.
  void onCreate() override;
  void onDestroy() override;
};

// The built-in picture of a field name (made once, then shared); null for
// an unknown name.
std::shared_ptr<eng::Sprite> builtInItemIcon(std::string_view name);
