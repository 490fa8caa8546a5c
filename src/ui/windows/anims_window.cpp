/*
 * Lists animations and runs each request through a rewarded video before telling the listeners. A
 * tap goes from UI_AnimItem to PlayAnim, which remembers the animation in extraForAd and starts
 * the video; OnRewardAdResult then picks it up from there. isBusy is true between those two steps.
 */
#include "ui/windows/anims_window.h"

#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UI_AnimItem::onCreate() {
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    eng::Handle<UI_AnimItem> self(this);
    button->onClick.addListener([self] {
      if (UI_AnimItem* item = self.get()) item->OnClicked();
    });
  }
}

void UI_AnimItem::OnClicked() {
  if (UI_AnimsWin* w = owner.get()) w->PlayAnim(*this);
}

void UI_AnimsWin::describe(eng::TypeBuilder<UI_AnimsWin>& b) {
  b.field("isVisible", &UI_AnimsWin::isVisible).field("isBusy", &UI_AnimsWin::isBusy);
  b.method("Clicked_GetGold", &UI_AnimsWin::Clicked_GetGold);
  b.method("Show", &UI_AnimsWin::Show);
  b.method("Hide", &UI_AnimsWin::Hide);
}

void UI_AnimsWin::onCreate() {
  registered = eng::Handle<UI_AnimsWin>(this);
  const PremiumAnim test{"test", "q"};
  AddExtra(&test);
}

void UI_AnimsWin::onDestroy() {
  if (registered.get() == this) registered.reset();
}

// Does nothing without an entry, a template or a container. The data is copied into the item, so
// the caller's PremiumAnim may be a local, as in onCreate. Only the label is put in capitals:
// "test" is shown as "TEST" while the stored title stays "test".
void UI_AnimsWin::AddExtra(const PremiumAnim* extra) {
  if (!extra) return;
  const eng::Object* tmpl = entryTemplate.get();
  eng::Object* container = entryContainer.get();
  if (!tmpl || !container) return;
  eng::Object* entry = object()->engine().instantiate(tmpl, container);
  entry->setActive(true);
  auto* item = entry->getComponent<UI_AnimItem>();
  if (!item) return;
  if (auto* t = item->txt_title.get()) t->setText(eng::toUpper(extra->title));
  item->owner = eng::Handle<UI_AnimsWin>(this);
  item->premiumAnim = *extra;
  entry->setLocalScale(glm::vec3(1.0f));
  uiExtrasList.emplace_back(item);
}

void UI_AnimsWin::PlayAnim(UI_AnimItem& animItem) {
  isBusy = true;
  // Stored before the video is requested, because the result callback may run inside that call and
  // reads it.
  extraForAd = animItem.premiumAnim;
  eng::Handle<UI_AnimsWin> self(this);
  ui_calls::showRewardVideo("forExtras", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (UI_AnimsWin* w = self.get()) w->OnRewardAdResult(name, result);
  });
}

void UI_AnimsWin::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) {
  isBusy = false;
  if (extraForAd) Trigger_OnPremiumAnimRequested(*extraForAd);
  // Time is set to normal speed after the listeners have been told, whatever the scale was before.
  object()->engine().setTimeScale(1);
}

// One Disallow is enough to refuse, whatever the order of the answers: Allow, Disallow, Ignore
// gives false. Ignore counts the same as Allow, and with no listeners the result is true.
bool UI_AnimsWin::Trigger_OnPremiumAnimRequested(const PremiumAnim& extra) {
  bool allowed = true;
  eventHandlers.Notify([&](IListener_PremiumAnims& l) {
    if (l.OnPremiumAnimRequested(extra) == PremiumAnimResult::Disallow) allowed = false;
  });
  return allowed;
}

void UI_AnimsWin::Trigger_OnPremiumAnimRequestStop() {
  eventHandlers.Notify([](IListener_PremiumAnims& l) { l.OnPremiumAnimRequestStop(); });
}

void UI_AnimsWin::Clicked_GetGold() { ui_calls::showGoldWindow(); }

void UI_AnimsWin::Show() {
  if (eng::Object* w = window.get()) w->setActive(true);
  isVisible = true;
}

void UI_AnimsWin::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
  isVisible = false;
}

// Moves the label handle over to the copied objects, so that AddExtra writes the title into the
// new entry and not into the template.
void UI_AnimItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(txt_title, map);
}
