/*
 * Lets the player pay for a number of hours of sleep and then moves the clock forward. The slider
 * sets sleepingTime, which is both the hours slept and the price in gold; RequestSleep takes the
 * payment, and either way of paying ends in StartSleeping.
 */
#include "ui/windows/sleep_window.h"

#include "ui/hud/local_player.h"
#include "ui/hud/method_helpers.h"
#include "ui/ui_hooks.h"

#include "core/engine_systems.h"
#include "world/time_of_day.h"

#include "engine/log.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <cmath>

void UI_Sleep::describe(eng::TypeBuilder<UI_Sleep>& b) {
  b.field("sleepingTime", &UI_Sleep::sleepingTime);
  b.method("ShowSleepingWindow", &UI_Sleep::ShowSleepingWindow);
  b.method("HideSleepingWindow", &UI_Sleep::HideSleepingWindow);
  oneArgumentMethod(b, "OnSleepingTimeSliderChanged", &UI_Sleep::OnSleepingTimeSliderChanged);
  oneArgumentMethod(b, "RequestSleep", &UI_Sleep::RequestSleep);
}

void UI_Sleep::onCreate() { singleton = eng::Handle<UI_Sleep>(this); }

void UI_Sleep::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

void UI_Sleep::ShowSleepingWindow() {
  if (eng::Object* w = SleepingWindow.get()) w->setActive(true);
  if (auto* slider = SleepingTimeSlider.get()) slider->setValueWithoutNotify(0);
  // The slider was moved without notification, so the handler is called by hand to reset
  // sleepingTime to 1 hour and rewrite both labels.
  OnSleepingTimeSliderChanged(0);
}

void UI_Sleep::HideSleepingWindow() {
  if (eng::Object* w = SleepingWindow.get()) w->setActive(false);
}

bool UI_Sleep::IsSleepWindowVisible() const {
  const eng::Object* w = SleepingWindow.get();
  return w && w->activeSelf();
}

void UI_Sleep::OnSleepingTimeSliderChanged(float frac) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!std::isfinite(frac)) frac = 0;
  // Maps 0..1 to whole hours from 1 to 24, dropping the fraction: 0 gives 1, 0.5 gives 12.5 and so
  // 12, and 1 gives 24.
  sleepingTime = std::clamp(static_cast<int32_t>(std::clamp(frac, 0.0f, 1.0f) * 23.0f + 1.0f), 1, 24);
  if (auto* t = SleepingTxtTime.get()) t->setText(std::to_string(sleepingTime) + " h");
  if (auto* t = SleepingTxtPriceGold.get()) t->setText("-" + std::to_string(sleepingTime) + " Gold");
}

// Method 0 pays one gold per hour and sleeps only if the gold could be taken; method 1 shows a
// video. Other values do nothing.
void UI_Sleep::RequestSleep(int paymentMethod) {
  if (paymentMethod == 0) {
    if (ui_calls::tryTakeGold(sleepingTime)) StartSleeping();
  } else if (paymentMethod == 1) {
    eng::Handle<UI_Sleep> self(this);
    ui_calls::showRewardVideo("forSleeping", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
      if (UI_Sleep* w = self.get()) w->OnRewardAdResult(name, result);
    });
  }
}

void UI_Sleep::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) { StartSleeping(); }

void UI_Sleep::StartSleeping() {
  const int hours = sleepingTime;
  if (System_TimeOfDay* tod = System_TimeOfDay::singleton)
    if (eng::Sky* sky = tod->tod.get()) {
      const int whole = static_cast<int>(std::floor(sky->hour));
      // The clock lands on a full hour: 22.7 plus 8 hours is 30, which wraps to 6. Adding 24
      // before the second remainder keeps the result in 0..23 even for a negative sum.
      tod->SetTime(static_cast<float>(((whole + hours) % 24 + 24) % 24));
    }
  eng::logInfo("Sleep: {} hours", hours);
  System_UINotification::SafeShow("You slept for " + std::to_string(hours) + " hours.");
  HideSleepingWindow();
  // Health grows by the hours slept, even when there is no sky whose time could be moved.
  local_player::addHealth(hours);
}
