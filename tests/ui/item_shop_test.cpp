// The item shop and the sleep window of the item windows' scene: what is
// sold, least amounts and prices (halves to even), amounts typed or stepped,
// buying stackable and per-unit items, refunds when the inventory is full,
// sleeping for gold or a video, the clock and the health it gives.
#include "hud_fixture.h"

#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "core/engine_systems.h"
#include "world/time_of_day.h"
#include "world/world_services.h"

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <map>

namespace ui_test {
namespace {

// Runs the shop and sleep windows against a small purse and inventory kept in this fixture. The
// hooks answer from values, balance and room, and note each delivery in adds. They are set before
// the item windows load, because the shop reads them when it builds its list. A test then selects
// an item, sets an amount, buys it and compares the gold and the deliveries. The sleep tests build
// on the same fixture and pay from the same balance.
class ItemShop : public HudFixture {
 protected:
  ItemShop() {
    declareWorldServices();
    registerWorldServiceScenes(engine);
    load<System_UINotification>();
    UiHooks& h = uiHooks;
    h.itemManagerExists = [] { return true; };
    // Only the types in values have a pickup, so nothing beyond those eight can appear in the
    // list.
    h.hasPickupTemplate = [this](ItemType t) { return values.count(t) > 0; };
    // The tank has a pickup and a price but may not be sold, which tests this condition on its
    // own.
    h.canBuyItem = [](ItemType t) { return t != ItemType::Tank; };
    h.goldValue = [this](ItemType t) { return values.count(t) ? values[t] : 15.0f; };
    h.itemInfo = [](ItemType t) -> std::optional<UiItemInfo> {
      const bool weapon = t == ItemType::WP_Ak47 || t == ItemType::Axe;
      return UiItemInfo{itemTypeName(t), "about " + itemTypeName(t), weapon ? ItemClass::Gun : ItemClass::Standard, weapon};
    };
    h.weaponDefForItemType = [](ItemType t) -> std::optional<UiWeaponDef> {
      // Only the rifle has a clip. The axe is also a weapon but gets no definition here, which is
      // the case where a bought weapon has no rounds to bring.
      if (t == ItemType::WP_Ak47) return UiWeaponDef{t, 30};
      return std::nullopt;
    };
    h.tryTakeGold = [this](int amount) {
      // A refusal leaves the balance as it was and shows the message that the tests look for;
      // paying down to exactly 0 is allowed.
      if (balance - amount < 0) {
        System_UINotification::SafeShow("Not enough gold!");
        return false;
      }
      balance -= amount;
      return true;
    };
    h.giveGold = [this](int amount, float) { balance += amount; };
    h.addItemCountLeft = [this](ItemType t, int count, bool, bool) {
      // Notes the count asked for, not the count placed, so adds shows how the shop split an order
      // even when there is no room.
      adds.push_back(itemTypeName(t) + " x" + std::to_string(count));
      const int placed = std::min(count, room);
      room -= placed;
      // Returns what did not fit. With room 20 and count 50, 20 are placed and 30 come back for
      // the shop to refund.
      return count - placed;
    };
    Core::LoadSystemByName("System_UIItems");
    settle();
    shop = UI_BuyItems::singleton.get();
    // The template must be set before InitItemShop, which makes the boxes of the list from it.
    shop->itemBoxTemplate = makeItemBoxTemplate(engine);
    shop->InitItemShop();
  }
  // Taps the item's box in the open shop.
  void select(ItemType t) {
    // The window is opened before the tap, as a player would do it.
    shop->ShowItemShop();
    for (const auto& h : shop->allItems)
      if (h->itemType == t) shop->OnSelectedBuyableItem(*h);
  }
  std::string amountText() const { return shop->ItemShop_Amount->text(); }
  std::string priceText() const { return shop->ItemShop_GoldTxt->text(); }
  // Toasts are read from the log, so no toast has to be found on screen.
  bool toasted(const std::string& text) const { return log.contains("Toast: " + text); }

