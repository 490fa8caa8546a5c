#pragma once
// The HUD's gold counter: rolls a fifth of the way towards the balance each
// frame (a change of 1 or less is shown at once) and opens the gold window
// when tapped.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng::ui {
class Text;
}

class GoldBar : public eng::Component {
  ENG_TYPE(GoldBar, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GoldBar>& b);
  eng::Handle<eng::ui::Text> text;
  float actualGold = 0;

  void OnAddGoldClicked();
  void update() override;
};
