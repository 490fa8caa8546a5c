// The menu's small windows that keep their state in the preference store:
// the daily reward over a table of calendar dates, the rating prompt's
// decision in its order and its stars, and the consent recorded at once.

#include "reward_fixture.h"

#include "content/consent_window.h"
#include "content/daily_reward.h"
#include "content/rating_dialog.h"
#include "core/simply_data.h"
#include "survival/gold.h"

#include "engine/random.h"
#include "engine/ui/ui.h"

namespace content_test {
namespace {

// Runs the reward, rating and consent windows against a real preference store: a test writes the
// stored keys, calls the window's own methods and reads the keys, toasts and opened addresses
// back. What would make the results vary is pinned down: the date comes from a hook, the time from
// stepped frames and the random draw from a seeded generator. Tests that go through several cases
// reset the keys they depend on, since the store lasts for the whole test.
class DailyReward : public RewardTest {
 protected:
  DailyReward() {
    // The hook is static and captures this fixture, so the destructor has to clear it; left set,
    // it would reach into a destroyed object. Changing the date member is enough to move the
    // calendar.
    DailyRewardSystem::today = [this] { return date; };
    system = buildDailyRewardWindow(engine, nullptr);
    // With no gold hook set, a claim has to show up in System_Gold itself, where the test reads
    // it.
    gameHooks.giveGold = nullptr;
  }
  ~DailyReward() override { DailyRewardSystem::today = nullptr; }

  // Per day of the cycle: 'v' checkmark, 'c' claimable now, 'd' dimmed, '.' plain.
  std::string display() const {
    std::string out;
    for (const auto& h : system->DailyRewards) {
      const DailyRewardItem* item = h.get();
      // The order of the checks matters: a taken day reads 'v' whatever its opacity, and the
      // claimable day reads 'c' before dimming is looked at. Two days taken and the third on offer
      // gives "vvcdd".
      if (item->Checkmark->activeSelf()) out += 'v';
      else if (system->TodayDailyRewardItem.get() == item) out += 'c';
      else if (item->opacity() < 1.0f) out += 'd';
      else out += '.';
    }
    return out;
  }
  // Read from the button, apart from the 'c' in display(), so the two can be checked against each
  // other.
  bool claimable() const { return system->ClaimRwrd->interactable(); }

