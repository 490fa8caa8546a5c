/*
 * Derives one visual state for a control from flags that pointer and selection events set, and
 * turns that state into a tint. The state is worked out afresh on each query, so a change of the
 * interactable flag or of a canvas group shows at the next query. select() goes through the event
 * system and leaves selected_ alone; onSelect and onDeselect change it.
 */
#include "engine/ui/selectable.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/component_lookup.h"

namespace eng::ui {

void Selectable::describe(TypeBuilder<Selectable>& b) {
  b.property<bool>("interactable", [](const Selectable& s) { return s.interactable(); },
                   [](Selectable& s, const bool& v) { s.setInteractable(v); });
  b.property<Entity*>("targetGraphic", [](const Selectable& s) -> Entity* { return s.targetGraphic(); },
                      [](Selectable& s, Entity* const& e) { s.setTargetGraphic(dynamic_cast<Graphic*>(e)); });
}

bool Selectable::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && groupsAllowInteraction(object());
}

// The order of the tests is the priority: a control that is both held and selected reports
// Pressed, and a disabled one hides every other flag.
SelectionState Selectable::currentState() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::currentTint() const {
  Color c = colors.normalColor;
  switch (currentState()) {
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    case SelectionState::Normal: break;
  }
  return c * colors.colorMultiplier;
}

void Selectable::select() {
  if (!object()) return;
  if (EventSystem* es = EventSystem::current(object()->engine())) es->setSelectedGameObject(object());
}

void Selectable::onPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (isInteractable()) select();
  // Recorded even when the control is not interactable; currentState() tests Disabled first, so
  // the press stays hidden until then.
  pointerDown_ = true;
}

void Selectable::onPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
}

void Selectable::onDisable() {
  // A disabled control may miss the matching up, exit or deselect event, and stale flags would
  // show once it is enabled again.
  pointerDown_ = pointerInside_ = selected_ = false;
}

void Selectable::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  remapHandle(targetGraphic_, map);
}

}  // namespace eng::ui
