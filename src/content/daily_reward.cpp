// The daily cycle's display and claim. The display is rebuilt from the
// preference keys each time the window is shown; a claim runs inside the
// button press, since the rewarded video completes at once.
#include "content/daily_reward.h"

#include "content/window_layout.h"
#include "core/engine_systems.h"
#include "core/simply_data.h"
#include "core/system_main.h"
#include "survival/gold.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

#include <ctime>

namespace {

constexpr int kCycle = 5;
constexpr float kDimmed = 0.6f;
// Indexed from zero while days count from one: day 3 pays kDayAmounts[2], which is 30. The array
// is sized by kCycle, so a longer cycle without new amounts would pay 0 on the added days.
constexpr int kDayAmounts[kCycle] = {10, 20, 30, 40, 100};

void setActive(const eng::Handle<eng::Object>& h, bool active) {
  if (eng::Object* o = h.get()) o->setActive(active);
}

}  // namespace

void DailyRewardItem::describe(eng::TypeBuilder<DailyRewardItem>& b) {
  using T = DailyRewardItem;
  b.field("day", &T::day).field("amount", &T::amount);
  eng::handleField(b, "Checkmark", &T::Checkmark);
  eng::handleField(b, "TxtAmount", &T::TxtAmount);
  eng::handleField(b, "TxtDay", &T::TxtDay);
}

// Does nothing on an object without a CanvasGroup; opacity() then reports 1, fully opaque.
void DailyRewardItem::setOpacity(float alpha) {
  if (auto* group = object()->getComponent<eng::ui::CanvasGroup>()) group->alpha = alpha;
}

