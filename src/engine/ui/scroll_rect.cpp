/*
 * Scrolls a content rect behind a view rect by changing the content's anchored position. Drags,
 * the wheel and keys work out a wanted position, correct it with offsetToBounds where needed and
 * apply it through setContentPosition, while scrollbars and jumps to an end go through
 * setNormalizedAxis. lateUpdate then adds the spring back and the glide after a drag, and reports
 * a changed normalized position to listeners. A drag has to begin with onBeginDrag, which records
 * the start that onDrag measures from, and velocity_ passes the drag's speed on to the glide.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/engine.h"
#include "engine/ui/component_lookup.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

void ScrollRect::describe(TypeBuilder<ScrollRect>& b) {
  // The cast stores null when the entity is null or of another type, which leaves the scroll rect
  // without content.
  b.property<Entity*>("content", [](const ScrollRect& s) -> Entity* { return s.content.get(); },
                      [](ScrollRect& s, Entity* const& e) { s.content = dynamic_cast<RectTransform*>(e); });
  b.property<Entity*>("viewport", [](const ScrollRect& s) -> Entity* { return s.viewport.get(); },
                      [](ScrollRect& s, Entity* const& e) { s.viewport = dynamic_cast<RectTransform*>(e); });
  b.field("horizontal", &ScrollRect::horizontal);
  b.field("vertical", &ScrollRect::vertical);
  b.field("movementType", &ScrollRect::movementType);
  b.field("elasticity", &ScrollRect::elasticity);
  b.field("inertia", &ScrollRect::inertia);
  b.field("decelerationRate", &ScrollRect::decelerationRate);
  b.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  b.field("keyStep", &ScrollRect::keyStep);
  b.method("StopMovement", &ScrollRect::stopMovement);
  b.property<Entity*>("horizontalScrollbar", [](const ScrollRect& s) -> Entity* { return s.horizontalScrollbar(); },
                      [](ScrollRect& s, Entity* const& e) { s.setHorizontalScrollbar(dynamic_cast<Scrollbar*>(e)); });
  b.property<Entity*>("verticalScrollbar", [](const ScrollRect& s) -> Entity* { return s.verticalScrollbar(); },
                      [](ScrollRect& s, Entity* const& e) { s.setVerticalScrollbar(dynamic_cast<Scrollbar*>(e)); });
}

// Without a viewport the rect transform on this object serves as the view.
RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return getComponent<RectTransform>();
}

Rect ScrollRect::viewBounds() const {
  RectTransform* v = viewRect();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return Rect{};
  Vec2 lo(1e30f), hi(-1e30f);
  // The corners go through world space into the view's local space, so the content's scale and
  // rotation count and both bounds can be compared directly.
  for (const Vec3& w : c->worldCorners()) {
    const Vec2 p(v->object()->inverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::fromMinMax(lo, hi);
}

Vec2 ScrollRect::normalizedPosition() const {
  const Rect view = viewBounds(), cont = contentBounds();
  Vec2 out(0.0f);
  for (int a = 0; a < 2; ++a) {
    // hidden is how much of the content does not fit. Content 500 tall in a view 200 tall hides
    // 300: with the view's bottom at -100, a content bottom at -400 gives 1 (the top is shown) and
    // one at -100 gives 0. Past an edge the value leaves 0 to 1. Content that fits has no range,
    // so it reports only 0 or 1.
    const float hidden = cont.size()[a] - view.size()[a];
    if (hidden <= 0) out[a] = view.min()[a] > cont.min()[a] ? 1.0f : 0.0f;
    else out[a] = (view.min()[a] - cont.min()[a]) / hidden;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  setNormalizedAxis(p.x, 0);
  setNormalizedAxis(p.y, 1);
}

void ScrollRect::setNormalizedAxis(float v, int axis) {
  RectTransform* c = content.get();
  if (!c || std::isnan(v)) return;
  const Rect view = viewBounds(), cont = contentBounds();
  const float hidden = cont.size()[axis] - view.size()[axis];
  // The inverse of normalizedPosition: with the view's bottom at -100 and 300 hidden, v = 1 puts
  // the content's bottom at -400.
  const float wantedMin = view.min()[axis] - v * hidden;
  // Content moves in its parent's space; the viewport is usually that parent.
  Vec2 ap = c->anchoredPosition();
  ap[axis] += wantedMin - cont.min()[axis];
  // Steps of 0.01 or less are dropped, so rounding in a value that comes back from a scrollbar
  // neither moves the content nor stops its glide.
  if (std::abs(ap[axis] - c->anchoredPosition()[axis]) > 0.01f) {
    c->setAnchoredPosition(ap);
    velocity_[axis] = 0;
    updateScrollbars();
    notifyIfMoved();
  }
}

// Returns what must be added to bring the content back within bounds if it were moved by delta, or
// zero where no gap would show. With the view from -100 to 100 and the content from -400 to 100, a
// delta of -50 leaves the top at 50 and returns 50. A disabled axis gives zero.
Vec2 ScrollRect::offsetToBounds(Vec2 delta) const {
  const Rect view = viewBounds(), cont = contentBounds();
  const Vec2 pivot = content ? content->pivot() : Vec2(0.5f);
  Vec2 offset(0.0f);
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    float cmin = cont.min()[a] + delta[a], cmax = cont.max()[a] + delta[a];
    const float excess = view.size()[a] - cont.size()[a];
    // Padding the bounds to the view's size leaves just one resting place: content 100 tall in a
    // view 200 tall with pivot 1 gets all its padding below, so it rests against the top.
    if (excess > 0) {  // smaller than the view: kept where its pivot puts it
      cmin -= excess * pivot[a];
      cmax += excess * (1 - pivot[a]);
    }
    if (cmin > view.min()[a]) offset[a] = view.min()[a] - cmin;
    else if (cmax < view.max()[a]) offset[a] = view.max()[a] - cmax;
  }
  return offset;
}

// An axis that is switched off keeps its present value, and an unchanged position is not set,
// which saves a layout pass.
void ScrollRect::setContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 ap = c->anchoredPosition();
  if (horizontal) ap.x = p.x;
  if (vertical) ap.y = p.y;
  if (ap != c->anchoredPosition()) c->setAnchoredPosition(ap);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) velocity_ = Vec2(0.0f);
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
  RectTransform* v = viewRect();
  if (e.button != PointerButton::Left || !v || !content) return;
  // The camera of the press is used here and in onDrag, so both points are measured alike even
  // when the pointer moves over another canvas. If the conversion fails, dragging_ is not set and
  // onDrag ignores the moves that follow.
  if (!v->screenPointToLocalPoint(e.position, e.pressEventCamera(), pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
  RectTransform* v = viewRect();
  if (!dragging_ || e.button != PointerButton::Left || !v || !content) return;
  Vec2 local;
  if (!v->screenPointToLocalPoint(e.position, e.pressEventCamera(), local)) return;
  // Measured from the start of the drag and not added up frame by frame, so after a pull past the
  // edge the content meets the pointer again on the way back.
  Vec2 position = contentStart_ + (local - pointerStart_);
  const Vec2 offset = offsetToBounds(position - content->anchoredPosition());
  if (movementType == MovementType::Clamped) {
    position += offset;
  } else if (movementType == MovementType::Elastic) {
    // Pulled past the edge, the content follows less the further it goes.
    const Rect view = viewBounds();
    for (int a = 0; a < 2; ++a) {
      if (offset[a] == 0 || view.size()[a] <= 0) continue;
      const float over = -offset[a];
      // Grows with the pull but stays below the view's size: 100 past the edge of a view 200 long
      // shows as about 43.
      const float rubber = (1 - 1 / (std::abs(over) * 0.55f / view.size()[a] + 1)) * view.size()[a];
      position[a] += offset[a] + (over < 0 ? -rubber : rubber);
    }
  }
  setContentPosition(position);
  updateScrollbars();
}

// velocity_ is kept, so lateUpdate can let the content glide on.
void ScrollRect::onEndDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
  if (!content) return;
  Vec2 delta = e.scrollDelta;
  // With one axis enabled, the stronger movement of the other axis is used for it, so a plain
  // wheel also scrolls a horizontal list.
  if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
  if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
  // Wheel down (negative) moves the content up, showing what is below.
  Vec2 position = content->anchoredPosition() + Vec2(-delta.x, -delta.y) * scrollSensitivity;
  // Other movement types may pass the edge here; with Elastic, lateUpdate brings the content back.
  if (movementType == MovementType::Clamped) position += offsetToBounds(position - content->anchoredPosition());
  setContentPosition(position);
  updateScrollbars();
}

void ScrollRect::onScrollKey(ScrollKey key) {
  if (!content || (!vertical && !horizontal)) return;
  // The vertical axis wins when both are enabled.
  const int axis = vertical ? 1 : 0;
  // The list's start is its top (vertical) or its left end (horizontal).
  const float startAt = axis == 1 ? 1.0f : 0.0f;
  if (key == ScrollKey::Top || key == ScrollKey::Bottom) {
    setNormalizedAxis(key == ScrollKey::Top ? startAt : 1.0f - startAt, axis);
    return;
  }
  // A page leaves one step of overlap but is never shorter than a step: with keyStep 20, a view of
  // 200 moves 180 and a view of 30 moves 20.
  const float page = std::max(viewBounds().size()[axis] - keyStep, keyStep);
  float towardsEnd = 0;
  switch (key) {
    case ScrollKey::LineUp: towardsEnd = -keyStep; break;
    case ScrollKey::LineDown: towardsEnd = keyStep; break;
    case ScrollKey::PageUp: towardsEnd = -page; break;
    case ScrollKey::PageDown: towardsEnd = page; break;
    default: break;
  }
  // Towards the end the content moves up (vertical) or left (horizontal).
  Vec2 delta(0.0f);
  delta[axis] = axis == 1 ? towardsEnd : -towardsEnd;
  Vec2 position = content->anchoredPosition() + delta;
  position += offsetToBounds(position - content->anchoredPosition());  // keys never overshoot
  velocity_ = Vec2(0.0f);
  setContentPosition(position);
  updateScrollbars();
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = object()->engine().time().unscaledDeltaTime;
  const Vec2 offset = offsetToBounds(Vec2(0.0f));
  // While a drag holds the content, neither spring nor glide may move it.
  if (!dragging_ && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Each axis is handled alone: past an edge the spring takes over and ends the glide.
      // elasticVelocity_ carries the spring's speed from one frame to the next.
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = elasticVelocity_[a];
        position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        elasticVelocity_[a] = speed;
        velocity_[a] = 0;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of the frame rate: at rate 0.25, a speed
        // of 400 falls to 100 after one second, in one step or in two halves.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += offsetToBounds(position - c->anchoredPosition());
    setContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // Follows the drag's speed smoothly, by a fifth of the difference in a frame of 0.02 s.
    // Holding the pointer still lets the speed fade, so a release after a pause hardly glides.
    const Vec2 v = (c->anchoredPosition() - previousPosition_) / dt;
    velocity_ = velocity_ + (v - velocity_) * std::min(dt * 10, 1.0f);
  }
  previousPosition_ = c->anchoredPosition();
  updateScrollbars();
  notifyIfMoved();
}

void ScrollRect::updateScrollbars() {
  // The flag stops re-entry and tells the listeners from setBar that a change comes from here, not
  // from the user.
  if (updatingBars_) return;
  updatingBars_ = true;
  const Rect view = viewBounds(), cont = contentBounds();
  const Vec2 n = normalizedPosition();
  if (Scrollbar* h = hBar_.get()) {
    h->setSize(cont.width > 0 ? clamp01(view.width / cont.width) : 1);
    h->setValueWithoutNotify(n.x);
  }
  if (Scrollbar* v = vBar_.get()) {
    v->setSize(cont.height > 0 ? clamp01(view.height / cont.height) : 1);
    v->setValueWithoutNotify(n.y);
  }
  updatingBars_ = false;
}

void ScrollRect::notifyIfMoved() {
  const Vec2 n = normalizedPosition();
  const bool first = !notifiedOnce_;
  notifiedOnce_ = true;
  if (n == lastNotified_ && !first) return;
  // Stored before the listeners run, so one that scrolls again is compared with the new value.
  lastNotified_ = n;
  if (first) return;  // the starting place is no change
  onValueChanged.invoke(n);
}

void ScrollRect::setBar(Handle<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis) {
  // The old bar's listener goes first, or that bar would still move the content. The new listener
  // holds a plain pointer to this object, so it must not outlive it.
  if (Scrollbar* old = slot.get()) old->onValueChanged.removeListener(listener);
  listener = 0;
  slot = bar;
  if (!bar) return;
  listener = bar->onValueChanged.addListener([this, axis](float v) {
    if (!updatingBars_) setNormalizedAxis(v, axis);
  });
  updateScrollbars();
}

void ScrollRect::onEnable() {
  // The next check only records the position, so being enabled does not count as a scroll.
  notifiedOnce_ = false;
  if (content) previousPosition_ = content->anchoredPosition();
}

void ScrollRect::onDestroy() {
  setHorizontalScrollbar(nullptr);
  setVerticalScrollbar(nullptr);
}

void ScrollRect::onDisable() {
  // executeOn skips disabled components, so the end of a running drag would not arrive and
  // dragging_ would stay set.
  dragging_ = false;
  velocity_ = Vec2(0.0f);
}

void ScrollRect::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  remapHandle(content, map);
  remapHandle(viewport, map);
  // The copy listens to its own bars, not the original's.
  Handle<Scrollbar> h = hBar_, v = vBar_;
  remapHandle(h, map);
  remapHandle(v, map);
  // The slots and listener ids are emptied before the setters run, so that they do not remove a
  // listener from the original's bars.
  hBar_.reset();
  vBar_.reset();
  barListenerH_ = barListenerV_ = 0;
  setHorizontalScrollbar(h.get());
  setVerticalScrollbar(v.get());
}

}  // namespace eng::ui
