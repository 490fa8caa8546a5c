// The rewarded-video dispatcher: every requester of the game has its Finished
// result before its request returns, whichever layer it asks through; the
// quit flag quits instead; a second framework does not pile up.

#include "reward_fixture.h"

#include "content/text_hash.h"
#include "core/core.h"

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace content_test {
namespace {

// Adds nothing to RewardTest, which supplies the engine, the framework, the log and the frame
// helpers. A class of its own gives these tests their suite name. The requests go through static
// functions of AdsFramework, so the tests look at its static members and not at an object they
// hold.
class AdsGlue : public RewardTest {};

// Through which entry a requester asks.
enum class Via { Framework, Menus, Survival };

// "getMap" and "forExtras" stand in the table twice because each is asked for through two entries,
// and both have to lead to the same single answer.
TEST_F(AdsGlue, EveryRewardNameIsGrantedWithinItsRequestAndNothingStaysPending) {
  installAds(engine);
  struct Case {
    const char* name;
    Via via;
  };
  const std::vector<Case> cases = {
      {"forAdPickup", Via::Framework}, {"dailyReward", Via::Framework}, {"receiveBase", Via::Framework},
      {"getMap", Via::Menus},          {"getMap", Via::Framework},      {"freeGun", Via::Menus},
      {"freeEquip", Via::Menus},       {"revokeDeath", Via::Menus},     {"forBaseRename", Via::Menus},
      {"forExtras", Via::Survival},    {"forExtras", Via::Menus},       {"forUpgrade", Via::Survival},
      {"forSleeping", Via::Menus},     {"freeGold", Via::Survival},     {"changeName", Via::Menus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case, so an answer that arrives twice, or one from an earlier case,
    // cannot be taken for this one.
    std::vector<std::string> heard;
    auto record = [&](const std::string& name, AdsFrameworkRewardVideoResult r) {
      heard.push_back(name + (r == AdsFrameworkRewardVideoResult::Finished ? " Finished" : " Failed"));
    };
    switch (c.via) {
      case Via::Framework: AdsFramework::ShowRewardVideo(c.name, record); break;
      case Via::Menus: ui_calls::showRewardVideo(c.name, record); break;
      case Via::Survival:
        // The survival hook passes the result as a plain int. Casting it back to the enum lets one
        // recorder serve all three entries.
        survivalHooks().showRewardVideo(c.name, [&](const std::string& name, int r) {
          record(name, static_cast<AdsFrameworkRewardVideoResult>(r));
        });
        break;
    }
    // No frame runs between the request and this check, so the handler must have been called
    // before the request returned. Comparing the whole list also rules out a second call.
    EXPECT_EQ(heard, std::vector<std::string>{std::string(c.name) + " Finished"});
    // The name and the listener are static and outlive the request, so both have to be empty again
    // before the next case asks.
    EXPECT_EQ(AdsFramework::curRewardVideoName, "");
    EXPECT_FALSE(AdsFramework::adsRewardVideoListenerInstance);
  }
}

TEST_F(AdsGlue, ARequestFromInsideAHandlerIsServedInFullFirst) {
  // The list shows nesting: the outer handler starts, the inner request is answered inside it,
  // then the outer handler goes on. Were the inner request queued instead, "outer goes on" would
  // come second.
  std::vector<std::string> order;
  AdsFramework::ShowRewardVideo("forExtras", [&](const std::string& name, AdsFrameworkRewardVideoResult) {
    order.push_back("outer " + name);
    AdsFramework::ShowRewardVideo("freeGold", [&](const std::string& inner, AdsFrameworkRewardVideoResult) {
      order.push_back("inner " + inner);
    });
    order.push_back("outer goes on");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer forExtras", "inner freeGold", "outer goes on"}));
  // The inner request passes through the same static name and listener as the outer one, so they
  // are checked once both have ended.
  EXPECT_EQ(AdsFramework::curRewardVideoName, "");
  EXPECT_FALSE(AdsFramework::adsRewardVideoListenerInstance);
}

TEST_F(AdsGlue, TheClocksMoveWithoutAListenerAndTheQuitFlagQuitsInstead) {
  frames(30);
  // The callback is empty, so the clocks have to be set without anybody to answer. Thirty frames
  // of 1/60 s give the 0.5 expected below.
  AdsFramework::ShowRewardVideo("forGoodbye", AdsRewardCallback{});
  EXPECT_NEAR(AdsFramework::lastShownRewardAdTime, 0.5, 1e-6);
  EXPECT_NEAR(System_Main::LastAdTime, 0.5f, 1e-6f);
  EXPECT_FALSE(engine.quitRequested());

  frames(30);
  // The flag is set only for the second request. The first one used the same name and did not
  // quit, so the flag and not the name decides.
  UI_MainMenu::wantQuitGame = true;
  bool heard = false;
  AdsFramework::ShowRewardVideo("forGoodbye", [&](const std::string&, AdsFrameworkRewardVideoResult) { heard = true; });
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_FALSE(heard) << "the game quits before any listener";
  EXPECT_NEAR(AdsFramework::lastShownRewardAdTime, 1.0, 1e-6);
  EXPECT_NEAR(System_Main::LastAdTime, 0.5f, 1e-6f) << "the core's clock is not moved by a quit";
}

TEST_F(AdsGlue, WithoutAFrameworkARequestIsDroppedAndNobodyAnswers) {
  // The object goes at once, not at the end of the frame, so the singleton is already null on the
  // next line. The framework pointer must not be used after this.
  engine.destroyImmediate(framework->object());
  ASSERT_EQ(AdsFramework::singleton, nullptr);
  bool heard = false;
  AdsFramework::ShowRewardVideo("dailyReward", [&](const std::string&, AdsFrameworkRewardVideoResult) { heard = true; });
  EXPECT_FALSE(heard);
  EXPECT_TRUE(log.contains("ShowRewardVideo no singleton!"));
}

TEST_F(AdsGlue, EachMainSceneLoadsTheAdsSceneButOneFrameworkStaysForTheRun) {
  // The fixture's own framework is removed first, so the one counted at the end does not come from
  // the fixture.
  engine.destroyImmediate(framework->object());
  installAds(engine);
  for (int scene = 0; scene < 3; ++scene) {
    engine.loadScene("Additive_AdsSystem", eng::LoadMode::Additive);
    frames(2);
    engine.unloadScene("Additive_AdsSystem");
    frames(2);
  }
  EXPECT_EQ(engine.findObjectsOfType<AdsFramework>(true).size(), 1u);
  ASSERT_NE(AdsFramework::singleton, nullptr);
  // The survivor lives in the scene that outlasts loads. In the additive scene it would have gone
  // with the first unload.
  EXPECT_EQ(AdsFramework::singleton->object()->scene()->name(), "DontDestroyOnLoad");
  bool heard = false;
  AdsFramework::ShowRewardVideo("freeGold", [&](const std::string&, AdsFrameworkRewardVideoResult) { heard = true; });
  EXPECT_TRUE(heard);
}

TEST_F(AdsGlue, TheBannerSpaceGivesTheMenuTheWholeHeightAndBannersShowNothing) {
  installAds(engine);
  engine.loadScene("Additive_AdsSystem", eng::LoadMode::Additive);
  frames(2);
  auto* banner = engine.find("BannerManager")->getComponent<BannerManager>();
  ASSERT_NE(banner, nullptr);
  eng::ui::RectTransform* gui = banner->guiContainer.get();
  // Four different values make each edge traceable: only the upper one may change, from -90 to 0.
  gui->setOffsetMin({5, 7});
  gui->setOffsetMax({-3, -90});
  banner->OnBannerHide();
  EXPECT_EQ(gui->offsetMax(), eng::Vec2(-3, 0));
  EXPECT_EQ(gui->offsetMin(), eng::Vec2(5, 7)) << "the lower edge stays";

  // Hiding the banner only restarts the pacing clock of the core.
  System_Main::LastAdTime = 0;
  ASSERT_TRUE(gameHooks.hideBottomBanner);
  gameHooks.hideBottomBanner();
  AdsFramework::ShowInterstitialWrapper();
  AdsFramework::ShowBottomBanner();
  // The engine clock has already run some frames, so a call that stored the current time here
  // would leave a value above 0.
  EXPECT_EQ(System_Main::LastAdTime, 0.0f);
}

// The picture-name hash on the Overview's example, a negative result, the
// empty text, letters outside ASCII and a text cut short by a zero unit.
TEST(PictureTextHash, KnownValues) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The expected values are signed decimal text, so a minus sign is part of the name. The last
  // case passes its length of 4, since a plain literal would already end at the zero and never
  // bring it to the hash.
  const std::vector<Case> cases = {
      {"abc", "1099313834"},
      {"ab", "1093630535"},  // h2 takes the second unit
      {"", "371857150"},
      {"a", "372029373"},
      {"watchedadsforbase_Small_Base", "-292361816"},
      {"http://example.com/banner.png", "1551764201"},
      {"zażółć", "-341850831"},
      {std::string("a\0bc", 4), "372029373"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pictureTextHashName(c.text), c.expected);
  }
  EXPECT_EQ(pictureTextHash(std::u16string_view(u"abc")), 1099313834);
}

}  // namespace
}  // namespace content_test
