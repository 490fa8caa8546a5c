#pragma once
// DialogViewProfile: the player's level and experience, kept in the
// preferences "lvl" (the shown level minus one) and "exp" (gathered towards
// the next level). The level-up test runs when the dialog is created and each
// time it is shown; one check raises at most one level and drops the
// experience above the requirement.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng::ui {
class Text;
}

class DialogViewProfile : public eng::Component {
  ENG_TYPE(DialogViewProfile, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DialogViewProfile>& b);
  static inline DialogViewProfile* singleton = nullptr;
  static constexpr const char* kLevelKey = "lvl";
  static constexpr const char* kExpKey = "exp";

  eng::Handle<eng::Object> win;
  eng::Handle<eng::ui::Text> lvl;
  eng::Handle<eng::ui::Text> exp;
  eng::Handle<eng::ui::Text> expmain;

  // The end-of-match summary adds the match's experience.
  static void AddExp(int amount);
  // The shown level: the stored "lvl" + 1.
  static int getMyLVLL();
  // floor(100 x L^1.5) in single precision for the shown level L.
  static int getRequiredExpBasedOnMyLVL();
  static int requiredExpForLevel(int shownLevel);
  static void CheckLVLUP();

  void Show();
  void Hide();
  void UpdateUI();

  void onCreate() override;
  void onDestroy() override;
};
