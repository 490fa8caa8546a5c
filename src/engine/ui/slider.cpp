/*
 * Turns pointer positions into values, and values into anchors, for the two track controls. A
 * press or drag picks a track rect, trackValueAt() maps the screen point to 0..1 along it, and the
 * result goes through the control's set(). There the input is cleaned, an unchanged value ends the
 * call, and otherwise the visuals are updated before listeners run. Fill and handle are placed by
 * anchors, which are fractions of their parent, so no pixel sizes are needed.
 */
#include "engine/ui/slider.h"
#include "engine/ui/component_lookup.h"

#include <cmath>

namespace eng::ui {
namespace {

int axisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// The rect the pointer moves in: the handle's or the fill's parent.
RectTransform* trackOf(RectTransform* handle, RectTransform* fill) {
  // The handle's parent wins; the fill's parent serves when there is no handle or the handle has
  // no parent rect.
  for (RectTransform* r : {handle, fill})
    if (r)
      if (RectTransform* p = r->parentRectTransform()) return p;
  return nullptr;
}

// Changes the anchors on one axis only, so the layout across the track is kept. Equal ends pin the
// rect to a single point, as for a slider's handle.
void placeAlong(RectTransform* r, int axis, float from, float to) {
  if (!r) return;
  Vec2 mn = r->anchorMin(), mx = r->anchorMax();
  mn[axis] = from;
  mx[axis] = to;
  r->setAnchors(mn, mx);
}

}  // namespace

// The handle's centre can travel only the track less one handle length, so half a handle is cut
// off at each end. With a track 200 long and a fraction of 0.2 the travel is 160, and a point 100
// from the start gives (100 - 20) / 160 = 0.5.
std::optional<float> trackValueAt(const RectTransform& track, SliderDirection dir, Vec2 screenPoint,
                                  const ScreenCamera* camera, float handleFraction) {
  Vec2 local;
  if (!track.screenPointToLocalPoint(screenPoint, camera, local)) return std::nullopt;
  const int axis = axisOf(dir);
  const Rect r = track.rect();
  const float size = r.size()[axis] * (1 - handleFraction);
  // A track without length, or a handle that fills it, leaves no travel to divide by; callers then
  // keep their value.
  if (size <= 0) return std::nullopt;
  float t = clamp01((local[axis] - r.min()[axis] - r.size()[axis] * handleFraction * 0.5f) / size);
  return reversed(dir) ? 1 - t : t;
}

// --- slider --------------------------------------------------------------------------

void Slider::describe(TypeBuilder<Slider>& b) {
  b.property<float>("minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, const float& v) { s.setMinValue(v); });
  b.property<float>("maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, const float& v) { s.setMaxValue(v); });
  b.property<bool>("wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
                   [](Slider& s, const bool& v) { s.setWholeNumbers(v); });
  b.property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, const float& v) { s.setValue(v); });
  b.field("direction", &Slider::direction);
  b.property<Entity*>("fillRect", [](const Slider& s) -> Entity* { return s.fillRect(); },
                      [](Slider& s, Entity* const& e) { s.setFillRect(dynamic_cast<RectTransform*>(e)); });
  b.property<Entity*>("handleRect", [](const Slider& s) -> Entity* { return s.handleRect(); },
                      [](Slider& s, Entity* const& e) { s.setHandleRect(dynamic_cast<RectTransform*>(e)); });
  bindingMethod(b, "bindOnValueChanged", &Slider::onValueChanged);
}

// The bounds are sorted first because std::clamp needs low <= high, while a slider may run from 10
// down to 0. NaN would pass through the clamp, so it is replaced by the minimum beforehand.
float Slider::clampValue(float v) const {
  if (std::isnan(v)) v = min_;
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = clampValue(v);
  if (v == value_) return;
  // Stored and drawn before the event, so a listener that reads value() or the handle sees the new
  // state.
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(v);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }
void Slider::setMinValue(float v) {
  min_ = v;
  set(value_, true);
  // Needed even when the value stays: value 5 in 0..10 sits at 0.5, but after the minimum becomes
  // 4 it sits at 1/6, and set() returns early for an unchanged value.
  updateVisuals();
}
void Slider::setMaxValue(float v) {
  max_ = v;
  set(value_, true);
  updateVisuals();
}
void Slider::setWholeNumbers(bool w) {
  whole_ = w;
  set(value_, true);
}

// An empty range would divide by zero, so it counts as the start of the track.
float Slider::normalizedValue() const { return min_ == max_ ? 0.0f : inverseLerp(min_, max_, value_); }
// Also works for a range that runs downwards: from 10 to 0, t = 0.25 gives 7.5.
void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(t)); }

