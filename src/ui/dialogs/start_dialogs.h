#pragma once
// The two gifts at the start of a life. Dialog_BaseBetterStart offers the
// one-time starter pack of a new survival base (for a granted video or 10
// gold); Dialog_DialogFreeGun hands out the starting weapons outside the
// survival styles without showing itself. Both give half a second later,
// also when their own object was hidden meanwhile.

#include "ui/ui_hooks.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

class Dialog_BaseBetterStart : public eng::Component {
  ENG_TYPE(Dialog_BaseBetterStart, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_BaseBetterStart>& b);
  static inline Dialog_BaseBetterStart* singleton = nullptr;
  static constexpr int kGoldPrice = 10;
  static constexpr float kGiftDelay = 0.5f;

  eng::Handle<eng::Object> window;

  void Show();
  bool IsVisible() const;
  void Response_Yes();
  void Response_Yes_forRewardAd();
  void Response_Yes_forGold();
  void Response_No();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);
  void GiveItemsWithDelay();

  void onCreate() override;
  void onDestroy() override;
};

class Dialog_DialogFreeGun : public eng::Component {
  ENG_TYPE(Dialog_DialogFreeGun, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_DialogFreeGun>& b);
  // Set by Show: the dialog's object stays inactive, so it is never created
  // as a shown dialog; a handle, because an inactive object is never told it goes.
  static inline eng::Handle<Dialog_DialogFreeGun> Singleton;

  void Show();
  bool IsVisible() const;
  // The starting items, given twice as the game always has.
  void GiveItemsWithDelay();

  void onCreate() override;
  void onDestroy() override;
};
