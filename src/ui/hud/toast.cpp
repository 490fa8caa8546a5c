/*
 * Shows one line of text and uses a delayed call to Hide both as its timer and as the record that
 * a toast is up. The panel registers with the toast service on creation, and the two free
 * functions reach it through that service. Show first runs Hide to clear the previous toast, then
 * sets the text, schedules the next Hide and makes the strip opaque.
 */
#include "ui/hud/toast.h"

#include "core/engine_systems.h"

#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

void UI_Notification::describe(eng::TypeBuilder<UI_Notification>& b) {
  b.field("reactionTimeSecs", &UI_Notification::reactionTimeSecs);
  // invoke, cancelInvoke and isInvoking use this same name, so all of them must change together.
  b.method("Hide", &UI_Notification::Hide);
}

void UI_Notification::onCreate() {
  System_UINotification* service = System_UINotification::singleton;
  if (!service) return;
  service->ui_notifications = eng::Handle<eng::Component>(this);
  if (eng::Object* w = window.get()) w->setActive(true);
  // Hidden as after a toast: the strip neither shows nor takes the clicks
  // meant for what lies under it.
  setBackgroundButtonEnabled(false);
  if (auto* bg = img_bg.get()) {
    bg->crossFadeAlpha(0, 0, true);
    bg->raycastTarget = false;
  }
  if (auto* t = txt_text.get()) t->crossFadeAlpha(0, 0, true);
}

void UI_Notification::setBackgroundButtonEnabled(bool enabled) {
  if (auto* bg = img_bg.get())
    if (auto* button = bg->object()->getComponent<eng::ui::Button>()) button->setEnabled(enabled);
}

void UI_Notification::Show(const std::string& text) {
  eng::ui::Text* label = txt_text.get();
  if (!label) return;
  // Has to come before the new timer is set, since Hide cancels any pending one; its fade is then
  // overridden by the fades to full opacity below.
  Hide();
  label->setText(text);
  cancelInvoke("Hide");
  // With the default 0.2 s, the 16 units of "Not enough gold!" give 0.2 + 0.15 * 16 = 2.6 s.
  invoke("Hide", reactionTimeSecs + 0.15f * static_cast<float>(eng::utf16Length(text)));
  label->crossFadeAlpha(1, 0, true);
  // The strip is only read: it never takes the taps meant for the buttons
  // under it (its own button does nothing), shown or not.
  if (auto* bg = img_bg.get()) bg->crossFadeAlpha(1, 0, true);
}

void UI_Notification::Hide() {
  setBackgroundButtonEnabled(false);
  if (auto* bg = img_bg.get()) {
    bg->crossFadeAlpha(0, 1, true);
    bg->raycastTarget = false;
  }
  if (auto* t = txt_text.get()) t->crossFadeAlpha(0, 1, true);
  cancelInvoke("Hide");
}

// Turns false as soon as Hide runs, while the text is still fading out.
bool UI_Notification::isShown() const { return isInvoking("Hide"); }

void hideToastOnPanelIfShowing(const std::string& text) {
  System_UINotification* service = System_UINotification::singleton;
  auto* panel = service ? dynamic_cast<UI_Notification*>(service->ui_notifications.get()) : nullptr;
  const eng::ui::Text* shown = panel ? panel->txt_text.get() : nullptr;
  // The text must match exactly, so a late request for an older toast leaves a newer one with
  // other words on screen.
  if (!shown || !panel->isShown() || shown->text() != text) return;
  eng::logInfo("Toast hidden: {}", eng::escapeForLog(text, 80));
  panel->Hide();
}

void showToastOnPanel(const std::string& text) {
  System_UINotification* service = System_UINotification::singleton;
  if (!service) return;
  // Logged before the panel is looked up, so a toast sent while no panel is registered still
  // leaves a line.
  eng::logInfo("Toast: {}", eng::escapeForLog(text, 400));
  if (auto* panel = dynamic_cast<UI_Notification*>(service->ui_notifications.get())) panel->Show(text);
}
