#pragma once
// Slider (a value between a minimum and a maximum, optionally whole numbers)
// and scroll bar (a value from 0 to 1 with a handle size). Both follow the
// pointer when pressed or dragged inside their track, and fire their change
// event only when the value changes.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace eng::ui {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// The value (0..1) under a screen point along a track rect, or nullopt when the
// point cannot be converted.
std::optional<float> trackValueAt(const RectTransform& track, SliderDirection dir, Vec2 screenPoint,
                                  const ScreenCamera* camera, float handleFraction = 0);

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  ENG_TYPE(Slider, Selectable)
 public:
  static void describe(TypeBuilder<Slider>& b);
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or whole numbers re-clamps the value (an event when it changes).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool w);
  SliderDirection direction = SliderDirection::LeftToRight;

  // Stretched from the track's start to the value, and placed at the value.
  RectTransform* fillRect() const { return fill_.get(); }
  RectTransform* handleRect() const { return handle_.get(); }
  void setFillRect(RectTransform* r);
  void setHandleRect(RectTransform* r);

  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  float clampValue(float v) const;
  void set(float v, bool notify);
  void updateVisuals();
  void followPointer(PointerEventData& e);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Handle<RectTransform> fill_, handle_;
};

class Scrollbar : public Selectable, public IDragHandler, public IBeginDragHandler, public IInitializePotentialDragHandler {
  ENG_TYPE(Scrollbar, Selectable)
 public:
  static void describe(TypeBuilder<Scrollbar>& b);
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The handle's share of the track, 0..1.
  float size() const { return size_; }
  void setSize(float s);
  // 0: continuous; otherwise the value snaps to that many steps.
  int numberOfSteps = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  RectTransform* handleRect() const { return handle_.get(); }
  void setHandleRect(RectTransform* r);

  void onPointerDown(PointerEventData& e) override;
  void onBeginDrag(PointerEventData&) override {}
  void onDrag(PointerEventData& e) override;
  void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void followPointer(PointerEventData& e);
  float value_ = 0, size_ = 0.2f;
  Handle<RectTransform> handle_;
};

}  // namespace eng::ui
