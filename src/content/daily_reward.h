#pragma once
// The daily-reward window of the main menu: gold once per calendar day in a
// five-day cycle, claimed through the rewarded video "dailyReward". The
// cycle position is "last_reward_day"; "last_reward_day_month" keeps the day
// of the month of the last claim and "last_reward_date" its whole date, so a
// claim on the same day of a later month is not taken for today's.

#include "content/ads_framework.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <functional>
#include <vector>

namespace eng {
class Engine;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

// A local calendar date.
struct RewardDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int number() const { return year * 10000 + month * 100 + day; }
};

// One day of the cycle; its object carries the canvas group that dims it.
class DailyRewardItem : public eng::Component {
  ENG_TYPE(DailyRewardItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DailyRewardItem>& b);

  int day = 1;
  int amount = 0;
  eng::Handle<eng::Object> Checkmark;
  eng::Handle<eng::ui::Text> TxtAmount;
  eng::Handle<eng::ui::Text> TxtDay;

  void setOpacity(float alpha);
  float opacity() const;
};

class DailyRewardSystem : public eng::Component, public AdsFrameworkListener {
  ENG_TYPE(DailyRewardSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DailyRewardSystem>& b);
  static constexpr const char* kDateKey = "last_reward_date";

  // The device's local date; tests set another calendar.
  static inline std::function<RewardDate()> today;
  static RewardDate currentDate();

  eng::Handle<eng::Object> window;
  std::vector<eng::Handle<DailyRewardItem>> DailyRewards;
  eng::Handle<eng::ui::Button> ClaimRwrd;
  eng::Handle<DailyRewardItem> TodayDailyRewardItem;
  std::vector<eng::Handle<eng::Object>> ElementsToShowBeforeClaimed;
  std::vector<eng::Handle<eng::Object>> ElementsToShowAfterClaimed;
  int GoldForDailyReward = 0;

  void Show();
  void Hide();
  void ProcessDailyRewards();
  void ClaimReward();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result) override;
  void giveNextReward();
  // Whether today's reward has been taken.
  static bool claimedToday();

  void onCreate() override { ProcessDailyRewards(); }
};

// The window with the five days (10, 20, 30, 40 and 100 gold), hidden, under parent.
DailyRewardSystem* buildDailyRewardWindow(eng::Engine& engine, eng::Object* parent);
