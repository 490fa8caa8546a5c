#pragma once
// The layout rectangle of a UI element, kept as a component on its object.
//
// A rect is placed in its parent's rect by two anchors (fractions of the parent
// rect), a pivot (fraction of its own rect), the anchored position (the pivot's
// offset from the anchor reference point) and the size delta (what is added to
// the anchored span). The object's local x and y follow from these; the object's
// local scale, rotation and z are used as they are, so world corners include
// them. Under an overlay canvas, world units are screen pixels.
//
// Move elements through the rect transform: a direct change of the object's
// local x/y is taken into the anchored position at the next read.

#include "engine/math.h"
#include "engine/object.h"

#include <array>
#include <optional>

namespace eng::ui {

class Canvas;

// How a camera maps world points to screen pixels, for conversions that need
// one (camera-space and world-space canvases). The renderer fills it from its
// camera; overlay canvases use none.
struct ScreenCamera {
  Mat4 viewProjection{1.0f};
  Rect pixelRect{0, 0, 1, 1};
};

class RectTransform : public Component {
  ENG_TYPE(RectTransform, Component)
 public:
  static void describe(TypeBuilder<RectTransform>& b);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);

  // Edges relative to the anchors: offset min = lower-left corner from anchor
  // min, offset max = upper-right corner from anchor max. Setting one keeps the
  // other edge pair in place.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  // Insets from the parent's edges: stretches over the parent with the given
  // left, bottom, right and top distances.
  void setInsets(float left, float bottom, float right, float top);
  // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void setSizeWithCurrentAnchors(int axis, float size);

  // The rect in the object's own local space (lower corner relative to the pivot).
  Rect rect() const;
  // The same given the parent rect transform's rect (what rect() works out
  // first; a walk down the tree has it at hand), or null without one.
  Rect rectWithin(const Rect* parentRect) const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // The parent's rect, or the canvas-less default (0, 0, 100, 100 about the pivot).
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;

  // Corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<Vec3, 4> worldCorners() const;
  std::array<Vec3, 4> localCorners() const;
  // The corners' bounding rect in screen pixels (overlay canvases: the world
  // corners themselves; with a camera, their projection).
  Rect screenRect(const ScreenCamera* camera = nullptr) const;

  // Screen pixel (origin bottom left) -> this rect's local point. Without a camera
  // the point is taken as a world point on the rect's plane (overlay canvases);
  // with one, the ray through the pixel is met with the rect's plane. False when
  // the ray misses the plane.
  bool screenPointToLocalPoint(Vec2 screenPoint, const ScreenCamera* camera, Vec2& localPoint) const;
  bool screenPointToWorldPoint(Vec2 screenPoint, const ScreenCamera* camera, Vec3& worldPoint) const;
  bool containsScreenPoint(Vec2 screenPoint, const ScreenCamera* camera) const;
  // The same with this element's rect() given.
  bool containsScreenPoint(Vec2 screenPoint, const ScreenCamera* camera, const Rect& ownRect) const;

  // The nearest canvas on this object or above it, or null.
  Canvas* canvas() const;

  // Puts the object's local x and y where the rect values place them, for this
  // element and every element below it (a subtree in which nothing changed
  // since it was placed within the same rect is placed already: see
  // Object::subtreeChanged). Setters call it; the canvas calls it each frame.
  void applyLayout();
  // Layout groups and fitters set values through this: the elements are placed
  // once, when the rebuild ends.
  void setLayoutDriven(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta);

  void onCreate() override;

 private:
  void adoptExternalMove() const;
  void place();
  void placeWithin(const Rect& parentRect);
  // The layout pass below applyLayout, given the parent's rect (null: no UI
  // parent). True when nothing in the subtree is left changed (its objects'
  // marks are cleared then, see Object::subtreeChanged).
  bool layoutWithin(const Rect* parentRect);
  // Placed already: nothing in the subtree changed since it was last placed
  // within this very parent rect.
  bool placedWithin(const Rect& parentRect) const;
  // Before a change: takes in a direct move, or the place of a new element.
  void settle();
  Vec2 referencePoint() const;  // the anchor reference point in the parent's space
  Vec2 referencePointWithin(const Rect& parentRect) const;

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  mutable Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f};
  mutable Vec2 lastPlaced_{0.0f};
  mutable bool placed_ = false;
  // The parent rect of the last placement, bit for bit (while known).
  Rect lastParentRect_{0, 0, 0, 0};
  bool lastParentRectKnown_ = false;
  // The parent's rect transform, checked against the parent on each use.
  mutable const Object* cachedParent_ = nullptr;
  mutable Handle<RectTransform> cachedParentRect_;
  // The inverse of the object's world matrix, kept with the matrix it was
  // worked out from (bit for bit): hit tests ask for it every frame.
  mutable Mat4 inverseOf_{1.0f};
  mutable Mat4 inverse_{1.0f};
  mutable bool inverseKept_ = false;
};

// The rect transform of an object, added when it has none (an object that is
// parented under a UI element becomes a UI element itself).
RectTransform* ensureRectTransform(Object* obj);
// Re-parents obj under parent; when the parent is a UI element, obj gets a
// rect transform. keepWorld as in Object::setParent.
void attachToUi(Object* obj, Object* parent, bool keepWorld);

}  // namespace eng::ui
