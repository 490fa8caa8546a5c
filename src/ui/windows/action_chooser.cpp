/*
 * Shows a list of choices as buttons and passes the tapped one to whoever asked. ShowActions
 * clones the template once per choice and gives each clone its index and a handle back to the
 * chooser; a click then runs from the button through the item to OnActionRequested, which looks
 * the index up in lastActions. The buttons and lastActions must therefore come from the same call.
 */
#include "ui/windows/action_chooser.h"

#include "engine/engine.h"
#include "engine/scene_data/remap.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UI_ActionChooserItem::describe(eng::TypeBuilder<UI_ActionChooserItem>& b) {
  b.field("id", &UI_ActionChooserItem::id);
  b.method("OnClicked", &UI_ActionChooserItem::OnClicked);
}

// The button on the same object reports its own click (copies of the template too).
void UI_ActionChooserItem::onCreate() {
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    // The click handler holds a handle and not a raw this, so a click that arrives after the item
    // is destroyed does nothing.
    eng::Handle<UI_ActionChooserItem> self(this);
    button->onClick.addListener([self] {
      if (UI_ActionChooserItem* item = self.get()) item->OnClicked();
    });
  }
}

void UI_ActionChooserItem::OnClicked() {
  if (UI_ActionChooser* chooser = owner.get()) chooser->OnActionRequested(id);
}

void UI_ActionChooser::describe(eng::TypeBuilder<UI_ActionChooser>& b) {
  b.method("HideActions", &UI_ActionChooser::HideActions);
}

void UI_ActionChooser::onCreate() { singleton = eng::Handle<UI_ActionChooser>(this); }

void UI_ActionChooser::onDisable() {
  // The comparison keeps an older chooser from clearing the registration of a newer one.
  if (singleton.get() == this) singleton.reset();
}

void UI_ActionChooser::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

void UI_ActionChooser::ShowActions(const std::vector<UIActionDef>& actions, IListener_ActionChooser* newlistener) {
  HideActions();
  lastActions = actions;
  if (eng::Object* w = window.get()) w->setActive(true);
  eng::Engine& engine = object()->engine();
  const eng::Object* tmpl = actionButtonPrfb.get();
  eng::Object* parent = actionsParent.get();
  for (size_t i = 0; i < actions.size() && tmpl && parent; ++i) {
    eng::Object* button = engine.instantiate(tmpl, parent);
    button->setActive(true);
    eng::ui::attachToUi(button, parent, false);
    auto* item = button->getComponent<UI_ActionChooserItem>();
    if (!item) {
      eng::logWarning("Action chooser: the button template has no UI_ActionChooserItem");
      engine.destroy(button);
      break;
    }
    if (auto* label = item->labelTitle.get()) label->setText(actions[i].label);
    // The id is the position in lastActions: three choices get 0, 1 and 2, and OnActionRequested
    // ignores anything outside that range.
    item->id = static_cast<int>(i);
    item->owner = eng::Handle<UI_ActionChooser>(this);
    button->setLocalScale(glm::vec3(1.0f));
    curItems.emplace_back(item);
  }
  listener = newlistener;
  // The cast asks whether the listener is also a component. If not, only the raw pointer is kept,
  // so such a listener must outlive its use here. A null listener is accepted, and taps are then
  // dropped.
  auto* component = dynamic_cast<eng::Component*>(newlistener);
  listenerIsComponent = component != nullptr;
  listenerComponent = eng::Handle<eng::Component>(component);
}

IListener_ActionChooser* UI_ActionChooser::liveListener() const {
  if (listenerIsComponent && !listenerComponent.alive()) return nullptr;
  return listener;
}

void UI_ActionChooser::update() {
  if (!listenerIsComponent || listenerComponent.alive()) return;
  // The bot or station that asked is gone: its choices go with it.
  listener = nullptr;
  // Clearing the flag makes later updates return at the first line, so this cleanup runs once per
  // lost listener.
  listenerIsComponent = false;
  if (AreShownActions()) HideActions();
}

void UI_ActionChooser::HideActions() {
  if (eng::Object* w = window.get()) w->setActive(false);
  eng::Engine& engine = object()->engine();
  for (const auto& h : curItems)
    if (UI_ActionChooserItem* item = h.get()) {
      // Detaching first takes the button out of actionsParent at once, whenever the engine carries
      // out the destruction.
      item->object()->setParent(nullptr, false);
      engine.destroy(item->object());
    }
  curItems.clear();
}

bool UI_ActionChooser::AreShownActions() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

void UI_ActionChooser::OnActionRequested(int id) {
  IListener_ActionChooser* to = liveListener();
  if (id < 0 || id >= static_cast<int>(lastActions.size()) || !to) return;
  // A copy, because the listener may call ShowActions from its callback, which overwrites
  // lastActions while the name and label are still in use.
  const UIActionDef def = lastActions[static_cast<size_t>(id)];
  to->OnActionChoosed(id, def.name, def.label);
}

void UI_ActionChooser::SetTitle(const std::string& name) {
  if (auto* t = title.get()) t->setText(name);
}

void UI_ActionChooserItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(labelTitle, map);
}
