// The survival items' play windows on the island, through the game's own
// installers: the item shop's list of full slot widgets scrolls with the wheel
// to its last item, which a click selects and the buy button sells; a bed used
// with the use key opens the sleep window, which holds the game.
#include "game_boot.h"

#include "characters/player/player_character.h"
#include "core/system_main.h"
#include "survival/constructing_system.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/ui/item_box.h"
#include "ui/dialogs/start_dialogs.h"
#include "ui/input/input_controller.h"
#include "ui/input/input_file.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace app_test {
namespace {

// The tests drive the shop and the sleep window with scripted keys, clicks and wheel steps, then
// check the effect on the selection, the inventory, the gold and the game speed. The two helpers
// work in screen coordinates, which lets the shop test decide whether an item's centre lies within
// the list's visible part, both before scrolling and as the condition that ends it.
class PlayWindows : public GameBoot {
 protected:
  static eng::Vec2 centreOf(const eng::Object* o) {
    return o->getComponent<eng::ui::RectTransform>()->screenRect().center();
  }
  static bool inside(const eng::ui::RectTransform* view, eng::Vec2 p) { return view->screenRect().contains(p); }
};

TEST_F(PlayWindows, TheShopsListScrollsToTheLastItemOnSaleWhichAClickSelectsAndTheBuyButtonSells) {
  ASSERT_TRUE(playUntilWorldReady());
  // Enough gold that the price shouldn't stand in the way of the purchase below.
  System_Gold::GiveGold(100000, 0);
  play("0 key B down\n1 key B up\n");
  UI_BuyItems* shop = UI_BuyItems::singleton.get();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->IsVisible());
  ASSERT_GT(shop->allItems.size(), 1u);
  for (const auto& box : shop->allItems) {
    ASSERT_NE(dynamic_cast<UI_ItemBox*>(box.get()), nullptr) << "the shop lists the full slot widget";
    EXPECT_EQ(box->type, UI_ItemBoxType::ItemShop);
  }
  ItemBoxView* last = shop->allItems.back().get();
  const ItemType lastType = last->itemType;
  const std::string lastName = last->object()->name();
  // The scripted clicks find a box by its object's name, so the name has to follow from the item
  // type.
  EXPECT_EQ(lastName, "ShopItem_" + itemTypeName(lastType));

  auto* list = shop->BuyableWindowContent->getComponentInParent<eng::ui::ScrollRect>();
  ASSERT_NE(list, nullptr) << "the list scrolls";
  const eng::ui::RectTransform* view = list->viewport.get();
  ASSERT_NE(view, nullptr);
  // The click that follows must miss, which proves something only while the last item's centre is
  // outside the viewport.
  ASSERT_FALSE(inside(view, centreOf(last->object()))) << "more items than the window holds";
  play("0 click " + lastName + "\n");
  EXPECT_NE(shop->ItemShop_SelectedItemType, lastType) << "a box outside the list's window takes no click";

  eng::Input& input = eng::Input::of(engine);
  // The pointer is put over the list first, so that the wheel steps act on it.
  input.injectMouseWarp(centreOf(list->object()));
  // One wheel step a frame, ending as soon as the item's centre is visible; the cap of 200 keeps a
  // list that doesn't move from looping forever.
  for (int i = 0; i < 200 && !inside(view, centreOf(last->object())); ++i) {
    input.injectScroll({0, -1});
    frame();
  }
  ASSERT_TRUE(inside(view, centreOf(last->object()))) << "the wheel scrolled the list to its end";
  EXPECT_LT(list->verticalNormalizedPosition(), 0.05f);

  play("0 click " + lastName + "\n");
  ASSERT_EQ(shop->ItemShop_SelectedItemType, lastType);
  // Both figures are read before the purchase. The count only has to grow, whatever amount one
  // purchase gives, while the gold must fall by exactly the shop's price.
  const int had = System_Inventory::singleton->getItemCount(lastType);
  const int gold = System_Gold::GetGold();
  play("0 click Buy\n");
  EXPECT_GT(System_Inventory::singleton->getItemCount(lastType), had) << itemTypeName(lastType);
  EXPECT_EQ(System_Gold::GetGold(), gold - shop->ItemShop_GoldPrice);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Item shop: bought " + itemTypeName(lastType)));
}

TEST_F(PlayWindows, ABedInFrontOfThePlayerOpensTheSleepWindowWithTheUseKey) {
  ASSERT_TRUE(playNewBaseUntilWorldReady("bedtime"));
  for (int i = 0; i < 60; ++i) frame();
  // A base played the first time offers the starter pack first.
  if (Dialog_BaseBetterStart* offer = Dialog_BaseBetterStart::singleton; offer && offer->IsVisible()) offer->Response_No();
  // Lets frames pass after the offer is declined, as the next check needs every blocking window
  // gone before the use key is pressed.
  play("");
  ASSERT_FALSE(System_InputController::isAnyGUIBlockingInput());
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  ASSERT_NE(pc, nullptr);
  ASSERT_NE(ConstructingSystem::Singleton, nullptr);
  eng::Object* body = pc->object();
  glm::vec3 ahead = body->forward();
  // The height is dropped before normalizing, so the bed lands 1.5 m away along the ground at the
  // body's own height. A forward of (0.6, -0.8, 0) becomes (0.6, 0, 0), then (1, 0, 0), and the
  // bed goes 1.5 m along X.
  ahead.y = 0;
  const glm::vec3 at = body->position() + glm::normalize(ahead) * 1.5f;
  ASSERT_NE(ConstructingSystem::Singleton->instantiateConstructable(ItemType::Cn_Bed, at, glm::vec3(0.0f)), nullptr);
  // The new bed gets a few frames in the world before the key press, and the window must still be
  // closed after them, so only the key can have opened it.
  for (int i = 0; i < 10; ++i) frame();
  UI_Sleep* sleep = UI_Sleep::singleton.get();
  ASSERT_NE(sleep, nullptr);
  ASSERT_FALSE(sleep->IsSleepWindowVisible());
  play("0 key Tab down\n1 key Tab up\n");
  EXPECT_TRUE(sleep->IsSleepWindowVisible());
  EXPECT_EQ(System_Main::gameSpeed, 0.0f) << "the sleep window holds the game";
  sleep->HideSleepingWindow();
  // The speed is read only after more frames have run with the window hidden.
  play("");
  EXPECT_EQ(System_Main::gameSpeed, 1.0f);
}

}  // namespace
}  // namespace app_test
