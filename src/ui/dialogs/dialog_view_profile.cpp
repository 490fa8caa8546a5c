/*
 * Keeps the player's level and experience in the stored preferences and shows them as text. The
 * methods hold no copy: each reads the preferences again, so AddExp can run without a dialog, and
 * its gain appears at the next UpdateUI. CheckLVLUP has to run before UpdateUI for a new level to
 * show at once.
 */
#include "ui/dialogs/dialog_view_profile.h"

#include "core/simply_data.h"
#include "ui/menu/widget_helpers.h"

#include "engine/handle_fields.h"
#include "engine/log.h"

#include <cmath>
#include <string>

void DialogViewProfile::describe(eng::TypeBuilder<DialogViewProfile>& b) {
  using T = DialogViewProfile;
  eng::handleField(b, "win", &T::win);
  eng::handleField(b, "lvl", &T::lvl);
  eng::handleField(b, "exp", &T::exp);
  eng::handleField(b, "expmain", &T::expmain);
  b.method("Show", &T::Show).method("Hide", &T::Hide).method("UpdateUI", &T::UpdateUI);
}

void DialogViewProfile::AddExp(int amount) {
  // Only adds to the total. The level stays as it is until CheckLVLUP runs, so the stored value
  // can pass the requirement in the meantime.
  System_SimplyData::SetInt(kExpKey, System_SimplyData::GetInt(kExpKey) + amount);
}

int DialogViewProfile::getMyLVLL() { return System_SimplyData::GetInt(kLevelKey) + 1; }

int DialogViewProfile::requiredExpForLevel(int shownLevel) {
  // Level 1 needs 100, level 2 needs 282 (282.84 cut down) and level 4 needs 800.
  return static_cast<int>(std::floor(100.0f * std::pow(static_cast<float>(shownLevel), 1.5f)));
}

int DialogViewProfile::getRequiredExpBasedOnMyLVL() { return requiredExpForLevel(getMyLVLL()); }

void DialogViewProfile::CheckLVLUP() {
  // The requirement is taken before the level is raised, so it belongs to the level being left.
  // With 250 experience at level 1 the need is 100: the level becomes 2, the experience 0, and the
  // other 150 are lost.
  const int required = getRequiredExpBasedOnMyLVL();
  if (System_SimplyData::GetInt(kExpKey) < required) return;
  System_SimplyData::SetInt(kExpKey, 0);
  System_SimplyData::SetInt(kLevelKey, System_SimplyData::GetInt(kLevelKey) + 1);
  eng::logInfo("profile: level {} reached", getMyLVLL());
}

void DialogViewProfile::onCreate() {
  singleton = this;
  CheckLVLUP();
  UpdateUI();
}

void DialogViewProfile::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

void DialogViewProfile::Show() {
  CheckLVLUP();
  menu_widgets::show(win, true);
  UpdateUI();
}

void DialogViewProfile::Hide() { menu_widgets::show(win, false); }

void DialogViewProfile::UpdateUI() {
  const std::string level = std::to_string(getMyLVLL());
  // Gathered over required, for example "50/282" at level 2; both longer texts below reuse it.
  const std::string progress =
      std::to_string(System_SimplyData::GetInt(kExpKey)) + "/" + std::to_string(getRequiredExpBasedOnMyLVL());
  menu_widgets::setText(lvl, "YOU HAVE LEVEL: " + level);
  menu_widgets::setText(expmain, "LVL " + level + "\n" + progress + " EXP");
  menu_widgets::setText(exp, progress + " EXP TO THE NEXT LEVEL");
}
