// The item windows played with the mouse through the engine's UI event
// system over the real inventory, item table, recipes and gold: backpack
// pages, what each slot widget shows, drag and drop between places, the
// action menu, crafting with have/need counts and trading with a partner.
#include "item_windows_fixture.h"

#include "survival/ui/trading_test.h"

#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "engine/ui/button.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/canvas.h"

namespace survival_test {
namespace {

class ItemWindows : public ItemWindowsTest {};

TEST_F(ItemWindows, BackpackPagesOfTwelveUpToTheLimit) {
  struct Step {
    int request;
    int shownPage;  // 0-based
    size_t widgets;
    const char* text;
  };
  struct Case {
    RaftGameStyle style;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // 64 slots: 6 pages, the last one holds 64 - 60 = 4 places.
      {RaftGameStyle::None, {{0, 0, 12, "1/6"}, {5, 5, 4, "6/6"}, {9, 5, 4, "6/6"}, {-1, 5, 4, "6/6"}}},
      // 140 slots in a survival style: 12 pages, the last with 8.
      {RaftGameStyle::Sandbox, {{11, 11, 8, "12/12"}, {2, 2, 12, "3/12"}}},
  };
  for (const Case& c : cases) {
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    inventory().addItem(ItemType::Plank, 30, true, true);
    UI_Inventory& w = inventoryWindow();
    w.Show();
    for (const Step& s : c.steps) {
      w.SetInventoryPage(s.request);
      EXPECT_EQ(w.page, s.shownPage) << s.request;
      EXPECT_EQ(w.inventoryItems.size(), s.widgets) << s.request;
      EXPECT_EQ(w.txt_pageNum->text(), s.text) << s.request;
      EXPECT_EQ(w.content->childCount(), static_cast<int>(s.widgets)) << "old widgets leave at once";
    }
    EXPECT_EQ(w.button_nextPage->interactable(), w.page + 1 != (c.style == RaftGameStyle::None ? 6 : 12));
    EXPECT_EQ(w.button_backPage->interactable(), w.page != 0);
    w.Hide();
  }
}

// Over the backpack the wheel and the list keys turn its pages, as its arrows do.
TEST_F(ItemWindows, TheWheelAndTheListKeysTurnTheBackpackPages) {
  inventory().addItem(ItemType::Plank, 30, true, true);
  UI_Inventory& w = inventoryWindow();
  w.Show();
  ensureEventSystem();
  struct Step {
    float wheel;  // notches; 0: the key instead
    eng::KeyCode key;
    int page;
  };
  const Step steps[] = {
      {-1, eng::KeyCode::None, 1},  // wheel down: the next page
      {-1, eng::KeyCode::None, 2},
      {1, eng::KeyCode::None, 1},   // wheel up: the one before
      {0, eng::KeyCode::End, 5},    // the last of six
      {0, eng::KeyCode::PageDown, 5},
      {0, eng::KeyCode::UpArrow, 4},
      {0, eng::KeyCode::Home, 0},
      {0, eng::KeyCode::PageUp, 0},
  };
  for (const Step& s : steps) {
    frame();
    // Over a slot of the page, which the page's turn replaces.
    mouse().injectMouseWarp(centreOf(w.inventoryItems.at(0)->object()));
    frame();
    if (s.wheel != 0) {
      mouse().injectScroll({0, s.wheel});
      frame();
    } else {
      mouse().injectKeyDown(s.key);
      frame();
      mouse().injectKeyUp(s.key);
    }
    EXPECT_EQ(w.page, s.page) << s.wheel << " " << static_cast<int>(s.key);
  }
  w.Hide();
}

TEST_F(ItemWindows, APageShowsTheSlotsThenPlaceholdersThatReactToNothing) {
  inventory().addItem(ItemType::Plank, 30, true, true);
  inventory().addItem(ItemType::Bandage, 3, true, true);
  UI_Inventory& w = inventoryWindow();
  w.Show();
  ASSERT_EQ(w.inventoryItems.size(), 12u);
  UI_ItemBox& planks = *w.inventoryItems[0];
  EXPECT_EQ(nameOf(planks), "WOOD");
  EXPECT_EQ(countOf(planks), "30x");
  UI_ItemBox& empty = *w.inventoryItems[5];
  EXPECT_EQ(nameOf(empty), "EMPTY");
  EXPECT_EQ(countOf(empty), "");
  EXPECT_FALSE(empty.img_picture->object()->activeSelf());
  EXPECT_EQ(empty.img_bottom->color(), (eng::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(empty.img_bg->color().a, 0.35f);
  EXPECT_EQ(empty.object()->getComponent<eng::ui::Button>(), nullptr);
  // A tap on a placeholder opens no menu; a drag from it starts nothing.
  tap(empty.object());
  EXPECT_FALSE(w.dropdownMenu->IsShowing);
  drag(empty.object(), place(SlotType::Head)->object());
  EXPECT_FALSE(w.isDragging);
  EXPECT_TRUE(toasts.empty()) << toasts.front();
  // A change while the window is closed lays out nothing.
  w.Hide();
  inventory().addItem(ItemType::Rope, 2, true, true);
  EXPECT_TRUE(w.inventoryItems.empty());
}

TEST_F(ItemWindows, WhatEachWidgetShows) {
  // A weapon table with a 30-shot AK and a launcher whose clip is unlimited.
  auto* table = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
  auto weapon = [&](ItemType t, int clip) {
    eng::Object* tmpl = engine.createTemplate(itemTypeName(t));
    auto* wpn = tmpl->addComponent<Weapon>();
    wpn->itemType = t;
    wpn->maxClip = clip;
    table->weapons.emplace_back(wpn);
  };
  weapon(ItemType::WP_Ak47, 30);
  weapon(ItemType::WP_Bazooka, -1);
  frame();
  inventory().slots.clear();
  inventory().addSlotRaw(ItemType::WP_Ak47, SlotType::Weapon1, 12);
  inventory().addSlotRaw(ItemType::WP_Bazooka, SlotType::Weapon3, 1);
  inventory().addSlotRaw(ItemType::Helmet_M88, SlotType::Backpack, 1);
  inventory().addSlotRaw(ItemType::Plank, SlotType::Backpack, 3);
  inventoryWindow().Show();
  const eng::Color red{1, 0, 0, 1};
  struct Case {
    const char* what;
    UI_ItemBox* box;
    const char* name;
    const char* count;
    eng::Color strip;
    float alpha;
  };
  const Case cases[] = {
      {"gun, 12 of 30", place(SlotType::Weapon1), "AKM", "12/30", red, 1},
      {"unlimited clip", place(SlotType::Weapon3), "BAZOOKA", "oo", red, 1},
      {"empty weapon place", place(SlotType::Weapon2), "WEAPON 2", "", red, 0.6f},
      {"empty head place", place(SlotType::Head), "HEAD", "", UI_ItemBox::green, 0.6f},
      {"empty consumable place", place(SlotType::Consumable), "CONSUMABLE", "", UI_ItemBox::blue, 0.6f},
      {"helmet, one of a kind", backpackWidget(ItemType::Helmet_M88), "ASSAULT HELMET", "", UI_ItemBox::green, 1},
      {"stack", backpackWidget(ItemType::Plank), "WOOD", "3x", UI_ItemBox::brown, 1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.box, nullptr) << c.what;
    EXPECT_EQ(nameOf(*c.box), c.name) << c.what;
    EXPECT_EQ(countOf(*c.box), c.count) << c.what;
    EXPECT_EQ(c.box->img_bottom->color(), c.strip) << c.what;
    EXPECT_FLOAT_EQ(c.box->alpha(), c.alpha) << c.what;
  }
  // Every item with a shared picture shows it; the plank its own.
  EXPECT_EQ(backpackWidget(ItemType::Plank)->img_picture->sprite->name, "plank");
  EXPECT_EQ(backpackWidget(ItemType::Helmet_M88)->img_picture->sprite->name, "helmet");

  // An ingredient the recipe needs 5 of, with 3 held, on red; an item type
  // without an entry reads as its identifier made readable.
  UI_ItemBox& ingredient = *backpackWidget(ItemType::Plank);
  ingredient.type = UI_ItemBoxType::CraftingIngredients;
  ingredient.requiredCountToCraft = 5;
  ingredient.UpdateData();
  EXPECT_EQ(countOf(ingredient), "3/5");
  EXPECT_EQ(ingredient.img_bg->color(), UI_ItemBox::colorCellBgRed);
  ingredient.type = UI_ItemBoxType::TradingClient;
  ingredient.itemType = ItemType::Tank;
  ingredient.UpdateData();
  EXPECT_EQ(nameOf(ingredient), "TANK");
  EXPECT_EQ(countOf(ingredient), "3x");
}

TEST_F(ItemWindows, DragAndDropBetweenPlaces) {
  inventory().addItem(ItemType::Helmet_M88, 1, true, true);
  inventory().addItem(ItemType::Plank, 20, true, true);
  UI_Inventory& w = inventoryWindow();
  w.Show();
  frame();
  // A backpack helmet dropped on the empty head place is worn.
  UI_ItemBox* helmet = backpackWidget(ItemType::Helmet_M88);
  ASSERT_NE(helmet, nullptr);
  mouse().injectMouseWarp(centreOf(helmet->object()));
  mouse().injectMouseButton(0, true);
  frame();
  mouse().injectMouseMove(centreOf(helmet->object()) + eng::Vec2(30, 0));
  frame();
  ASSERT_TRUE(w.isDragging) << "the drag started";
  ASSERT_NE(helmet->dragCopy(), nullptr);
  EXPECT_FLOAT_EQ(helmet->dragCopy()->alpha(), 0.5f);
  EXPECT_EQ(place(SlotType::Head)->img_bg->color(), UI_ItemBox::colorCellBgGreen);
  EXPECT_EQ(place(SlotType::Weapon1)->img_bg->color(), UI_ItemBox::colorCellBgRed);
  mouse().injectMouseMove(centreOf(place(SlotType::Head)->object()));
  frame();
  mouse().injectMouseButton(0, false);
  frame();
  EXPECT_FALSE(w.isDragging);
  EXPECT_EQ(inventory().getInventorySlotOfSlotType(SlotType::Head)->type, ItemType::Helmet_M88);
  EXPECT_EQ(nameOf(*place(SlotType::Head)), "ASSAULT HELMET") << "the window redrew";
  EXPECT_EQ(place(SlotType::Head)->img_bg->color(), eng::Color::white) << "highlights cleared";
  EXPECT_FALSE(w.oneDrop->activeSelf());

  // A drop of a backpack stack on itself fails and says so.
  UI_ItemBox* planks = backpackWidget(ItemType::Plank);
  drag(centreOf(planks->object()), centreOf(planks->object()) + eng::Vec2(12, 12));
  EXPECT_TRUE(toasted("Failed to swap slots!"));

  // The worn helmet dragged onto "OneDrop" while the backpack is full stays on.
  fillBackpack();
  w.SetInventoryPage(2);
  drag(place(SlotType::Head)->object(), w.content.get());
  EXPECT_EQ(inventory().getInventorySlotOfSlotType(SlotType::Head)->type, ItemType::Helmet_M88);
  EXPECT_EQ(w.page, 2) << "the page stays";
  EXPECT_FALSE(w.oneDrop->activeSelf());
  EXPECT_EQ(engine.find("ItemBox(Clone)(Clone)"), nullptr);

  // With room it goes back, and the page that now holds it opens.
  inventory().deleteIventorySlot(inventory().getAllInventorySlotsOfSlotType(SlotType::Backpack).back());
  drag(place(SlotType::Head)->object(), w.content.get());
  EXPECT_EQ(inventory().getInventorySlotOfSlotType(SlotType::Head), nullptr);
  EXPECT_EQ(w.page, 5);
  EXPECT_NE(backpackWidget(ItemType::Helmet_M88), nullptr);
}

TEST_F(ItemWindows, TheActionMenuHasTheEntriesOfTheClassAndCloses) {
  inventory().addItem(ItemType::Axe, 1, true, true);
  inventory().addItem(ItemType::Bandage, 3, true, true);
  inventory().addItem(ItemType::Plank, 5, true, true);
  UI_Inventory& w = inventoryWindow();
  w.Show();
  UI_ItemBoxDropdownMenu& menu = *w.dropdownMenu;
  auto entries = [&] {
    std::vector<std::string> out;
    for (const auto& e : menu.CachedItems) out.push_back(e->Title->text());
    return out;
  };
  struct Case {
    ItemType type;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {ItemType::Axe, {"EQUIP", "INFO", "DROP", "DESTROY"}},
      {ItemType::Bandage, {"USE", "EQUIP", "INFO", "DROP", "DROP ONE", "DESTROY", "DESTROY ONE"}},
      {ItemType::Plank, {"INFO", "DROP", "DROP ONE", "DESTROY", "DESTROY ONE"}},
  };
  for (const Case& c : cases) {
    tap(backpackWidget(c.type)->object());
    EXPECT_TRUE(menu.IsShowing) << itemTypeName(c.type);
    EXPECT_EQ(entries(), c.titles) << itemTypeName(c.type);
    // A tap on any slot while the menu is open only closes it.
    tap(backpackWidget(ItemType::Plank)->object());
    EXPECT_FALSE(menu.IsShowing) << itemTypeName(c.type);
  }
  // A tap outside the menu and the slots closes it.
  tap(backpackWidget(ItemType::Plank)->object());
  ASSERT_TRUE(menu.IsShowing);
  tap(eng::Vec2(640, 40));
  EXPECT_FALSE(menu.IsShowing);
  EXPECT_TRUE(menu.CachedItems.empty());

  // "Destroy One" takes one plank; the window redraws.
  tap(backpackWidget(ItemType::Plank)->object());
  for (const auto& e : menu.CachedItems)
    if (e->Title->text() == "DESTROY ONE") {
      tap(e->object());
      break;
    }
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), 4);
  EXPECT_EQ(countOf(*backpackWidget(ItemType::Plank)), "4x");
  EXPECT_FALSE(menu.IsShowing);

  // An action on a widget whose slot has left the inventory does nothing.
  UI_ItemBox* stale = backpackWidget(ItemType::Plank);
  const SlotRef gone = stale->inventorySlot;
  inventory().removeSlot(gone);
  inventory().addItem(ItemType::Plank, 7, true, true);
  w.OnDropdownMenuAction(*stale, "destroy");
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), 7);
}

