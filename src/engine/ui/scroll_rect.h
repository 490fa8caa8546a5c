#pragma once
// A scroll view: the content rect moves inside the viewport when dragged or
// scrolled; the normalised position is 0 at the content's left/bottom edge and
// 1 at its right/top edge. Clamped movement keeps the content covering the
// viewport; elastic movement lets it overshoot and springs back; with inertia
// the content keeps moving after a drag and slows down. Under the mouse the
// arrow keys move it by `keyStep`, page up and down by a view less one step,
// home and end to its start and end.

#include "engine/ui/pointer_events.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event.h"

namespace eng::ui {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IScrollKeyHandler {
  ENG_TYPE(ScrollRect, Component)
 public:
  static void describe(TypeBuilder<ScrollRect>& b);
  UiEvent<Vec2> onValueChanged;

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // none: this object's rect
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1;      // pixels per wheel notch
  float keyStep = 40;               // pixels per arrow key
  // Bars that show the position and move the content when dragged.
  Scrollbar* horizontalScrollbar() const { return hBar_.get(); }
  Scrollbar* verticalScrollbar() const { return vBar_.get(); }
  void setHorizontalScrollbar(Scrollbar* bar) { setBar(hBar_, barListenerH_, bar, 0); }
  void setVerticalScrollbar(Scrollbar* bar) { setBar(vBar_, barListenerV_, bar, 1); }

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v) { setNormalizedAxis(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalizedAxis(v, 1); }
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  // Ends any movement left from a drag.
  void stopMovement() { velocity_ = Vec2(0.0f); }
  bool dragging() const { return dragging_; }

  void onInitializePotentialDrag(PointerEventData& e) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;
  void onScroll(PointerEventData& e) override;
  void onScrollKey(ScrollKey key) override;
  void lateUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  RectTransform* viewRect() const;
  // Content and view bounds in the viewport's local space.
  Rect viewBounds() const;
  Rect contentBounds() const;
  Vec2 offsetToBounds(Vec2 delta) const;  // how far the content sits outside after moving by delta
  void setNormalizedAxis(float v, int axis);
  void setContentPosition(Vec2 p);
  void updateScrollbars();
  void notifyIfMoved();
  void setBar(Handle<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis);
  Handle<Scrollbar> hBar_, vBar_;

  bool dragging_ = false;
  Vec2 velocity_{0.0f};
  Vec2 pointerStart_{0.0f};
  Vec2 contentStart_{0.0f};
  Vec2 previousPosition_{0.0f};
  Vec2 lastNotified_{0.0f};
  bool notifiedOnce_ = false;
  Vec2 elasticVelocity_{0.0f};
  int barListenerH_ = 0, barListenerV_ = 0;
  bool updatingBars_ = false;
};

}  // namespace eng::ui
