// The survival items under the user interface: the item shop sells from the
// real item table for real gold into the real inventory, the weapon area
// names what the inventory holds, and pickups are listed with the
// interaction service.
#include "survival_fixture.h"

#include "survival/ui/item_box.h"
#include "survival/ui/item_window_services.h"
#include "ui/hud/interaction.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/ui_setup.h"
#include "ui/windows/item_shop.h"

#include "core/game_scenes.h"
#include "script/scene_hooks.h"
#include "world/doors.h"
#include "world/world_preparation.h"

#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace survival_test {
namespace {

// Puts the real user interface on top of the survival services, so that shop, HUD and interaction
// list work on the same item table, inventory and gold that the tests read back. Each test loads
// the one system it needs and calls settle before touching its widgets.
class ItemShopWithSurvival : public SurvivalTest {
 protected:
  ItemShopWithSurvival() {
    declareUiServices();
    // Set again after the interface's services are declared, so that toasts reach the list that
    // toasted searches whatever hook is in place by then.
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
    registerGameScenes(engine);
    registerItemWindowScenes(engine);  // the user interface's scenes with the survival windows
    // Builds the item templates before any test loads the shop, whose list is filled from them.
    itemManager();
  }
  ~ItemShopWithSurvival() override {
    resetAllCharacterHooks();
    // The base fixture doesn't reset the world preparation, door and script scene hooks, so they
    // are cleared here to keep them from reaching the next test.
    WorldPreparationHooks::resetAll();
    doorHooks() = {};
    SVM::scriptSceneHooks() = {};
  }
  void settle() {
    // Waits at most ten frames for the additive scenes and then steps once more so that what they
    // brought can start. It doesn't report a load that never ends; the null checks after it in the
    // tests do.
    for (int i = 0; i < 10 && Core::singleton && !Core::singleton->additiveLoadingScenes().empty(); ++i) frame();
    frame();
  }
};

TEST_F(ItemShopWithSurvival, PlanksBoughtForGoldLandInTheInventory) {
  Core::LoadSystemByName("System_UIItems");
  settle();
  UI_BuyItems* shop = UI_BuyItems::singleton.get();
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->allItems.empty()) << "the item manager's templates are on sale";
  for (const auto& slot : shop->allItems) {
    EXPECT_TRUE(ShopItemAvailability::canBuyItem(slot->itemType)) << itemTypeName(slot->itemType);
    EXPECT_GT(System_Items::getGoldValue(slot->itemType), 0.0f);
    const auto* box = dynamic_cast<const UI_ItemBox*>(slot.get());
    ASSERT_NE(box, nullptr) << "the shop lists the full slot widget";
    EXPECT_EQ(box->txt_num->text(), eng::formatGeneral(System_Items::getGoldValue(slot->itemType)) + " G");
  }
  System_Gold::GiveGold(100, 0);
  shop->ShowItemShop();
  for (const auto& slot : shop->allItems)
    if (slot->itemType == ItemType::Plank) slot->object()->getComponent<eng::ui::Button>()->press();
  ASSERT_EQ(shop->ItemShop_SelectedItemType, ItemType::Plank);
  EXPECT_EQ(shop->ItemShop_ItemName->text(), System_Items::GetItemInfo(ItemType::Plank)->Name);
  shop->OnItemAmountChangedFromUI("30");
  // Kept before buying, as the total for all 30 planks: it is taken from the 100 gold once.
  const int price = shop->ItemShop_GoldPrice;
  ASSERT_GT(price, 0);
  const int before = inventory().getItemCount(ItemType::Plank);
  shop->RequestBuyActualBuyableItem();
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), before + 30);
  EXPECT_EQ(System_Gold::GetGold(), 100 - price);
  EXPECT_TRUE(toasted("You have bought " + System_Items::GetItemInfo(ItemType::Plank)->Name +
                      " (Amount: 30). It's now in your inventory!"));
}

TEST_F(ItemShopWithSurvival, AFullBackpackGivesTheGoldBack) {
  Core::LoadSystemByName("System_UIItems");
  settle();
  UI_BuyItems* shop = UI_BuyItems::singleton.get();
  fillBackpack();
  System_Gold::GiveGold(500, 0);
  shop->ShowItemShop();
  // The backpack is full of single axes, so buying the same type shows that the new ones don't
  // pile onto slots already taken.
  for (const auto& slot : shop->allItems)
    if (slot->itemType == ItemType::Axe) slot->object()->getComponent<eng::ui::Button>()->press();
  shop->OnItemAmountChangedFromUI("2");
  const int held = inventory().getItemCount(ItemType::Axe);
  shop->RequestBuyActualBuyableItem();
  EXPECT_EQ(inventory().getItemCount(ItemType::Axe), held) << "no room for another axe";
  // A balance of 500 alone would also fit a purchase that never began; the unchanged axe count
  // above shows that nothing was handed over for free.
  EXPECT_EQ(System_Gold::GetGold(), 500) << "paid and given back";
}

TEST_F(ItemShopWithSurvival, TheWeaponAreaNamesTheHeldItem) {
  Core::LoadSystem<System_HUD>();
  settle();
  UI_HUD* hud = System_HUD::singleton->uiHud.get();
  ASSERT_NE(hud, nullptr);
  inventory().addItem(ItemType::Axe, 1, true, false);
  const SlotRef axe = inventory().getInventorySlotOfSlotType(SlotType::Weapon1);
  ASSERT_TRUE(axe);
  // Called directly, since there is no player here to switch weapons. The slot was checked first
  // because the name shown is looked up from it.
  hud->OnLocalPlayerChangedActiveWeapon(SlotType::Weapon1);
  EXPECT_EQ(hud->weaponName->text(), System_Items::GetItemInfo(ItemType::Axe)->Name);
  EXPECT_EQ(hud->txt_ammo->text(), "oo");
}

TEST_F(ItemShopWithSurvival, PickupsAreListedWithTheInteractionService) {
  Core::LoadSystem<System_Interaction>();
  settle();
  ItemPickup* pickup = itemManager().instantiateItemPickup(ItemType::Plank);
  ASSERT_NE(pickup, nullptr);
  frame();
  EXPECT_TRUE(System_Interaction::singleton->isRegistered(pickup));
  // Destroyed at once with no frame in between, so the pickup has to leave the list as part of its
  // own destruction, not at a later update.
  engine.destroyImmediate(pickup->object());
  EXPECT_FALSE(System_Interaction::singleton->isRegistered(pickup));
}

}  // namespace
}  // namespace survival_test
