#pragma once
// Dialog_SetPlayername: edits the name stored under "playername", which the
// menu bar shows and the network and usage messages carry. A name has 2 to
// 18 characters of printable ASCII (it travels in plain-text wire strings);
// saving costs 5 gold or a rewarded video, granted at once.

#include "ui/ui_hooks.h"

#include "engine/object.h"

#include <string>

namespace eng::ui {
class InputField;
}

class Dialog_SetPlayername : public eng::Component {
  ENG_TYPE(Dialog_SetPlayername, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_SetPlayername>& b);
  static constexpr int kGoldPrice = 5;
  static constexpr size_t kMaxLength = 18;

  eng::Handle<eng::ui::InputField> playername;

  void Show();
  void Hide();
  void Cancel() { Hide(); }
  // Whether the entered name may be stored; a toast says why not.
  bool Verify();
  void Save();
  void SaveByGold();
  void SaveByRewardAd();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);

  // The field shows the stored name each time the dialog opens.
  void onEnable() override;
};
