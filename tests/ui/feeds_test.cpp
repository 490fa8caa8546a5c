// The HUD's centre, kill and chat feeds from the HUD's scene: fixed pools of
// lines, the oldest line reused when all are shown, linear fades in frame
// time, the kill-line formats and the chat's wait between messages.
#include "hud_fixture.h"

#include "ui/hud/feeds.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "core/engine_systems.h"
#include "core/main_objective_state.h"

#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

class Feeds : public HudFixture {
 protected:
  Feeds() {
    load<System_UINotification>();
    hud = load<System_HUD>();
    panel()->CHAT_SET_STATE(true);  // the chat shows only in a network game; its feed is made once shown
  }
  // The left texts of the lines shown in a feed, oldest first.
  static std::vector<std::string> shownLines(const FastNotificationFeed* feed) {
    // The child order of the feed object is the display order, with the newest line last. That is
    // why the tests read children().back() for the line just added. Hidden children and children
    // without a UI_FastNotif are skipped.
    std::vector<std::string> out;
    for (eng::Object* child : feed->object()->children())
      if (auto* line = child->getComponent<UI_FastNotif>(); line && child->activeSelf())
        out.push_back(line->leftText->text());
    return out;
  }
  // The accessors go through the service's handles on each call and give null for a feed that has
  // not registered.
  UI_FastNotifcations* centre() const { return hud->ui_fastNotifications.get(); }
  UI_FastKillNotifications* kills() const { return hud->ui_fastKillNotifications.get(); }
  UI_HUD* panel() const { return hud->uiHud.get(); }
  UI_FastKillNotifications* chat() const { return panel()->fastChatNotifications.get(); }
  System_HUD* hud = nullptr;
};

TEST_F(Feeds, TheFeedsRegisterWithTheirPools) {
  ASSERT_NE(centre(), nullptr);
  ASSERT_NE(kills(), nullptr);
  ASSERT_NE(chat(), nullptr);
  // Slots counts the whole pool, not the lines on screen: ten slots exist here while the feed
  // shows nothing.
  EXPECT_EQ(centre()->Slots.size(), 10u);
  EXPECT_EQ(kills()->Slots.size(), 5u) << "the registering kill feed always has 5 lines";
  EXPECT_EQ(chat()->Slots.size(), 8u) << "the chat feed keeps the size its layout gives";
  EXPECT_TRUE(shownLines(centre()).empty()) << "lines start hidden and outside the feed";
}

TEST_F(Feeds, TheEleventhNoticeReusesTheOldestLine) {
  // Notices 1 to 10 fill the ten slots. The eleventh takes over the line of notice 1 and moves it
  // to the end, so 2 to 11 remain in order.
  for (int i = 1; i <= 11; ++i) hud->TriggerFastNotifcation("notice " + std::to_string(i), "", 8);
  std::vector<std::string> expected;
  for (int i = 2; i <= 11; ++i) expected.push_back("NOTICE " + std::to_string(i));
  EXPECT_EQ(shownLines(centre()), expected);
  const UI_FastNotif* newest = centre()->object()->children().back()->getComponent<UI_FastNotif>();
  // No frame has run yet, so nothing has been taken off the 8 seconds.
  EXPECT_EQ(newest->leftDuration, 8.0f) << "the reused line starts its full duration";
}

TEST_F(Feeds, CentreTextsAreUpperCasedKillLinesKeepTheirs) {
  hud->TriggerFastNotifcation("Go near tree and press attack to harvest.", "+1 wood", 8);
  // The custom kill text goes to the feed as given. The centre feed upper-cases both its left and
  // its right text.
  hud->TriggerKillNotifcation_Custom("Support is down");
  EXPECT_EQ(shownLines(centre()), std::vector<std::string>{"GO NEAR TREE AND PRESS ATTACK TO HARVEST."});
  EXPECT_EQ(centre()->object()->children().back()->getComponent<UI_FastNotif>()->rightText->text(), "+1 WOOD");
  EXPECT_EQ(shownLines(kills()), std::vector<std::string>{"Support is down"});
}

TEST_F(Feeds, KillLinesNameKillerVictimAndWeapon) {
  // One weapon is known here and other types give nothing, so the table also reaches the fallback
  // names for a missing item entry.
  uiHooks.itemInfo = [](ItemType t) -> std::optional<UiItemInfo> {
    if (t == ItemType::WP_Ak47) return UiItemInfo{"AK-47", "", ItemClass::Gun, true};
    return std::nullopt;
  };
  // With the feature switch off, player names pass the user-text filter.
  MainObjectiveState::bMissionComplete = false;
  struct Case {
    const char* victim;
    const char* killer;
    ItemType weapon;
    const char* line;
  };
  // Killer, victim and weapon are upper-cased while the joining words stay lower-case, so the
  // fallback "Tank" reads TANK.
  const Case cases[] = {
      {"bob", "alice", ItemType::WP_Ak47, "ALICE killed BOB with AK-47"},
      {"bob", "alice", ItemType::Zone, "ALICE killed BOB"},      // the zone names no weapon
      {"bob", "alice", ItemType::None, "ALICE killed BOB"},
      {"bob", "tanker", ItemType::Tank, "TANKER killed BOB with TANK"},  // no item entry: "Tank"
      {"bob", "alice", ItemType::Grenade, "ALICE killed BOB with FISTS"},  // no entry: "Fists"
      {"Wobbert", "alice", ItemType::None, "ALICE killed BOPO BOPO"},    // names pass the censor
  };
  for (const Case& c : cases) {
    panel()->OnPlayerDeath(c.victim, c.killer, c.weapon);
    // back() on an empty vector is undefined, hence the hard stop. Six deaths pass through a pool
    // of five lines, so the last one reuses the first line and is still found at the end.
    ASSERT_FALSE(shownLines(kills()).empty());
    EXPECT_EQ(shownLines(kills()).back(), c.line);
  }
  EXPECT_EQ(kills()->object()->children().back()->getComponent<UI_FastNotif>()->secsDuration, 8.0f);
  // The flag is static, so the changed value would outlast this test's own objects.
  MainObjectiveState::bMissionComplete = true;
}

