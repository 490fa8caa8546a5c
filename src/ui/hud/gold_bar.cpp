/*
 * Keeps the gold text in step with the balance and passes taps on.
 */
#include "ui/hud/gold_bar.h"

#include "ui/ui_hooks.h"

#include "engine/ui/text.h"

#include <cmath>

void GoldBar::describe(eng::TypeBuilder<GoldBar>& b) { b.method("OnAddGoldClicked", &GoldBar::OnAddGoldClicked); }

void GoldBar::OnAddGoldClicked() { ui_calls::showGoldWindow(); }

void GoldBar::update() {
  const int g = ui_calls::gold();
  std::string shown;
  if (std::abs(actualGold - static_cast<float>(g)) > 1.0f) {
    // From 0 towards 100 the value goes 20, 36, 48.8; ceil shows the last as 49.
    actualGold += (static_cast<float>(g) - actualGold) * 0.2f;
    shown = std::to_string(static_cast<long long>(std::ceil(actualGold)));
  } else {
    shown = std::to_string(g);
  }
  if (auto* t = text.get()) t->setText(shown + " G");
}
