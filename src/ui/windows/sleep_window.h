#pragma once
// The sleep window a bed opens: 1 to 24 hours on a slider, paid with one gold
// an hour or with a rewarded video (granted at once in this build). Sleeping
// moves the clock on by the hours (minutes dropped) and heals one point an hour.

#include "ui/ui_hooks.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <cstdint>
#include <string>

namespace eng::ui {
class Slider;
class Text;
}  // namespace eng::ui

class UI_Sleep : public eng::Component {
  ENG_TYPE(UI_Sleep, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Sleep>& b);
  static inline eng::Handle<UI_Sleep> singleton;

  eng::Handle<eng::Object> SleepingWindow;
  int32_t sleepingTime = 1;
  eng::Handle<eng::ui::Slider> SleepingTimeSlider;
  eng::Handle<eng::ui::Text> SleepingTxtTime;
  eng::Handle<eng::ui::Text> SleepingTxtPriceGold;

  void ShowSleepingWindow();
  void HideSleepingWindow();
  bool IsSleepWindowVisible() const;
  void OnSleepingTimeSliderChanged(float frac);
  // 0 pays with gold, 1 with a rewarded video; other values do nothing.
  void RequestSleep(int paymentMethod);
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);
  void StartSleeping();

  void onCreate() override;
  void onDestroy() override;
};
