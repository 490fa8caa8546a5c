#pragma once
// The base of interactive controls: the interactable flag, the target graphic
// and its tint by state (normal, highlighted, pressed, selected, disabled).
// A control is interactable when its own flag is set and every canvas group
// above it allows interaction.

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace eng::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  ENG_TYPE(Selectable, Component)
 public:
  static void describe(TypeBuilder<Selectable>& b);

  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  // Own flag, active and enabled, and allowed by the canvas groups above.
  bool isInteractable() const;

  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void setTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  ColorBlock colors;

  SelectionState currentState() const;
  // The tint the renderer multiplies the target graphic's colour by.
  Color currentTint() const;
  // Makes this the event system's selected object.
  void select();

  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onPointerEnter(PointerEventData&) override { pointerInside_ = true; }
  void onPointerExit(PointerEventData&) override { pointerInside_ = false; }
  void onSelect() override { selected_ = true; }
  void onDeselect() override { selected_ = false; }
  void onDisable() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 protected:
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool selected_ = false;

 private:
  bool interactable_ = true;
  Handle<Graphic> targetGraphic_;
};

}  // namespace eng::ui
