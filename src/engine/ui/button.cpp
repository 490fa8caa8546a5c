/*
 * Turns left clicks on interactable controls into button presses and toggle flips, and keeps
 * grouped toggles exclusive. Toggle changes go through one private setter, which consults the
 * group, updates the graphic and then runs listeners. Toggle and group refer to each other through
 * handles, and joining or leaving goes through setGroup so both sides agree.
 */
#include "engine/ui/button.h"

#include "engine/text.h"
#include "engine/ui/text.h"
#include "engine/ui/component_lookup.h"

namespace eng::ui {

void Button::describe(TypeBuilder<Button>& b) {
  b.method("press", &Button::press);
  bindingMethod(b, "bindOnClick", &Button::onClick);
}

void Button::onPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isInteractable()) return;
  press();
}

Text* Button::label() const {
  Object* o = object();
  if (!o || o->childCount() == 0) return nullptr;
  return o->child(0)->getComponent<Text>();
}

// --- toggle -------------------------------------------------------------------------

void Toggle::describe(TypeBuilder<Toggle>& b) {
  b.property<bool>("isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, const bool& v) { t.setIsOn(v); });
  b.property<Entity*>("graphic", [](const Toggle& t) -> Entity* { return t.graphic(); },
                      [](Toggle& t, Entity* const& e) { t.setGraphic(dynamic_cast<Graphic*>(e)); });
  b.property<Entity*>("group", [](const Toggle& t) -> Entity* { return t.group(); },
                      [](Toggle& t, Entity* const& e) { t.setGroup(dynamic_cast<ToggleGroup*>(e)); });
  bindingMethod(b, "bindOnValueChanged", &Toggle::onValueChanged);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (isOn_ == on) return;
  // Inactive or disabled toggles skip this check and can be switched off even when they are the
  // group's last one on.
  if (!on && group_ && !group_->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle of a group that must keep one on stays on.
    bool otherOn = false;
    for (const auto& h : group_->toggles_)
      if (Toggle* t = h.get(); t && t != this && t->isOn_) otherOn = true;
    if (!otherOn) return;
  }
  // Stored before anything else is told, so the others' listeners, which run inside notifyOn,
  // already read the new value here.
  isOn_ = on;
  if (on && group_) group_->notifyOn(this);
  showGraphic();
  if (notify) onValueChanged.invoke(on);
}

void Toggle::setGraphic(Graphic* g) {
  graphic_ = g;
  showGraphic();
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic_.get()) g->setFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::setGroup(ToggleGroup* g) {
  // Leaving first also means that setting the same group again doesn't list the toggle twice.
  if (ToggleGroup* old = group_.get()) std::erase_if(old->toggles_, [this](const Handle<Toggle>& h) { return h.get() == this; });
  group_ = g;
  if (g) {
    g->toggles_.emplace_back(this);
    // A toggle that joins while on wins: the others in the group are switched off.
    if (isOn_) g->notifyOn(this);
  }
}

void Toggle::onPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::onDestroy() { setGroup(nullptr); }

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& b) { b.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

bool ToggleGroup::anyTogglesOn() const {
  for (const auto& h : toggles_)
    if (Toggle* t = h.get(); t && t->isOn()) return true;
  return false;
}

void ToggleGroup::setAllTogglesOff() {
  const bool keep = allowSwitchOff;
  // Raised for the loop, since otherwise the last active toggle would refuse to go off; the
  // caller's setting is restored afterwards.
  allowSwitchOff = true;
  for (const auto& h : toggles_)
    if (Toggle* t = h.get()) t->setIsOn(false);
  allowSwitchOff = keep;
}

// Switches the others off with their change events, even when the toggle in question was set
// without notifying.
void ToggleGroup::notifyOn(Toggle* on) {
  const bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (const auto& h : toggles_)
    if (Toggle* t = h.get(); t && t != on) t->setIsOn(false);
  allowSwitchOff = keep;
}

void Toggle::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  Selectable::remapReferences(map);
  remapHandle(graphic_, map);
  // The copy joins the copied group (or the original's, when the group was outside the copy).
  Handle<ToggleGroup> g = group_;
  remapHandle(g, map);
  // With group_ cleared, setGroup has no old group to leave and only adds this toggle to the
  // remapped one.
  group_.reset();
  setGroup(g.get());
}

}  // namespace eng::ui