float DailyRewardItem::opacity() const {
  const auto* group = object()->getComponent<eng::ui::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

void DailyRewardSystem::describe(eng::TypeBuilder<DailyRewardSystem>& b) {
  using T = DailyRewardSystem;
  eng::handleField(b, "window", &T::window);
  eng::handleField(b, "ClaimRwrd", &T::ClaimRwrd);
  b.field("GoldForDailyReward", &T::GoldForDailyReward);
  b.method("Show", &T::Show).method("Hide", &T::Hide).method("ClaimReward", &T::ClaimReward);
  b.method("ProcessDailyRewards", &T::ProcessDailyRewards);
}

RewardDate DailyRewardSystem::currentDate() {
  // When set, this function replaces the clock, for the claim check as well as for the date a
  // claim stores.
  if (today) return today();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from zero, so 124 and 0 become year 2024, month 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool DailyRewardSystem::claimedToday() {
  const RewardDate date = currentDate();
  // A store from before the whole date was kept has the day of the month only.
  const int lastDate = System_SimplyData::GetInt(kDateKey);
  // Zero stands for no full date stored; any other value decides alone, and the day of the month
  // is not consulted.
  if (lastDate != 0) return lastDate == date.number();
  return System_Main::GetLastRewardMonthDay() == date.day;
}

void DailyRewardSystem::Show() {
  setActive(window, true);
  ProcessDailyRewards();
}

void DailyRewardSystem::Hide() { setActive(window, false); }

void DailyRewardSystem::ProcessDailyRewards() {
  const int n = System_Main::GetLastRewardDayNum();
  // Wraps the stored number into 0 to 4 even when it is negative, since % keeps the sign in C++: 7
  // gives 2, and -1 gives -1, then 4. A finished cycle of 5 gives 0 and starts over.
  const int k = ((n % kCycle) + kCycle) % kCycle;
  const bool taken = claimedToday();
  // A day claimed since the last showing must not stay claimable.
  TodayDailyRewardItem = {};
  for (const auto& handle : DailyRewards) {
    DailyRewardItem* item = handle.get();
    if (!item) continue;
    // k is the number of days already claimed in this cycle. With k = 2, days 1 and 2 get a
    // checkmark, day 3 is next, and days 4 and 5 are dimmed.
    if (k >= item->day) {
      setActive(item->Checkmark, true);
    } else if (item->day == k + 1) {
      setActive(item->Checkmark, false);
      // After today's claim the next day is dimmed and not remembered, which leaves
      // TodayDailyRewardItem empty and makes ClaimReward return early.
      if (taken)
        item->setOpacity(kDimmed);
      else
        TodayDailyRewardItem = item;
    } else {
      setActive(item->Checkmark, false);
      item->setOpacity(kDimmed);
    }
    if (eng::ui::Text* t = item->TxtAmount.get()) t->setText(std::to_string(item->amount) + " G");
    if (eng::ui::Text* t = item->TxtDay.get()) t->setText("DAY " + std::to_string(item->day));
  }
  // The button is only locked, not hidden; the two lists below swap the texts around it.
  if (eng::ui::Button* button = ClaimRwrd.get()) button->setInteractable(!taken);
  for (const auto& o : ElementsToShowBeforeClaimed) setActive(o, !taken);
  for (const auto& o : ElementsToShowAfterClaimed) setActive(o, taken);
}

void DailyRewardSystem::ClaimReward() {
  DailyRewardItem* item = TodayDailyRewardItem.get();
  if (!item) return;
  // Stored before the video is requested, because giveNextReward pays from this field and the
  // result can arrive inside the call below. Set afterwards, it would pay an outdated amount.
  GoldForDailyReward = item->amount;
  AdsFramework::ShowRewardVideo("dailyReward", adsListenerOf(this));
}

void DailyRewardSystem::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult result) {
  // Any other result pays nothing and stores nothing, so the day stays claimable.
  if (result == AdsFrameworkRewardVideoResult::Finished) giveNextReward();
}

void DailyRewardSystem::giveNextReward() {
  System_Gold::GiveGold(GoldForDailyReward, 1.0f);
  System_UINotification::SafeShow("You have received your DAILY REWARD, come back tomorrow to grab a more valuable one!");
  System_Main::SetRewardDayNum();
  const RewardDate date = currentDate();
  // The day of the month is stored next to the full date; claimedToday falls back on it only when
  // the full date reads zero.
  System_Main::SetRewardMonthDay(date.day);
  System_SimplyData::SetInt(kDateKey, date.number());
  eng::logInfo("daily reward: {} gold claimed on day {} of the cycle", GoldForDailyReward,
               System_Main::GetLastRewardDayNum());
  // Comes last because it reads back the day number and date just stored. The rebuild then sees
  // the day as taken, empties today's item and locks the button, so a second press cannot pay
  // again.
  ProcessDailyRewards();
}

// --- the window ------------------------------------------------------------------------------------

DailyRewardSystem* buildDailyRewardWindow(eng::Engine& engine, eng::Object* parent) {
  using namespace eng::ui;
  // The system sits on an active holder, so the menu finds it there; the window is hidden.
  eng::Object* holder = engine.createObject("DailyRewardSystem", parent);
  auto* system = holder->addComponent<DailyRewardSystem>();
  eng::Object* root = engine.createObject("DailyRewards", holder);
  root->setActive(false);
  root->addComponent<Canvas>()->sortingOrder = 40;
  root->addComponent<CanvasScaler>();
  root->addComponent<GraphicRaycaster>();
  eng::Object* window = windowPanel(engine, root, "Window", {0, 0}, {760, 360}, {0.07f, 0.13f, 0.22f, 0.96f});
  windowText(engine, window, "Title", {0, 140}, {700, 48}, 30, "DAILY REWARDS");

  std::vector<eng::Handle<DailyRewardItem>> items;
  for (int i = 0; i < kCycle; ++i) {
    // The x positions run -280, -140, 0, 140, 280. With panels 120 wide, that leaves gaps of 20
    // and a row centred on x = 0.
    eng::Object* o = windowPanel(engine, window, "DailyRewardItem", {-280.0f + 140.0f * static_cast<float>(i), 20},
                           {120, 140}, {0.16f, 0.3f, 0.45f, 1});
    // setOpacity and opacity look for this group on the item's own object; without it, dimming
    // would have no effect.
    o->addComponent<CanvasGroup>();
    auto* item = o->addComponent<DailyRewardItem>();
    item->day = i + 1;
    item->amount = kDayAmounts[i];
    item->TxtDay = windowText(engine, o, "TxtDay", {0, 45}, {110, 30}, 18, "");
    item->TxtAmount = windowText(engine, o, "TxtAmount", {0, -10}, {110, 40}, 24, "");
    eng::Object* check = windowPanel(engine, o, "Checkmark", {0, -50}, {36, 36}, {0.2f, 0.8f, 0.3f, 1});
    check->setActive(false);
    item->Checkmark = check;
    items.emplace_back(item);
  }

  eng::Object* claim = windowPanel(engine, window, "ClaimRwrd", {-90, -120}, {240, 56}, {0.85f, 0.68f, 0.15f, 1});
  Text* claimText = windowText(engine, claim, "Text", {0, 0}, {230, 48}, 20, "WATCH VIDEO TO CLAIM");
  // Shares its position with the claim button. ProcessDailyRewards shows either the button's text
  // or this one, so the locked button's panel serves as its background.
  Text* comeBack = windowText(engine, window, "ComeBackTomorrow", {-90, -120}, {300, 48}, 20, "COME BACK TOMORROW!");
  eng::Object* close = windowPanel(engine, window, "Close", {200, -120}, {160, 56}, {0.35f, 0.35f, 0.4f, 1});
  windowText(engine, close, "Text", {0, 0}, {150, 48}, 20, "CLOSE");

  // The handle points to the canvas root, not the inner panel, so Show and Hide switch the whole
  // overlay.
  system->window = root;
  system->DailyRewards = std::move(items);
  auto* button = claim->addComponent<Button>();
  system->ClaimRwrd = button;
  system->ElementsToShowBeforeClaimed = {eng::Handle<eng::Object>(claimText->object())};
  system->ElementsToShowAfterClaimed = {eng::Handle<eng::Object>(comeBack->object())};
  // Both buttons hold a handle, so a press does nothing once the system is gone.
  const eng::Handle<DailyRewardSystem> handle(system);
  button->onClick.addListener([handle] {
    if (handle) handle->ClaimReward();
  });
  close->addComponent<Button>()->onClick.addListener([handle] {
    if (handle) handle->Hide();
  });
  // Fills the day and amount texts, created empty above, and sets the claim state once while the
  // window is still hidden. It needs the items, button and lists assigned before it.
  system->ProcessDailyRewards();
  return system;
}
