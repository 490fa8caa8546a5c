#pragma once
// Dialog_RevokeDeath: opened when the local player dies in a survival game.
// The player takes the death back, keeping the inventory, for 10 gold or a
// rewarded video (granted at once), or accepts it and starts again with the
// starting weapon or, in a survival base, the starter-pack offer.

#include "ui/ui_hooks.h"

#include "engine/object.h"

#include <string>

namespace eng::ui {
class Text;
}

class Dialog_RevokeDeath : public eng::Component {
  ENG_TYPE(Dialog_RevokeDeath, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_RevokeDeath>& b);
  static inline Dialog_RevokeDeath* singleton = nullptr;
  static constexpr int kGoldPrice = 10;

  eng::Handle<eng::ui::Text> label_deathReason;
  eng::Handle<eng::Object> window;

  void Show(const std::string& deathReason);
  void Hide();
  bool IsVisible() const;
  // The dialog's three buttons.
  void ReqRevokeDeathForGold();
  void ReqRevokeDeathForAd();
  void ReqQuitRevokeDeathWin();
  // Closes the dialog and carries out the choice.
  void RevokeDeathResult(bool result);
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);

  void onCreate() override;
  void onDestroy() override;
};