TEST_F(ItemWindows, CraftingListsOnceAndColoursByHeldIngredients) {
  UI_Crafting& w = craftingWindow();
  w.Show();
  const size_t listed = w.craftables().size();
  ASSERT_GT(listed, 0u);
  for (const auto& h : w.craftables())
    EXPECT_NE(itemManager().findPickupForItemType(h->itemType), nullptr) << itemTypeName(h->itemType);
  w.Hide();
  w.Show();
  EXPECT_EQ(w.craftables().size(), listed);
  EXPECT_EQ(w.content_craftables->childCount(), static_cast<int>(listed));

  auto craftable = [&](ItemType t) -> UI_ItemBox* {
    for (const auto& h : w.craftables())
      if (h->itemType == t) return h.get();
    return nullptr;
  };
  UI_ItemBox* rope = craftable(ItemType::Rope);
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->img_bg->color(), UI_ItemBox::colorCellBgRed);
  inventory().addItem(ItemType::Leaves, 2, true, true);
  EXPECT_EQ(rope->img_bg->color(), UI_ItemBox::colorCellBgGreen) << "redrawn on the inventory's news";
  tap(rope->object());
  ASSERT_EQ(w.selected(), ItemType::Rope);
  ASSERT_EQ(w.ingredients().size(), 1u);
  UI_ItemBox& leaves = *w.ingredients()[0];
  EXPECT_EQ(countOf(leaves), "2/2");
  EXPECT_EQ(leaves.img_bg->color(), UI_ItemBox::colorCellBgGreen);
  EXPECT_FLOAT_EQ(leaves.object()->localScale().x, 0.75f);
  w.CraftSelectedCraftableItem();
  EXPECT_EQ(inventory().getItemCount(ItemType::Rope), 1);
  EXPECT_EQ(countOf(leaves), "0/2");
  EXPECT_EQ(leaves.img_bg->color(), UI_ItemBox::colorCellBgRed);
  EXPECT_EQ(rope->img_bg->color(), UI_ItemBox::colorCellBgRed);
  EXPECT_TRUE(w.craftableSubwindow->activeSelf()) << "the panel stays open";
}