  std::map<ItemType, float> values{{ItemType::Plank, 0.1f},  {ItemType::Nails, 0.4f}, {ItemType::Axe, 15},
                                   {ItemType::Rope, 2.5f},   {ItemType::WP_Ak47, 40},  {ItemType::Tank, 15},
                                   {ItemType::Stone, 0},     {ItemType::Cn_Bed, 5000}};
  int balance = 1000;
  // Far above the greatest amount the shop accepts, so the inventory is never full unless a test
  // lowers it.
  int room = 1 << 30;
  std::vector<std::string> adds;
  UI_BuyItems* shop = nullptr;
};

TEST_F(ItemShop, TheListHoldsSellableItemsWithAPickupBuiltOnce) {
  ASSERT_NE(shop, nullptr);
  std::vector<ItemType> listed;
  for (const auto& h : shop->allItems) listed.push_back(h->itemType);
  // In type order; the tank is not sold, the stone is worth nothing (logged).
  EXPECT_EQ(listed, (std::vector<ItemType>{ItemType::WP_Ak47, ItemType::Axe, ItemType::Plank, ItemType::Rope,
                                           ItemType::Cn_Bed, ItemType::Nails}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Stone is worth no gold"));
  // The boxes come from the test's own template, so the cast holds, and what the shop passed to
  // them can be read back.
  const auto* first = static_cast<const TestItemBox*>(shop->allItems.front().get());
  EXPECT_EQ(first->shownName, "WP_Ak47");
  EXPECT_EQ(first->type, UI_ItemBoxType::ItemShop);
  EXPECT_EQ(first->background, eng::Color::white);
  EXPECT_FALSE(first->draggable);
  EXPECT_EQ(first->object()->getComponent<eng::ui::EventTrigger>(), nullptr);
  EXPECT_EQ(first->object()->name(), "ShopItem_WP_Ak47");
  shop->ShowItemShop();
  shop->HideItemShop();
  shop->ShowItemShop();
  EXPECT_TRUE(shop->IsVisible());
  EXPECT_EQ(shop->allItems.size(), listed.size()) << "built once";
  // Counts the objects as well as the list, so a second build that left its boxes in the window
  // would be noticed.
  EXPECT_EQ(shop->BuyableWindowContent->childCount(), static_cast<int>(listed.size()));
}

TEST_F(ItemShop, LeastAmountsPricesAndTypedAmounts) {
  struct Step {
    const char* action;  // "select", "+", "-", or a typed text
    int amount;
    const char* price;
  };
  struct Case {
    ItemType type;
    std::vector<Step> steps;
  };
  // The least amount is 1 / value, rounded half to even and at least 1: 10 for planks and 1 for
  // rope (0.4 rounds to 0, then is raised). The price is amount * value, rounded the same way: 4
  // nails cost 1.6, shown as 2.
  const Case cases[] = {
      {ItemType::Plank, {{"select", 10, "1 Gold"}, {"-", 10, "1 Gold"}, {"5", 10, "1 Gold"}, {"+", 11, "1 Gold"},
                         {"25", 25, "2 Gold"}}},  // 0.1 gold: bundles of 10; 2.5 rounds to 2
      {ItemType::Nails, {{"select", 2, "1 Gold"}, {"3", 3, "1 Gold"}, {"+", 4, "2 Gold"}}},  // 1 / 0.4 = 2.5 -> 2
      {ItemType::Axe, {{"select", 1, "15 Gold"}, {"3000000", 1000000, "15000000 Gold"}, {"letters", 1000000, "15000000 Gold"},
                       {"99999999999", 1000000, "15000000 Gold"}, {"-4", 1, "15 Gold"}, {"-", 1, "15 Gold"}}},
      {ItemType::Rope, {{"select", 1, "2 Gold"}, {"3", 3, "8 Gold"}, {"5", 5, "12 Gold"}}},  // 7.5 -> 8, 12.5 -> 12
  };
  for (const Case& c : cases) {
    // Steps build on each other within a case: "+" after the refused "5" goes from 10 to 11. Text
    // that is no number leaves the amount alone, and numbers outside the range end at its limits.
    for (const Step& s : c.steps) {
      const std::string a = s.action;
      if (a == "select") select(c.type);
      else if (a == "+") shop->ItemShopIncreseAmount();
      else if (a == "-") shop->ItemShopDecreseAmount();
      else shop->OnItemAmountChangedFromUI(a);
      EXPECT_EQ(shop->ItemShop_ItemAmount, s.amount) << itemTypeName(c.type) << " " << a;
      // The field is compared too, because a corrected amount must replace what was typed.
      EXPECT_EQ(amountText(), std::to_string(s.amount)) << itemTypeName(c.type) << " " << a;
      EXPECT_EQ(priceText(), s.price) << itemTypeName(c.type) << " " << a;
    }
  }
  EXPECT_TRUE(shop->WindowItemShopInfo->activeSelf());
  EXPECT_EQ(shop->ItemShop_ItemDesc->text(), "about Rope");
}

TEST_F(ItemShop, BuyingAddsStackableItemsAtOnceAndOthersOneByOne) {
  select(ItemType::Plank);
  shop->OnItemAmountChangedFromUI("40");
  shop->RequestBuyActualBuyableItem();
  // 40 planks at 0.1 gold cost 4.
  EXPECT_EQ(balance, 996);
  EXPECT_EQ(adds, std::vector<std::string>{"Plank x40"});
  EXPECT_TRUE(toasted("You have bought Plank (Amount: 40). It's now in your inventory!"));
  adds.clear();
  select(ItemType::WP_Ak47);
  shop->OnItemAmountChangedFromUI("3");
  shop->RequestBuyActualBuyableItem();
  // The count is the rounds in the clip, so three calls stand for three rifles and not for 90
  // pieces.
  EXPECT_EQ(adds, (std::vector<std::string>{"WP_Ak47 x30", "WP_Ak47 x30", "WP_Ak47 x30"})) << "each with a full clip";
  adds.clear();
  select(ItemType::Axe);
  shop->OnItemAmountChangedFromUI("2");
  shop->RequestBuyActualBuyableItem();
  EXPECT_EQ(adds, (std::vector<std::string>{"Axe x1", "Axe x1"})) << "a weapon without a clip comes as one";
  // Three rifles at 40 and two axes at 15.
  EXPECT_EQ(balance, 996 - 120 - 30);
}

TEST_F(ItemShop, WithoutGoldNothingIsBoughtAndAFullInventoryGivesTheGoldBack) {
  balance = 10;
  // One axe costs 15, more than the 10 there are, so nothing may reach the inventory.
  select(ItemType::Axe);
  shop->RequestBuyActualBuyableItem();
  EXPECT_TRUE(toasted("Not enough gold!"));
  EXPECT_TRUE(adds.empty());
  EXPECT_EQ(balance, 10);

  balance = 100;
  room = 20;
  select(ItemType::Plank);
  shop->OnItemAmountChangedFromUI("50");  // 5 gold; 20 planks find room, worth 2
  shop->RequestBuyActualBuyableItem();
  // 5 gold are paid and the 30 planks left over are worth 3, so 100 - 5 + 3 = 98.
  EXPECT_EQ(balance, 98) << "the gold for the 30 planks without room came back";
  EXPECT_TRUE(toasted("Your inventory is full! 3 gold was given back."));
  room = 0;
  select(ItemType::WP_Ak47);
  // Two rifles cost 80 and 98 are there, so the order is paid first and then refunded in full; it
  // is not refused for lack of gold.
  shop->OnItemAmountChangedFromUI("2");
  shop->RequestBuyActualBuyableItem();
  EXPECT_EQ(balance, 98);
}

TEST_F(ItemShop, APriceBeyondAnyBalanceIsRefused) {
  // The largest int, so no price that fits an int could be refused.
  balance = 2147483647;
  select(ItemType::Cn_Bed);
  // The price must be kept in more than 32 bits until it has been compared. Cut down to 32 bits it
  // would be 705,032,704, which this balance could pay.
  shop->OnItemAmountChangedFromUI("1000000");  // 5,000,000,000 gold
  EXPECT_EQ(priceText(), "5000000000 Gold");
  shop->RequestBuyActualBuyableItem();
  EXPECT_EQ(balance, 2147483647);
  EXPECT_TRUE(adds.empty());
  EXPECT_TRUE(toasted("Not enough gold!"));
}

// Adds the clock and a player to the shop fixture. The player's health starts low, so that the
// points gained by sleeping can be seen.
class ItemShopSleep : public ItemShop {
 protected:
  ItemShopSleep() {
    load<System_TimeOfDay>();
    sleep = UI_Sleep::singleton.get();
    me = addPlayer();
    me->health = 20;
  }
  float hour() const { return System_TimeOfDay::singleton->tod->hour; }
  UI_Sleep* sleep = nullptr;
  Character* me = nullptr;
};

TEST_F(ItemShopSleep, TheSliderChoosesOneToTwentyFourHours) {
  ASSERT_NE(sleep, nullptr);
  sleep->ShowSleepingWindow();
  EXPECT_TRUE(sleep->IsSleepWindowVisible());
  EXPECT_EQ(sleep->sleepingTime, 1);
  // The hours are 1 + frac * 23 with the fraction dropped: 0.5 gives 12.5 and so 12, 0.99 gives
  // 23.77 and so 23. Only the very end of the slider gives 24.
  const std::pair<float, int> cases[] = {{0, 1}, {0.5f, 12}, {0.99f, 23}, {1, 24}};
  for (const auto& [frac, hours] : cases) {
    sleep->SleepingTimeSlider->setValue(frac);  // the slider's own handler
    EXPECT_EQ(sleep->sleepingTime, hours) << frac;
    EXPECT_EQ(sleep->SleepingTxtTime->text(), std::to_string(hours) + " h");
    // One gold for each hour, shown with a minus sign as a cost.
    EXPECT_EQ(sleep->SleepingTxtPriceGold->text(), "-" + std::to_string(hours) + " Gold");
  }
  sleep->ShowSleepingWindow();
  EXPECT_EQ(sleep->sleepingTime, 1) << "opening puts the slider back to 1 hour";
}

TEST_F(ItemShopSleep, SleepingMovesTheClockAndHeals) {
  struct Case {
    float at;
    float frac;
    int payment;
    float after;
    int gold;
  };
  // The clock drops its minutes, adds the hours and wraps at 24: 22.5 becomes 22, and 22 + 5 = 27
  // is 3 o'clock. The slider value 4/23 stands for 5 hours. Gold and health carry over from case
  // to case.
  const Case cases[] = {
      {13.75f, 1, 0, 13, 1000 - 24},  // 24 hours, the minutes dropped
      {22.5f, 4 / 23.0f, 0, 3, 1000 - 24 - 5},
      {6, 0, 1, 7, 1000 - 29},        // a video: no gold
  };
  float healed = 20;
  for (const Case& c : cases) {
    System_TimeOfDay::singleton->SetTime(c.at);
    sleep->ShowSleepingWindow();
    sleep->OnSleepingTimeSliderChanged(c.frac);
    // Kept before the request, so the later checks do not depend on what closing the window does
    // to the field.
    const int hours = sleep->sleepingTime;
    sleep->RequestSleep(c.payment);
    healed += static_cast<float>(hours);
    EXPECT_EQ(hour(), c.after) << c.at;
    EXPECT_EQ(balance, c.gold) << c.at;
    // Healing stops at the player's maximum, upgrades included.
    EXPECT_EQ(me->health, std::min(healed, me->maxHealthIncludingUpgrades)) << "one point an hour";
    EXPECT_FALSE(sleep->IsSleepWindowVisible());
    EXPECT_TRUE(toasted("You slept for " + std::to_string(hours) + " hours."));
  }
  const float before = me->health;
  // Payment 0 is gold and 1 a video; any other number must do nothing.
  sleep->RequestSleep(2);  // no such payment
  EXPECT_EQ(me->health, before);
}

TEST_F(ItemShopSleep, WithoutGoldTheWindowStaysOpen) {
  balance = 3;
  System_TimeOfDay::singleton->SetTime(10);
  sleep->ShowSleepingWindow();
  // Gives 1 + 3 = 4 hours, one gold more than the balance of 3.
  sleep->OnSleepingTimeSliderChanged(3 / 23.0f);
  ASSERT_EQ(sleep->sleepingTime, 4);
  sleep->RequestSleep(0);
  EXPECT_TRUE(toasted("Not enough gold!"));
  EXPECT_TRUE(sleep->IsSleepWindowVisible());
  // Payment comes before any effect: when it fails, neither the clock nor the health has moved.
  EXPECT_EQ(hour(), 10);
  EXPECT_EQ(me->health, 20);
}

}  // namespace
}  // namespace ui_test
