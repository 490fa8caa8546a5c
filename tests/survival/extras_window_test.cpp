// The extras shop over real gold: rows priced in gold or by a video, gold
// taken only when every listener allows the purchase, videos granted at
// once by the build's ads stub, and listeners that go away with their
// component.
#include "item_windows_fixture.h"

#include "survival/ui/extras_window.h"

#include "characters/player/player_extras.h"
#include "core/running_game.h"

#include "engine/ui/graphic.h"

namespace survival_test {
namespace {

struct Listener : IListener_Extras {
  BuyableExtrasBuyResult answer = BuyableExtrasBuyResult::Allow;
  std::vector<std::string> bought;
  BuyableExtrasBuyResult OnExtraBought(const BuyableExtras& e) override {
    bought.push_back(e.id);
    return answer;
  }
};

class ListenerComponent : public eng::Component, public Listener {
  ENG_TYPE(ListenerComponent, eng::Component)
 public:
  static void describe(eng::TypeBuilder<ListenerComponent>&) {}
};

class ItemWindowsExtras : public ItemWindowsTest {
 protected:
  ItemWindowsExtras() {
    shop().addListener(&first);
    shop().addListener(&second);
  }
  UI_Extras& shop() { return *System_UIItems::singleton->ui_extras; }
  UI_ExtrasItem* row(const std::string& id) {
    for (const auto& h : shop().rows())
      if (h && h->extra.id == id) return h.get();
    return nullptr;
  }
  void offer(const char* title, const char* id, float value) {
    const BuyableExtras e = UI_Extras::CreateBuyableExtra(title, id, value);
    shop().AddExtra(&e);
  }
  Listener first, second;
};

TEST_F(ItemWindowsExtras, RowsReadTheirPriceOrAVideo) {
  ASSERT_TRUE(PlayerExtrasHooks::panelExists());
  PlayerExtrasHooks::addExtra({"Wood x20", "give_wood", 20});
  offer("Heal", "heal", 0);
  offer("Cut", "cut", 12.9f);
  RunningGame::netState = 1;
  offer("Online", "online", 50);
  RunningGame::netState = 0;
  struct Case {
    const char* id;
    const char* title;
    const char* price;
    int value;
  };
  for (const Case& c : {Case{"give_wood", "WOOD X20", "20 Gold", 20}, {"heal", "HEAL", "WATCH VID", 0},
                        {"cut", "CUT", "12 Gold", 12}, {"online", "ONLINE", "WATCH VID", -1}}) {
    UI_ExtrasItem* r = row(c.id);
    ASSERT_NE(r, nullptr) << c.id;
    EXPECT_EQ(r->title->text(), c.title);
    EXPECT_EQ(r->value->text(), c.price) << c.id;
    EXPECT_EQ(r->extra.value, c.value) << c.id;
    const bool video = c.value <= 0;
    EXPECT_EQ(r->icoGold->object()->activeSelf(), !video) << c.id;
    EXPECT_EQ(r->icoWatch->object()->activeSelf(), video) << c.id;
  }
  // Removing: an unknown id changes nothing; a shared id goes once.
  offer("Heal again", "heal", 0);
  shop().RemoveExtra("nothing");
  EXPECT_EQ(shop().rows().size(), 5u);
  shop().RemoveExtra("heal");
  ASSERT_EQ(shop().rows().size(), 4u);
  EXPECT_NE(row("heal"), nullptr);
  EXPECT_EQ(row("heal")->title->text(), "HEAL AGAIN");
}

TEST_F(ItemWindowsExtras, GoldIsTakenOnlyForAnAllowedPurchase) {
  offer("Wood x20", "give_wood", 20);
  offer("Heal", "heal", 0);
  System_Gold::GiveGold(19, 0);
  shop().Show();
  EXPECT_TRUE(gameHooks.hideItemWindow != nullptr);
  tap(row("give_wood")->object());
  EXPECT_TRUE(toasted("Not enough gold!"));
  EXPECT_TRUE(first.bought.empty());
  EXPECT_EQ(System_Gold::GetGold(), 19);

  System_Gold::GiveGold(1, 0);
  tap(row("give_wood")->object());
  EXPECT_EQ(first.bought, std::vector<std::string>{"give_wood"});
  EXPECT_EQ(System_Gold::GetGold(), 0);

  // A refusal keeps the gold, but every listener still hears of it.
  System_Gold::GiveGold(20, 0);
  first.answer = BuyableExtrasBuyResult::Disallow;
  shop().OnExtrasRequestBuy(row("give_wood")->extra);
  EXPECT_EQ(System_Gold::GetGold(), 20);
  EXPECT_EQ(second.bought, (std::vector<std::string>{"give_wood", "give_wood"}));

  // A video offer is granted at once without gold, and play runs at full speed again.
  first.answer = BuyableExtrasBuyResult::Allow;
  engine.setTimeScale(0.25f);
  tap(row("heal")->object());
  EXPECT_EQ(first.bought.back(), "heal");
  EXPECT_EQ(System_Gold::GetGold(), 20);
  EXPECT_FALSE(shop().busy());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);

  // The play scene's close-all hides the shop.
  gameHooks.hideItemWindow(ItemWindow::Extras);
  EXPECT_FALSE(shop().isVisible);
}

TEST_F(ItemWindowsExtras, AListenerThatIsDestroyedIsNoLongerCalled) {
  offer("Heal", "heal", 0);
  auto* gone = engine.createObject("Controller")->addComponent<ListenerComponent>();
  PlayerExtrasHooks::addListener(gone);
  shop().OnExtrasRequestBuy(row("heal")->extra);
  EXPECT_EQ(gone->bought.size(), 1u);
  engine.destroy(gone->object());
  frame();
  shop().OnExtrasRequestBuy(row("heal")->extra);
  EXPECT_EQ(first.bought.size(), 2u);
}

}  // namespace
}  // namespace survival_test
