#pragma once
// The item windows of "Additive_UIItems" over the real survival services:
// a 1280 x 720 screen with an event system, the item manager's templates,
// the windows loaded from their scene file, and a mouse that taps and drags
// through the engine's UI event system frame by frame.

#include "survival_fixture.h"

#include "survival/ui/crafting_window.h"
#include "survival/ui/inventory_window.h"
#include "survival/ui/item_box.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/trade_window.h"
#include "survival/ui/upgrades.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace survival_test {

class ItemWindowsTest : public SurvivalTest {
 protected:
  ItemWindowsTest() {
    eng::Input::of(engine).setScreenSize(1280, 720);
    itemManager();
    Core::LoadSystem<System_UIItems>();
    settle();
    ensureEventSystem();
  }
  ~ItemWindowsTest() override {
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
    UIUpgrades::lastRewardedAdTime = 0;
    System_Upgrades::closeSecureStore();
  }
  // The pointer's event system (a scene loaded later may take the first one with it).
  void ensureEventSystem() {
    if (!eng::ui::EventSystem::current(engine))
      engine.createObject("EventSystem")->addComponent<eng::ui::EventSystem>();
  }
  void settle() {
    for (int i = 0; i < 10 && Core::singleton && !Core::singleton->additiveLoadingScenes().empty(); ++i) frame();
    frame();
  }

  UI_Inventory& inventoryWindow() { return *System_UIItems::singleton->ui_inventory; }
  UI_Crafting& craftingWindow() { return *System_UIItems::singleton->ui_crafting; }
  UI_Trade& tradeWindow() { return *System_UIItems::singleton->ui_trade; }

  // The widget on the open page, or the equipment place, showing a type.
  UI_ItemBox* backpackWidget(ItemType t) {
    for (const auto& h : inventoryWindow().inventoryItems)
      if (h && h->itemType == t) return h.get();
    return nullptr;
  }
  UI_ItemBox* place(SlotType t) {
    for (UI_ItemBox* p : inventoryWindow().equipmentItems())
      if (p->slotType == t) return p;
    return nullptr;
  }
  static std::string nameOf(const UI_ItemBox& b) { return b.txt_name ? b.txt_name->text() : "<no name>"; }
  static std::string countOf(const UI_ItemBox& b) { return b.txt_num ? b.txt_num->text() : "<no count>"; }

  static eng::Vec2 centreOf(const eng::Object* o) { return o->getComponent<eng::ui::RectTransform>()->screenRect().center(); }
  eng::Input& mouse() { return eng::Input::of(engine); }
  // A player's tap: after a frame that lays out what just opened, a press
  // in one frame and the release in the next.
  void tap(eng::Vec2 at) {
    ensureEventSystem();
    frame();
    mouse().injectMouseWarp(at);
    mouse().injectMouseButton(0, true);
    frame();
    mouse().injectMouseButton(0, false);
    frame();
  }
  // The element's centre once the frame has laid out what just changed.
  void tap(const eng::Object* o) {
    frame();
    tap(centreOf(o));
  }
  // A press on one point, a move in steps to another and the release there.
  void drag(eng::Vec2 from, eng::Vec2 to) {
    ensureEventSystem();
    frame();
    mouse().injectMouseWarp(from);
    mouse().injectMouseButton(0, true);
    frame();
    for (int i = 1; i <= 4; ++i) {
      mouse().injectMouseMove(from + (to - from) * (static_cast<float>(i) / 4.0f));
      frame();
    }
    mouse().injectMouseButton(0, false);
    frame();
  }
  void drag(const eng::Object* from, const eng::Object* to) {
    frame();
    drag(centreOf(from), centreOf(to));
  }
};

}  // namespace survival_test
