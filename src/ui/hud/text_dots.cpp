/*
 * Adds up frame times and, once the sum passes one second, flips a flag and rewrites the label.
 */
#include "ui/hud/text_dots.h"

#include "engine/engine.h"
#include "engine/ui/text.h"

void AnimateTextDots::onCreate() { txt = eng::Handle<eng::ui::Text>(object()->getComponent<eng::ui::Text>()); }

void AnimateTextDots::update() {
  del += object()->engine().time().deltaTime;
  if (del <= 1.0f) return;
  del = 0;
  b = !b;
  if (auto* t = txt.get()) t->setText(b ? " ..." : "...");
}
