// Gold: one balance in the preference store that gifts raise with the coin
// sound at the camera and purchases lower, never below 0 nor past the 32-bit
// limits; the gold window's free gold at most once a minute of real time.
#include "survival_fixture.h"

#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/button.h"
#include "ui/ui_hooks.h"

#include <climits>

namespace {

using survival_test::SurvivalTest;

// Exercises the gold service through its static calls, its window and the hooks other parts of the
// game use, all of which act on one stored balance. A camera at a known place lets the tests check
// that gifts are heard there, and the volumes of the coin sounds tell how many gifts sounded and
// how loudly. The window's free gold is paced by real time, so those tests move the clock and also
// stop game time.
class Gold : public SurvivalTest {
 protected:
  Gold() {
    camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<eng::Camera>();
    // Away from the origin, so a sound played at a default position would fail the check in
    // coins().
    camera->setPosition({3, 4, 5});
  }
  // The coin sounds played so far: their volumes.
  std::vector<float> coins() const {
    std::vector<float> out;
    // The cast is there because the audio lookup takes a non-const engine while this helper is
    // const; it only reads the events.
    for (const eng::AudioEvent& e : eng::AudioSystem::of(const_cast<eng::Engine&>(engine)).events())
      if (e.clip == "coin" && e.kind == eng::AudioEvent::Kind::Play) {
        EXPECT_EQ(e.position, glm::vec3(3, 4, 5)) << "at the camera";
        out.push_back(e.volume);
      }
    return out;
  }
  UI_GoldWindow& window() { return *System_Gold::singleton->ui_goldWindow; }

  eng::Object* camera = nullptr;
};

TEST_F(Gold, GiftsAndPurchasesChangeTheStoredBalance) {
  EXPECT_EQ(System_Gold::GetGold(), 0);
  System_Gold::GiveGold(0, 1);
  // The balance is stored under this key. A missing key reads as 0, so a gift of 0 need not create
  // it.
  EXPECT_FALSE(eng::prefs().hasKey("gametimestamp")) << "nothing stored for 0";
  EXPECT_TRUE(coins().empty());

  System_Gold::GiveGold(30, 0.25f);
  EXPECT_EQ(eng::prefs().getInt("gametimestamp"), 30);
  EXPECT_EQ(coins(), (std::vector<float>{0.25f}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Gold: +30 (balance 30)"));

  // 31 is one more than the balance and takes nothing; 30 is exactly the balance and is allowed,
  // leaving 0.
  EXPECT_FALSE(System_Gold::TryTakeGold(31));
  EXPECT_TRUE(toasted("Not enough gold!"));
  EXPECT_EQ(System_Gold::GetGold(), 30);
  EXPECT_TRUE(System_Gold::TryTakeGold(30));
  EXPECT_EQ(System_Gold::GetGold(), 0);
  EXPECT_FALSE(System_Gold::TryTakeGold(-5)) << "taking a negative amount would give gold";
  System_Gold::GiveGold(-5, 1);
  EXPECT_EQ(System_Gold::GetGold(), 0);
}

TEST_F(Gold, TheBalanceSaturatesAndWorksWithoutCameraOrWindow) {
  System_Gold::GiveGold(INT_MAX - 5, 1);
  // Five below the limit plus 100 would overflow a signed int, so the sum has to be capped. The
  // gift still sounds, which makes two coins in all.
  System_Gold::GiveGold(100, 1);
  EXPECT_EQ(System_Gold::GetGold(), INT_MAX);
  // Destroyed at once rather than with the next frame, so the gift on the following line already
  // finds no camera.
  engine.destroyImmediate(camera);
  System_Gold::GiveGold(1, 1);
  EXPECT_EQ(coins().size(), 2u) << "no camera, no sound";
  EXPECT_EQ(System_Gold::GetGold(), INT_MAX);
}

TEST_F(Gold, TheBalanceSurvivesReopeningTheStore) {
  System_Gold::GiveGold(77, 1);
  // Closing and opening the same directory makes the balance come from what was written, not from
  // memory.
  eng::prefs().close();
  ASSERT_TRUE(eng::openPrefs(prefsDir.path()));
  EXPECT_EQ(System_Gold::GetGold(), 77);
}

TEST_F(Gold, FreeGoldPaysAtMostOnceAMinuteOfRealTime) {
  ASSERT_NE(System_Gold::singleton->ui_goldWindow.get(), nullptr) << "the window registers with its service";
  EXPECT_FALSE(window().IsVisibile());
  window().Show();
  EXPECT_TRUE(window().IsVisibile());

  window().RequestGoldRewardAd();
  EXPECT_EQ(System_Gold::GetGold(), 20);
  EXPECT_EQ(coins(), (std::vector<float>{1.0f}));
  EXPECT_FALSE(UI_GoldWindow::isWaitingForRewardAdResult);
  seconds(10);
  window().RequestGoldRewardAd();
  EXPECT_EQ(System_Gold::GetGold(), 20) << "10 s later: nothing";
  // Real time runs on while the game is paused.
  engine.setTimeScale(0);
  // 10 s and 51 s make 61 s of real time, but only 10 s of game time, so a limit kept on game time
  // would still refuse here.
  seconds(51);
  window().RequestGoldRewardAd();
  EXPECT_EQ(System_Gold::GetGold(), 40) << "61 s after the first reward";

  // The window's own button asks the ads framework, which may report later.
  std::function<void(const std::string&, int)> pending;
  std::string asked;
  // The callback is kept instead of called, which holds the request open: the waiting flag is set
  // and the balance stays at 40 until the report arrives.
  survivalHooks().showRewardVideo = [&](const std::string& reward, std::function<void(const std::string&, int)> l) {
    asked = reward;
    pending = std::move(l);
  };
  seconds(61);
  System_Gold::singleton->ui_goldWindow->gameObjectOfButtonFreeGold->getComponent<eng::ui::Button>()->press();
  EXPECT_EQ(asked, "freeGold");
  EXPECT_TRUE(UI_GoldWindow::isWaitingForRewardAdResult);
  EXPECT_EQ(System_Gold::GetGold(), 40);
  pending("freeGold", 1);
  EXPECT_EQ(System_Gold::GetGold(), 60) << "paid whatever the result";
  window().Hide();
  EXPECT_FALSE(window().IsVisibile());
}

TEST_F(Gold, TheBonusBaseGoldOfTheCoreIsPaidHere) {
  ASSERT_TRUE(gameHooks.giveGold);
  gameHooks.giveGold(250, 1);
  EXPECT_EQ(System_Gold::GetGold(), 250);
}

TEST_F(Gold, TheDialogsPricesAndTheMenusGoldButtonAreTheGoldServices) {
  ASSERT_TRUE(uiHooks.tryTakeGold && uiHooks.showGoldWindow);
  // 9 and then 10 gold bracket the price of 10: the first try takes nothing, the second takes it
  // all.
  System_Gold::GiveGold(9, 1);
  EXPECT_FALSE(ui_calls::tryTakeGold(10));
  EXPECT_TRUE(toasted("Not enough gold!"));
  System_Gold::GiveGold(1, 1);
  EXPECT_TRUE(ui_calls::tryTakeGold(10));
  EXPECT_EQ(System_Gold::GetGold(), 0);
  // Hidden first, so the window can only be visible afterwards because the hook opened it.
  window().Hide();
  uiHooks.showGoldWindow();
  EXPECT_TRUE(window().IsVisibile());
}

}  // namespace