  RewardDate date{2026, 3, 14};
  DailyRewardSystem* system = nullptr;
};

TEST_F(DailyReward, AFirstClaimAndTheNextDays) {
  system->Show();
  EXPECT_EQ(display(), "cdddd");
  EXPECT_TRUE(claimable());
  // The list counts from 0, so index 4 is the fifth and last day of the cycle.
  EXPECT_EQ(system->DailyRewards[4]->TxtAmount->text(), "100 G");
  EXPECT_EQ(system->DailyRewards[1]->TxtDay->text(), "DAY 2");

  const int before = System_Gold::GetGold();
  system->ClaimReward();
  EXPECT_EQ(System_Gold::GetGold(), before + 10);
  EXPECT_EQ(lastToast(), "You have received your DAILY REWARD, come back tomorrow to grab a more valuable one!");
  EXPECT_EQ(System_SimplyData::GetInt("last_reward_day"), 1);
  EXPECT_EQ(System_SimplyData::GetInt("last_reward_day_month"), 14);
  EXPECT_EQ(display()[0], 'v');
  EXPECT_EQ(display()[1], 'd') << "tomorrow's day waits, dimmed";
  EXPECT_FALSE(claimable());

  date = {2026, 3, 15};
  system->Show();
  EXPECT_TRUE(claimable());
  system->ClaimReward();
  // The first day paid 10 and the second pays 20, which makes 30 over the starting amount.
  EXPECT_EQ(System_Gold::GetGold(), before + 30);
}

// Whether the window offers a claim, by the stored keys and today's date.
TEST_F(DailyReward, WhichDatesCountAsTodaysClaim) {
  struct Case {
    const char* what;
    int taken;       // "last_reward_day"
    int monthDay;    // "last_reward_day_month"
    int wholeDate;   // "last_reward_date"; 0: a store from before it was kept
    RewardDate today;
    bool claimable;
    const char* days;
  };
  // The count of taken days picks the next one, so 3 taken gives "vvvcd", and 5 taken starts again
  // at "cdddd". The whole date decides whether today is used up: 20260214 against 14 March 2026 is
  // claimable although both fall on a 14th. When the whole date is 0, the day of the month decides
  // alone, and 14 against 14 counts as taken.
  const std::vector<Case> cases = {
      {"nothing taken yet", 0, 0, 0, {2026, 3, 14}, true, "cdddd"},
      {"taken today", 2, 14, 20260314, {2026, 3, 14}, false, "vvddd"},
      {"taken yesterday", 2, 13, 20260313, {2026, 3, 14}, true, "vvcdd"},
      {"a missed week does not reset the cycle", 3, 1, 20260301, {2026, 3, 14}, true, "vvvcd"},
      {"the same day of the next month", 1, 14, 20260214, {2026, 3, 14}, true, "vcddd"},
      {"the same day of the next year", 1, 14, 20250314, {2026, 3, 14}, true, "vcddd"},
      {"an old store: only the day of the month", 1, 14, 0, {2026, 3, 14}, false, "vdddd"},
      {"five taken: a new cycle", 5, 13, 20260313, {2026, 3, 14}, true, "cdddd"},
      {"a day number of the wrong type reads as 0", 0, 0, 0, {2026, 3, 14}, true, "cdddd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    System_SimplyData::SetInt("last_reward_day", c.taken);
    System_SimplyData::SetInt("last_reward_day_month", c.monthDay);
    System_SimplyData::SetInt(DailyRewardSystem::kDateKey, c.wholeDate);
    // Has to follow the SetInt calls, since it replaces the number just written under the same
    // key.
    if (std::string(c.what).find("wrong type") != std::string::npos)
      System_SimplyData::SetString("last_reward_day", "lots");
    date = c.today;
    // A fresh window, as the menu shows it.
    engine.destroyImmediate(system->object());
    // The old window was destroyed just above, so the pointer must be renewed before display() or
    // claimable() reads through it.
    system = buildDailyRewardWindow(engine, nullptr);
    system->Show();
    EXPECT_EQ(claimable(), c.claimable);
    EXPECT_EQ(display(), c.days);
  }
}

// Both stored dates say that today is used up while the count of days was never written. The count
// reads 0, so a claim that slipped through would show as 1.
TEST_F(DailyReward, AClaimWithNothingClaimableDoesNothing) {
  System_SimplyData::SetInt("last_reward_day_month", 14);
  System_SimplyData::SetInt(DailyRewardSystem::kDateKey, 20260314);
  system->Show();
  // Called directly, not through the disabled button, so the refusal has to come from ClaimReward
  // itself.
  system->ClaimReward();
  EXPECT_EQ(System_SimplyData::GetInt("last_reward_day"), 0);
  EXPECT_TRUE(toasts.empty());
}

class RatingPrompt : public RewardTest {
 protected:
  // Moves the engine's draws on until the prompt's draw from 0 to 99 passes (or fails).
  static void nextDrawPasses(bool passes) {
    // The fixed seed makes the search end at the same place on each run.
    eng::random().seed(1);
    for (;;) {
      // Works on a copy, so looking ahead uses up nothing: when the loop returns, the engine's
      // next draw is the one just seen. Values 20 to 99 pass, 80 out of 100. Another draw taken
      // before the prompt's own would spoil this, so the call belongs right before the decision.
      eng::Random peek = eng::random();
      if ((peek.rangeIntInclusive(0, 99) >= 20) == passes) return;
      eng::random().nextUInt();
    }
  }
  RatingPrompt() {
    dialog = buildRatingDialog(engine, nullptr);
    // The store address is built from this id; the tear-down of ContentTest empties it again.
    GameConfig::set(GameConfig::kApplicationId, "com.example.islandsandbox");
  }
  bool shown() const { return dialog->IsVisible(); }
  Dialog_Rate* dialog = nullptr;
};

TEST_F(RatingPrompt, TheDecisionInItsOrder) {
  struct Case {
    const char* what;
    bool reviewSwitch;
    int gold;
    float secondsLater;     // real time passed before the decision
    const char* ratedVersion;
    bool decided;
    bool windowShown;
  };
  // The rows share one dialog and one clock, so their order is part of the test. The fourth row
  // passes 213 seconds in, after 30 + 61 + 61 + 61. The fifth comes only 30 seconds later and is
  // refused, which shows that the minute runs from the last pass and not from the start.
  const std::vector<Case> cases = {
      {"the first minute", true, 50, 30, "", false, false},
      {"nine gold", true, 9, 61, "", false, false},
      {"the switch off", false, 50, 61, "", false, false},
      {"passes and shows", true, 50, 61, "", true, true},
      {"too soon after the last", true, 50, 30, "", false, false},
      {"rated in this version: passes, stays hidden", true, 50, 61, System_Main::curGameVersion.c_str(), true, false},
      {"rated in an older version", true, 50, 61, "1.0", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This flag is what the prompt reads as its switch.
    MainObjectiveState::bMissionComplete = c.reviewSwitch;
    System_SimplyData::SetInt(System_Gold::GetGoldName(), c.gold);
    System_SimplyData::SetString("rated_ver", c.ratedVersion);
    // Closes what an earlier row opened, so the final check sees only this row's result.
    dialog->HideRatingWindow();
    frames(static_cast<int>(c.secondsLater * 60));
    // The draw is fixed to pass, which leaves the row's own conditions to decide.
    nextDrawPasses(true);
    EXPECT_EQ(dialog->DecideToShowRaitingWindow(), c.decided);
    EXPECT_EQ(shown(), c.windowShown);
  }
}

TEST_F(RatingPrompt, AFailedDrawDoesNotMoveTheMinute) {
  System_SimplyData::SetInt(System_Gold::GetGoldName(), 50);
  // Time and gold are both sufficient here, so the draw alone causes the refusal.
  frames(61 * 60);
  nextDrawPasses(false);
  EXPECT_FALSE(dialog->DecideToShowRaitingWindow());
  // The time of the last decision stays at 0, so a failed draw does not make the next attempt wait
  // another minute.
  EXPECT_EQ(dialog->lastDecideTime, 0.0);
}

TEST_F(RatingPrompt, AnyRatingOpensTheStorePageHalfASecondLaterAndKeepsTheVersion) {
  for (int stars : {5, 1}) {
    SCOPED_TRACE(stars);
    // Without these two resets the second round could pass on what the first one left behind.
    opened.clear();
    System_SimplyData::SetString("rated_ver", "");
    dialog->ShowRatingWindow(false);
    ASSERT_TRUE(shown());
    dialog->Rating_OnPointerDownOnStar(stars);
    for (int i = 0; i < 5; ++i) {
      const eng::Color c = dialog->RatingStars[static_cast<size_t>(i)]->color();
      // Stars up to the chosen one are lit and the rest are dull: for a rating of 1 only index 0
      // is lit.
      EXPECT_EQ(c, i < stars ? eng::Color(1, 185 / 255.0f, 0, 1) : eng::Color(122 / 255.0f, 106 / 255.0f, 65 / 255.0f, 1));
    }
    // 25 frames are about 0.42 s, short of the half second; the 10 after them bring it to about
    // 0.58 s.
    frames(25);
    EXPECT_TRUE(opened.empty());
    frames(10);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.islandsandbox"});
    EXPECT_FALSE(shown());
    EXPECT_EQ(lastToast(), "Thank you for your feedback!");
    EXPECT_EQ(System_SimplyData::GetString("rated_ver"), System_Main::curGameVersion);
  }
  MainObjectiveState::bMissionComplete = false;
  // ShowRatingWindow checks the switch itself, so a caller that skips the decision is held back
  // too.
  dialog->ShowRatingWindow(true);
  EXPECT_FALSE(shown()) << "the review switch keeps it away";
}

TEST_F(RewardTest, ConsentIsRecordedWithoutShowingTheWindow) {
  GPDRManager* consent = buildConsentWindow(engine, nullptr);
  // Opened by hand first; otherwise the check below would also hold if ShowWindow left the window
  // alone.
  consent->window->setActive(true);
  consent->ShowWindow();
  EXPECT_FALSE(consent->window->activeSelf());
  // Both keys are set by ShowWindow itself, with no button pressed.
  EXPECT_EQ(System_SimplyData::GetInt("result_gdpr"), 1);
  EXPECT_EQ(System_SimplyData::GetInt("result_gdpr_sdk"), 1);

  consent->LearnMore();
  EXPECT_TRUE(opened.empty()) << "no privacy page is set";
  GameConfig::set(GameConfig::kPrivacyUrl, "https://ads.example.com/privacy-policy");
  consent->LearnMore();
  // ContentTest's tear-down does not reset this key, so the test does it here. The address was
  // already recorded by the call above.
  GameConfig::set(GameConfig::kPrivacyUrl, "");
  EXPECT_EQ(opened, std::vector<std::string>{"https://ads.example.com/privacy-policy"});
}

}  // namespace
}  // namespace content_test