void Slider::setFillRect(RectTransform* r) {
  fill_ = r;
  updateVisuals();
}
void Slider::setHandleRect(RectTransform* r) {
  handle_ = r;
  updateVisuals();
}

void Slider::updateVisuals() {
  const int axis = axisOf(direction);
  const float t = normalizedValue();
  if (RectTransform* f = fill_.get()) {
    // A reversed fill grows from the far end: at t = 0.3 it spans 0.7 to 1.
    if (reversed(direction)) placeAlong(f, axis, 1 - t, 1);
    else placeAlong(f, axis, 0, t);
  }
  if (RectTransform* h = handle_.get()) {
    const float at = reversed(direction) ? 1 - t : t;
    placeAlong(h, axis, at, at);
  }
}

void Slider::followPointer(PointerEventData& e) {
  RectTransform* track = trackOf(handle_.get(), fill_.get());
  // With no usable parent, the slider's own rect is the track.
  if (!track) track = getComponent<RectTransform>();
  if (!track) return;
  if (auto t = trackValueAt(*track, direction, e.position, e.pressEventCamera())) setNormalizedValue(*t);
}

void Slider::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  // The base has already handled selection; the value then jumps to the pointer at once, without
  // waiting for a drag.
  if (e.button == PointerButton::Left && isInteractable()) followPointer(e);
}

void Slider::onDrag(PointerEventData& e) {
  // Checked on each drag event, so a slider disabled in mid-drag stops following.
  if (e.button == PointerButton::Left && isInteractable()) followPointer(e);
}

// --- scroll bar ----------------------------------------------------------------------

void Scrollbar::describe(TypeBuilder<Scrollbar>& b) {
  b.property<float>("value", [](const Scrollbar& s) { return s.value(); }, [](Scrollbar& s, const float& v) { s.setValue(v); });
  b.property<float>("size", [](const Scrollbar& s) { return s.size(); }, [](Scrollbar& s, const float& v) { s.setSize(v); });
  b.field("numberOfSteps", &Scrollbar::numberOfSteps);
  b.field("direction", &Scrollbar::direction);
  b.property<Entity*>("handleRect", [](const Scrollbar& s) -> Entity* { return s.handleRect(); },
                      [](Scrollbar& s, Entity* const& e) { s.setHandleRect(dynamic_cast<RectTransform*>(e)); });
}

void Scrollbar::set(float v, bool notify) {
  v = std::isnan(v) ? 0.0f : clamp01(v);
  // N steps have N - 1 gaps between them: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A count
  // of 1 is left continuous, as it would divide by zero.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(v);
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }
void Scrollbar::setSize(float s) {
  // The value is untouched and no event fires, but the handle still moves because its start
  // depends on the size.
  size_ = std::isnan(s) ? 0.0f : clamp01(s);
  updateVisuals();
}
void Scrollbar::setHandleRect(RectTransform* r) {
  handle_ = r;
  updateVisuals();
}

void Scrollbar::updateVisuals() {
  RectTransform* h = handle_.get();
  if (!h) return;
  const int axis = axisOf(direction);
  // The value spreads over the part of the track the handle leaves free, the inverse of
  // trackValueAt(). Value 0.25 with size 0.2 starts at 0.2; reversed, it starts at 1 - 0.2 - 0.2 =
  // 0.6.
  float start = value_ * (1 - size_);
  if (reversed(direction)) start = 1 - size_ - start;
  placeAlong(h, axis, start, start + size_);
}

void Scrollbar::followPointer(PointerEventData& e) {
  RectTransform* track = handle_ ? handle_->parentRectTransform() : nullptr;
  if (!track) track = getComponent<RectTransform>();
  if (!track) return;
  // Passing the size makes the handle's centre, not its edge, follow the pointer.
  if (auto t = trackValueAt(*track, direction, e.position, e.pressEventCamera(), size_)) setValue(*t);
}

void Scrollbar::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (e.button == PointerButton::Left && isInteractable()) followPointer(e);
}

void Scrollbar::onDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && isInteractable()) followPointer(e);
}

void Slider::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  // The base remaps the target graphic; each handle added by a subclass needs its own line here.
  Selectable::remapReferences(map);
  remapHandle(fill_, map);
  remapHandle(handle_, map);
}

void Scrollbar::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  Selectable::remapReferences(map);
  remapHandle(handle_, map);
}

}  // namespace eng::ui