TEST_F(ItemWindows, TradeSelectionAmountsAndTheTestTrader) {
  inventory().addItem(ItemType::Plank, 200, true, true);
  inventory().addItem(ItemType::Plank, 50, true, true);
  inventory().addItem(ItemType::WP_Ak47, 1, true, true);
  auto* trader = engine.createObject("Trader")->addComponent<TradingTest>();
  frame();
  trader->items.clear();
  trader->items.push_back(std::make_shared<InventorySlot>(InventorySlot{60, ItemType::Plank, SlotType::Any}));
  trader->items.push_back(std::make_shared<InventorySlot>(InventorySlot{100, ItemType::Plank, SlotType::Any}));
  EXPECT_EQ(trader->calculateAvailablePlaceFor(ItemType::Plank), 1840);

  UI_Trade& w = tradeWindow();
  System_UIItems::singleton->ShowTrading(*trader);
  ASSERT_TRUE(w.isVisible);
  EXPECT_EQ(w.txt_traderName->text(), "AIR DROP");
  EXPECT_EQ(w.txt_tradeRightButtonName->text(), "MOVE TO AIR DROP");
  ASSERT_EQ(w.traderWidgets().size(), 2u);
  for (const auto& h : w.clientWidgets()) EXPECT_FLOAT_EQ(h->alpha(), 0.4f);

  // Nothing selected: the moves ask for a slot.
  w.TradeToRight();
  EXPECT_TRUE(toasted("Select any slot!"));

  UI_ItemBox* stack = nullptr;
  UI_ItemBox* gun = nullptr;
  for (const auto& h : w.clientWidgets()) {
    if (h->itemType == ItemType::Plank && h->inventorySlot->count == 200) stack = h.get();
    if (h->itemType == ItemType::WP_Ak47) gun = h.get();
  }
  ASSERT_TRUE(stack && gun);
  tap(gun->object());
  EXPECT_EQ(w.amount(), 1) << "a gun moves alone";
  tap(stack->object());
  EXPECT_EQ(w.amount(), 200);
  EXPECT_FLOAT_EQ(stack->alpha(), 1.0f);
  EXPECT_TRUE(w.btn_left->interactable());
  EXPECT_FALSE(w.btn_right->interactable());
  struct Typed {
    const char* text;
    int amount;
  };
  for (const Typed t : {Typed{"abc", 200}, {"0", 1}, {"-7", 1}, {"5000000", 1000000}, {"99999999999", 1000000},
                        {"", 1000000}, {"70", 70}}) {
    w.OnItemAmountChangedFromUI(t.text);
    EXPECT_EQ(w.amount(), t.amount) << t.text;
  }
  // 70 planks to the trader: its plank stacks fill up first, then a new one.
  w.TradeToRight();
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), 180);
  std::vector<int> counts;
  for (const SlotRef& s : trader->items) counts.push_back(s->count);
  EXPECT_EQ(counts, (std::vector<int>{100, 100, 30}));
  EXPECT_EQ(w.selection(), nullptr);

  // Taking 70 back empties the last stack (30), leaves 60 in the one before it.
  w.UpdateTraderItems();
  tap(w.traderWidgets().back()->object());
  EXPECT_TRUE(w.btn_right->interactable());
  w.OnItemAmountChangedFromUI("70");
  const size_t leftBefore = w.clientWidgets().size();
  w.TradeToLeft();
  counts.clear();
  for (const SlotRef& s : trader->items) counts.push_back(s->count);
  EXPECT_EQ(counts, (std::vector<int>{100, 60}));
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), 250);
  EXPECT_EQ(w.traderWidgets().size(), 3u) << "the partner's pane waits for its rebuild";
  EXPECT_GE(w.clientWidgets().size(), leftBefore);

  // A full trader takes no planks even when the player has them.
  trader->items.clear();
  for (int i = 0; i < 20; ++i)
    trader->items.push_back(std::make_shared<InventorySlot>(InventorySlot{1, ItemType::Rope, SlotType::Any}));
  EXPECT_FALSE(trader->tryAddItem(nullptr, ItemType::Plank, 1));
  System_UIItems::singleton->HideTrading();
  EXPECT_FALSE(w.isVisible);
  EXPECT_EQ(w.partner(), nullptr);
}

TEST_F(ItemWindows, ATraderThatGoesAwayLeavesTheWindowSafe) {
  auto* trader = engine.createObject("Trader")->addComponent<TradingTest>();
  frame();
  System_UIItems::singleton->ShowTrading(*trader);
  ASSERT_FALSE(tradeWindow().traderWidgets().empty());
  tap(tradeWindow().traderWidgets().front()->object());
  engine.destroy(trader->object());
  frame();
  tradeWindow().TradeToLeft();
  EXPECT_TRUE(toasted("Select any slot!"));
  tradeWindow().UpdateTraderItems();
  tradeWindow().Hide();
}

}  // namespace
}  // namespace survival_test
