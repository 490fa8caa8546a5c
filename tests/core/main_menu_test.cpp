// The main-menu bootstrap's promotion message once the menu runs.
#include "game_fixture.h"

#include <thread>

using namespace game_test;

namespace {

using Names = std::vector<std::string>;

// Loads the menu scene through Core with and without a promotion host set. The fixture's sendPromo
// hook records each message as text@address in sent, which the tests compare once enough frames
// have run.
class MainMenu : public GameFixture {
 protected:
  MainMenu() {
    gameHooks.sendPromo = [this](const std::string& text, const std::string& address) {
      sent.push_back(text + "@" + address);
    };
  }
  ~MainMenu() override { GameConfig::set(GameConfig::kPromoHost, ""); }
  // The lookup answers on the platform's background; poll frame by frame.
  void framesUntilSent(int maxFrames = 20000) {
    // Stops at the first message, so a send that never comes costs at most maxFrames frames
    // instead of hanging the test.
    for (int i = 0; i < maxFrames && sent.empty(); ++i) {
      frame();
      std::this_thread::yield();
    }
  }
  Names sent;
};

}  // namespace

TEST_F(MainMenu, TellsThePromotionHostOnceThatTheMenuWasReached) {
  GameConfig::set(GameConfig::kPromoHost, "127.0.0.1");
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  framesUntilSent();
  EXPECT_EQ(sent, (Names{"MainMenuLoaded@127.0.0.1"}));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(sent.size(), 1u) << "never again in this appearance of the menu";
}

TEST_F(MainMenu, WithoutAPromotionHostNothingIsSent) {
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  // Ten more frames give a late send the chance to show up before sent is checked.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}
