#pragma once
// Push button and on/off toggle.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace eng::ui {

class Text;

class Button : public Selectable, public IPointerClickHandler {
  ENG_TYPE(Button, Selectable)
 public:
  static void describe(TypeBuilder<Button>& b);
  UiEvent<> onClick;

  // A left click while interactable runs the click listeners.
  void onPointerClick(PointerEventData& e) override;
  // Runs the click listeners as a click would (interactable or not).
  void press() { onClick.invoke(); }
  // The text on the first child of the button's object (its label), or null.
  Text* label() const;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  ENG_TYPE(Toggle, Selectable)
 public:
  static void describe(TypeBuilder<Toggle>& b);
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Fires the change event only when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  // The checkmark: shown while on.
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Graphic* g);
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g);

  void onPointerClick(PointerEventData& e) override;
  void onDestroy() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showGraphic();
  bool isOn_ = true;
  Handle<Graphic> graphic_;
  Handle<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff none may be.
class ToggleGroup : public Component {
  ENG_TYPE(ToggleGroup, Component)
 public:
  static void describe(TypeBuilder<ToggleGroup>& b);
  bool allowSwitchOff = false;
  bool anyTogglesOn() const;
  void setAllTogglesOff();

 private:
  friend class Toggle;
  void notifyOn(Toggle* t);
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace eng::ui