TEST_F(Feeds, LinesFadeLinearlyInFrameTimeAndLeaveTheFeed) {
  hud->TriggerFastNotifcation("two seconds", "", 2);
  hud->TriggerFastNotifcation("at once", "", 0);
  // Taken while the line is still child 0. A finished line loses its parent but stays in the pool,
  // so the pointer can still be read at the end.
  UI_FastNotif* line = centre()->object()->child(0)->getComponent<UI_FastNotif>();
  frame(0.1f);
  EXPECT_EQ(shownLines(centre()), std::vector<std::string>{"TWO SECONDS"}) << "a zero duration goes on its next frame";
  // Ten frames have now run, but a frame sets the opacity before it takes off its own time: (2 -
  // 0.9) / 2 = 0.55.
  frames(9, 0.1f);  // 1 s
  EXPECT_NEAR(line->cnvsGroup->alpha, 0.55f, 1e-3f) << "the opacity is the time left before the frame";
  engine.setTimeScale(0.5f);
  // At half scale a frame counts 0.05 s. The line starts this stretch with 1 s left and has 1 -
  // 0.45 = 0.55 s before the last frame: 0.55 / 2 = 0.275.
  frames(10, 0.1f);  // half a second of game time
  EXPECT_NEAR(line->cnvsGroup->alpha, 0.275f, 1e-3f) << "frame time is scaled time";
  engine.setTimeScale(1);
  // Half a second is left and six frames take 0.6 s, one frame more than needed so that rounding
  // cannot keep the line alive.
  frames(6, 0.1f);
  EXPECT_TRUE(shownLines(centre()).empty());
  EXPECT_EQ(line->object()->parent(), nullptr) << "a finished line leaves the feed";
  EXPECT_FALSE(line->object()->activeSelf());
}

TEST_F(Feeds, ChatLinesStayTwoMinutesInTheirColour) {
  panel()->CHAT_OUTPUT("hello there", eng::Color::red, 3);
  const UI_FastNotif* line = chat()->object()->children().back()->getComponent<UI_FastNotif>();
  EXPECT_EQ(line->secsDuration, 120.0f) << "whatever duration the caller passes";
  EXPECT_EQ(line->leftText->color(), eng::Color::red);
  // The kill feed and the chat are the same class, so a red chat line must not colour the lines of
  // the other feed.
  hud->TriggerKillNotifcation("a", "b", "");
  const UI_FastNotif* kill = kills()->object()->children().back()->getComponent<UI_FastNotif>();
  EXPECT_EQ(kill->leftText->color(), eng::Color::white) << "kill lines are not coloured";
}

TEST_F(Feeds, ChatMessagesWaitFiveSecondsBetweenSends) {
  addMainCamera();  // the HUD's frame, which counts the wait down, runs while there is one
  std::vector<std::string> said;
  eng::ui::InputField* field = panel()->field.get();
  ASSERT_NE(field, nullptr);
  // No chatSay hook is set yet, which is the offline case: the text goes straight into the chat
  // feed, in green, and starts the wait.
  field->setText("first");
  panel()->CHAT_SAY();
  EXPECT_EQ(shownLines(chat()), std::vector<std::string>{"first"}) << "offline, a message comes straight back";
  EXPECT_EQ(chat()->object()->children().back()->getComponent<UI_FastNotif>()->leftText->color(), eng::Color::green);
  EXPECT_EQ(field->text(), "");
  // From here a sent message goes to the hook, so `said` tells a sent message from a refused one.
  uiHooks.chatSay = [&said](const std::string& s) { said.push_back(s); };
  frames(120);  // 2 s
  field->setText("second");
  panel()->CHAT_SAY();
  EXPECT_TRUE(said.empty());
  EXPECT_EQ(field->text(), "second") << "the refused message stays in the input";
  EXPECT_TRUE(log.contains("Toast: Please wait some time between sending messages."));
  // 2 s plus 181 / 60 s is about 5.02 s after the first send. The refused attempt must not restart
  // the wait: it was made just 3.02 s ago. The input still holds "second", so it needs no new
  // text.
  frames(181);  // past 5 s since the first send
  panel()->CHAT_SAY();
  EXPECT_EQ(said, std::vector<std::string>{"second"});
}

TEST_F(Feeds, AFeedWithoutItsTemplateShowsNothing) {
  eng::Object* canvas = engine.createObject("Canvas");
  canvas->addComponent<eng::ui::Canvas>();
  eng::Object* o = engine.createObject("Feed", canvas);
  // The object is inactive while the component is added, so notUseSingleton is set before the feed
  // starts. Otherwise it would register itself in place of the service's kill feed.
  o->setActive(false);
  auto* feed = o->addComponent<UI_FastKillNotifications>();
  feed->notUseSingleton = true;
  o->setActive(true);
  feed->TriggerFastNotification("nothing to show it on", "", 5, false);
  EXPECT_EQ(o->childCount(), 0);
  EXPECT_EQ(hud->ui_fastKillNotifications.get(), kills()) << "a feed that does not register leaves the service's";
}

}  // namespace
}  // namespace ui_test
