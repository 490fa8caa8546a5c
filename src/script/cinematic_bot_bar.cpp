/*
 * Shows and hides the cinematic bar and passes its skip click to waiting script threads. The bar
 * publishes itself in one shared handle when created, and the static functions reach it there, so
 * they work while its object is inactive. A click on the skip button goes through onClickedNext to
 * the script manager as a broadcast event.
 */
#include "script/cinematic_bot_bar.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "script/script_manager.h"

namespace SVM {

namespace {
eng::Handle<UICanvasCinematicBotBar> g_bar;

void setObjectActive(const eng::Handle<eng::Object>& object, bool active) {
  if (eng::Object* o = object.get()) o->setActive(active);
}
}  // namespace

void UICanvasCinematicBotBar::describe(eng::TypeBuilder<UICanvasCinematicBotBar>& b) {
  b.method("onClickedNext", &UICanvasCinematicBotBar::onClickedNext);
}

UICanvasCinematicBotBar* UICanvasCinematicBotBar::Singleton() { return g_bar.get(); }

void UICanvasCinematicBotBar::onCreate() {
  g_bar = this;
  object()->setActive(false);
}

void UICanvasCinematicBotBar::onDestroy() {
  // Clears the handle only if it still names this bar, so a bar created later stays published when
  // an older one goes.
  if (g_bar.get() == this) g_bar = nullptr;
}

void UICanvasCinematicBotBar::setTextSafe(const std::string& text) {
  if (UICanvasCinematicBotBar* bar = Singleton())
    if (eng::ui::Text* t = bar->txt.get()) t->setText(text);
}

void UICanvasCinematicBotBar::setActiveSafe(bool active) {
  UICanvasCinematicBotBar* bar = Singleton();
  if (!bar) return;
  setObjectActive(bar->hider_joysticks, !active);
  setObjectActive(bar->hider_hud, !active);
  setObjectActive(bar->hider_chat, !active);
  setObjectActive(bar->hider_OtherInputs, !active);
  bar->object()->setActive(active);
}

void UICanvasCinematicBotBar::setSkipButtonVisibleSafe(bool visible) {
  if (UICanvasCinematicBotBar* bar = Singleton())
    if (eng::ui::Button* button = bar->btnNext.get()) button->object()->setActive(visible);
}

void UICanvasCinematicBotBar::onClickedNext() {
  if (ScriptManager* manager = ScriptManager::existing())
    manager->broadcastScriptEvent(EventForThreadToWait::WaitForCinematicSkip, {});
}

void UICanvasCinematicBotBar::setSkipButton(eng::ui::Button* button) {
  btnNext = button;
  if (!button) return;
  // The listener holds a handle, not a bare pointer, because the button may outlive the bar; a
  // click then does nothing.
  eng::Handle<UICanvasCinematicBotBar> self(this);
  button->onClick.addListener([self] {
    if (UICanvasCinematicBotBar* bar = self.get()) bar->onClickedNext();
  });
}

}  // namespace SVM
