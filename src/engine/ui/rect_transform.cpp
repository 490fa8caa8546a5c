// Rect placement, corners and screen-point conversions.
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/describe_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::ui {

// Each property goes through its getter and setter, so a value written by name has the same
// effects as the call in code. offsetMin and offsetMax are not stored: writing either one changes
// the size delta and the anchored position.
void RectTransform::describe(TypeBuilder<RectTransform>& b) {
  vec2Property(b, "anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin);
  vec2Property(b, "anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax);
  vec2Property(b, "pivot", &RectTransform::pivot, &RectTransform::setPivot);
  vec2Property(b, "anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
  vec2Property(b, "sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
  vec2Property(b, "offsetMin", &RectTransform::offsetMin, &RectTransform::setOffsetMin);
  vec2Property(b, "offsetMax", &RectTransform::offsetMax, &RectTransform::setOffsetMax);
}

// placed_ is still false here, so under a UI parent the object stays where it is and its anchored
// position is worked out from that place.
void RectTransform::onCreate() { applyLayout(); }

RectTransform* RectTransform::parentRectTransform() const {
  Object* o = object();
  const Object* parent = o ? o->parent() : nullptr;
  if (!parent) return nullptr;
  // The cache is keyed by the parent's address, which could be reused once that object is gone, so
  // the handle must still be alive and its component must still sit on this parent. A parent
  // without a rect transform is searched again on each call.
  if (parent == cachedParent_)
    if (RectTransform* r = cachedParentRect_.get(); r && r->object() == parent) return r;
  RectTransform* r = findComponent<RectTransform>(parent);
  cachedParent_ = parent;
  cachedParentRect_ = r;
  return r;
}

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentRectTransform()) return p->rect();
  return Rect{0, 0, 0, 0};
}

// The parent's rect asks its own parent in turn, up to the first element without a UI parent, so
// one call costs a step for each level. It reads sizes, anchors and pivots but no positions, so it
// does not depend on anything being placed.
Rect RectTransform::rect() const {
  if (RectTransform* p = parentRectTransform()) {
    const Rect pr = p->rect();
    return rectWithin(&pr);
  }
  return rectWithin(nullptr);
}

// The size is the anchored share of the parent plus the size delta: a parent 200 wide, anchors 0
// and 1 and a delta of -40 give 160, and pivot 0.5 puts the left edge at -80. With equal anchors,
// or without a parent, the size delta alone is the size.
Rect RectTransform::rectWithin(const Rect* parentRect) const {
  Vec2 size = sizeDelta_;
  if (parentRect) size += parentRect->size() * (anchorMax_ - anchorMin_);
  return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The object's x and y are expected to be what was last placed, so a difference is a move made
// from outside: placed at 50 and found at 65, an anchored position of 10 becomes 25. Getters need
// this too, hence const and the mutable members.
void RectTransform::adoptExternalMove() const {
  Object* o = object();
  if (!o || !placed_) return;
  const Vec2 now(o->localPosition());
  if (now != lastPlaced_) {
    anchoredPosition_ += now - lastPlaced_;
    lastPlaced_ = now;
  }
}

// Setters call this before they change a value, because an outside move can only be told apart
// while the old placement still holds. An element not placed yet is placed first, which turns its
// present position into an anchored position.
void RectTransform::settle() {
  if (!placed_) place();
  else adoptExternalMove();
}

Vec2 RectTransform::anchoredPosition() const {
  if (!parentRectTransform()) {
    Object* o = object();
    return o ? Vec2(o->localPosition()) : anchoredPosition_;
  }
  // The stored value says nothing about an element that was not placed yet, so this works out what
  // placeWithin would adopt, without storing it.
  if (!placed_) return Vec2(object()->localPosition()) - referencePoint();
  adoptExternalMove();
  return anchoredPosition_;
}

Vec2 RectTransform::referencePoint() const {
  RectTransform* p = parentRectTransform();
  if (!p) return Vec2(0.0f);
  const Rect pr = p->rect();
  return referencePointWithin(pr);
}

// The pivot picks a point between the two anchors: for a parent rect from -100 with width 200 and
// anchors 0.25 and 0.75, pivot 0.5 gives 0 and pivot 0 gives -50.
Vec2 RectTransform::referencePointWithin(const Rect& pr) const {
  return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::place() {
  Object* o = object();
  if (!o) return;
  RectTransform* p = parentRectTransform();
  if (!p) {  // a root keeps its own position (a canvas sets it)
    placed_ = false;
    return;
  }
  const Rect pr = p->rect();
  placeWithin(pr);
}

void RectTransform::placeWithin(const Rect& parentRect) {
  Object* o = object();
  // Has to come before lastPlaced_ is overwritten below, or an outside move would be lost.
  adoptExternalMove();
  const Vec2 reference = referencePointWithin(parentRect);
  const Vec3 lp = o->localPosition();
  // An element that just became one (added, or moved under a UI parent) keeps its place.
  if (!placed_) anchoredPosition_ = Vec2(lp) - reference;
  const Vec2 local = reference + anchoredPosition_;
  // An object that already stands there is not written to, and z is passed through unchanged.
  if (lp.x != local.x || lp.y != local.y) o->setLocalPosition(Vec3(local, lp.z));
  lastPlaced_ = local;
  placed_ = true;
}

void RectTransform::applyLayout() {
  Object* o = object();
  if (!o) return;
  if (RectTransform* p = parentRectTransform()) {
    const Rect pr = p->rect();
    layoutWithin(&pr);
  } else {
    layoutWithin(nullptr);
  }
}

// Each element's rect is worked out once and handed to its children, so a
// pass costs one step an element however deep the tree is. A child subtree
// in which nothing changed since it was placed within the same rect is
// skipped: placing it again would change nothing. An object's mark is
// cleared once everything below it is placed.
bool RectTransform::layoutWithin(const Rect* parentRect) {
  Object* o = object();
  if (parentRect) {
    placeWithin(*parentRect);
    lastParentRect_ = *parentRect;
    lastParentRectKnown_ = true;
  } else {
    placed_ = false;  // a root keeps its own position (a canvas sets it)
    lastParentRectKnown_ = false;
  }
  const Rect mine = rectWithin(parentRect);
  // The children's parent rect transform is this one unless the object has another first.
  const bool parentOfChildren = findComponent<RectTransform>(o) == this;
  bool settled = true;
  for (Object* child : o->children()) {
    auto* rt = findComponent<RectTransform>(child);
    if (!rt) {
      // The pass does not go below an object without a rect transform, so a change mark there
      // stays set and keeps the marks above it set as well.
      settled = settled && !child->subtreeChanged();
    } else if (!parentOfChildren) {
      // Another rect transform on this object is the children's parent, so each child looks up its
      // parent rect itself instead of taking this one.
      rt->applyLayout();
      settled = settled && !child->subtreeChanged();
    } else if (!rt->placedWithin(mine)) {
      // The call stands left of && so that a child is still placed when an earlier sibling was
      // left unsettled.
      settled = rt->layoutWithin(&mine) && settled;
    }
  }
  if (settled) o->clearSubtreeChanged();
  return settled;
}

bool RectTransform::placedWithin(const Rect& parentRect) const {
  // A place that is not a number is never "the same": placing again adopts it.
  return lastParentRectKnown_ && placed_ && !object()->subtreeChanged() && lastPlaced_ == lastPlaced_ &&
         std::memcmp(&lastParentRect_, &parentRect, sizeof parentRect) == 0;
}

void RectTransform::setLayoutDriven(Vec2 min, Vec2 max, Vec2 position, Vec2 size) {
  settle();
  struct Driven {
    Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, lastPlaced;
    bool placed;
  };
  const Driven before{anchorMin_, anchorMax_, anchoredPosition_, sizeDelta_, lastPlaced_, placed_};
  anchorMin_ = min;
  anchorMax_ = max;
  anchoredPosition_ = position;
  sizeDelta_ = size;
  if (Object* o = object()) {
    // The object still stands at its old place while the anchored position is already new. Taking
    // the present position as the last placed one keeps adoptExternalMove from adding a false
    // move, and setting placed_ keeps placeWithin from replacing the new value with one worked out
    // from the old place.
    lastPlaced_ = Vec2(o->localPosition());
    placed_ = parentRectTransform() != nullptr;
    // Values that are not placed yet: the canvas places the tree again.
    const Driven after{anchorMin_, anchorMax_, anchoredPosition_, sizeDelta_, lastPlaced_, placed_};
    const auto same = [](Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Setting the same values again leaves no mark, so a layout that repeats its result does not
    // cause the subtree to be placed again.
    if (!same(before.anchorMin, after.anchorMin) || !same(before.anchorMax, after.anchorMax) ||
        !same(before.anchoredPosition, after.anchoredPosition) || !same(before.sizeDelta, after.sizeDelta) ||
        !same(before.lastPlaced, after.lastPlaced) || before.placed != after.placed)
      o->markSubtreeChanged();
  }
}

void RectTransform::setAnchorMin(Vec2 v) {
  settle();
  anchorMin_ = v;
  applyLayout();
}
void RectTransform::setAnchorMax(Vec2 v) {
  settle();
  anchorMax_ = v;
  applyLayout();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  settle();
  anchorMin_ = min;
  anchorMax_ = max;
  applyLayout();
}
// Children are affected too: this rect starts at minus pivot times size, and their reference
// points are measured from that corner.
void RectTransform::setPivot(Vec2 v) {
  settle();
  pivot_ = v;
  applyLayout();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
  // Without a UI parent there is no reference point, so the value is the local position itself.
  // The rect does not depend on it, so no layout pass is needed.
  if (!parentRectTransform()) {
    if (Object* o = object()) o->setLocalPosition(Vec3(v, o->localPosition().z));
    anchoredPosition_ = v;
    return;
  }
  settle();
  anchoredPosition_ = v;
  applyLayout();
}
void RectTransform::setSizeDelta(Vec2 v) {
  settle();
  sizeDelta_ = v;
  applyLayout();
}

// With position 10, size delta 100 and pivot 0.5 on one axis, the offsets are -40 and 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }

void RectTransform::setOffsetMin(Vec2 v) {
  settle();
  // The size takes up the whole shift and the pivot moves by its share, which holds the max edge.
  // From offsets -40 and 60 (position 10, size delta 100, pivot 0.5), setting -60 gives shift -20,
  // size delta 120 and position 0, so the max offset is still 60.
  const Vec2 shift = v - offsetMin();
  sizeDelta_ -= shift;
  anchoredPosition_ += shift * (Vec2(1.0f) - pivot_);
  applyLayout();
}
void RectTransform::setOffsetMax(Vec2 v) {
  settle();
  // The mirror case: from the same -40 and 60, setting 80 gives shift 20, size delta 120 and
  // position 20, so the min offset is still -40.
  const Vec2 shift = v - offsetMax();
  sizeDelta_ += shift;
  anchoredPosition_ += shift * pivot_;
  applyLayout();
}

void RectTransform::setInsets(float left, float bottom, float right, float top) {
  settle();
  anchorMin_ = Vec2(0.0f);
  anchorMax_ = Vec2(1.0f);
  // offset min (left, bottom), offset max (-right, -top)
  sizeDelta_ = Vec2(-(left + right), -(bottom + top));
  // Left 10 and right 30 with pivot 0.5 give size delta -40 and position -10. In a parent 200 wide
  // the element is then 160 wide and spans 10 to 170 from the parent's left edge.
  anchoredPosition_ = Vec2(left, bottom) + sizeDelta_ * pivot_;
  applyLayout();
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  settle();
  const Vec2 parentSize = parentRectTransform() ? parentRect().size() : Vec2(0.0f);
  // Solves rectWithin for the size delta: a size of 300 in a parent 400 wide with anchors 0 and 1
  // needs -100. Without a UI parent the span counts as zero, as it does there.
  sizeDelta_[axis] = size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  applyLayout();
}

std::array<Vec3, 4> RectTransform::localCorners() const {
  const Rect r = rect();
  return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
          Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  auto c = localCorners();
  if (Object* o = object())
    for (Vec3& p : c) p = o->transformPoint(p);
  return c;
}

namespace {

Vec2 project(const ScreenCamera& cam, Vec3 world) {
  const Vec4 clip = cam.viewProjection * Vec4(world, 1.0f);
  // Keeps the division finite for a point whose w is almost zero.
  const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return Vec2(cam.pixelRect.x + (ndc.x + 1) * 0.5f * cam.pixelRect.width,
              cam.pixelRect.y + (ndc.y + 1) * 0.5f * cam.pixelRect.height);
}

}  // namespace

Rect RectTransform::screenRect(const ScreenCamera* camera) const {
  // A rotated or projected rect can have its extremes at any corner, so all four are taken; the
  // upright box around them can be larger than the element.
  auto c = worldCorners();
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : c) {
    const Vec2 s = camera ? project(*camera, p) : Vec2(p);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return Rect::fromMinMax(lo, hi);
}

bool RectTransform::screenPointToWorldPoint(Vec2 screenPoint, const ScreenCamera* camera, Vec3& worldPoint) const {
  Object* o = object();
  if (!o) return false;
  Vec3 origin, dir;
  if (!camera) {
    // The start depth is arbitrary: without a camera a negative t is accepted below, so the plane
    // is met on either side of it.
    origin = Vec3(screenPoint, -1.0f);
    dir = kForward;
  } else {
    const Rect& px = camera->pixelRect;
    if (px.width <= 0 || px.height <= 0) return false;
    const Vec2 ndc((screenPoint.x - px.x) / px.width * 2 - 1, (screenPoint.y - px.y) / px.height * 2 - 1);
    const Mat4 inv = glm::inverse(camera->viewProjection);
    // The pixel is taken back to the world at both ends of the depth range. dir is the full step
    // between them and is not normalized, so t is 0 at the near end and 1 at the far end.
    Vec4 n = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 f = inv * Vec4(ndc, 1.0f, 1.0f);
    if (std::abs(n.w) < 1e-12f || std::abs(f.w) < 1e-12f) return false;
    origin = Vec3(n) / n.w;
    dir = Vec3(f) / f.w - origin;
  }
  // The rect's plane: through the object's origin, spanned by its local x and y axes.
  const Mat4& m = o->localToWorld();
  const Vec3 normal = glm::cross(Vec3(m[0]), Vec3(m[1]));
  const Vec3 planePoint(m[3]);
  const float denom = glm::dot(normal, dir);
  // A ray along the plane has no single meeting point, and an axis scaled to zero leaves no normal
  // at all. worldPoint stays untouched on failure.
  if (std::abs(denom) < 1e-8f) return false;
  const float t = glm::dot(planePoint - origin, normal) / denom;
  if (camera && t < 0) return false;  // behind the camera
  worldPoint = origin + dir * t;
  return true;
}

bool RectTransform::screenPointToLocalPoint(Vec2 screenPoint, const ScreenCamera* camera, Vec2& localPoint) const {
  Vec3 world;
  if (!screenPointToWorldPoint(screenPoint, camera, world)) return false;
  // Object::inverseTransformPoint, with the inverse kept while the matrix stays the same.
  const Mat4& m = object()->localToWorld();
  if (!inverseKept_ || std::memcmp(&m, &inverseOf_, sizeof(Mat4)) != 0) {
    inverse_ = glm::inverse(m);
    inverseOf_ = m;
    inverseKept_ = true;
  }
  localPoint = Vec2(Vec3(inverse_ * Vec4(world, 1.0f)));
  return true;
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint, const ScreenCamera* camera) const {
  return containsScreenPoint(screenPoint, camera, rect());
}

// The test is made in local space, so the object's rotation and scale are already accounted for. A
// rect with negative width or height contains no point.
bool RectTransform::containsScreenPoint(Vec2 screenPoint, const ScreenCamera* camera, const Rect& r) const {
  Vec2 local;
  if (!screenPointToLocalPoint(screenPoint, camera, local)) return false;
  // Edges count as inside, so an element that fills the screen takes its last pixel row too.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Canvas* RectTransform::canvas() const {
  Object* o = object();
  return o ? o->getComponentInParent<Canvas>() : nullptr;
}

RectTransform* ensureRectTransform(Object* obj) {
  if (!obj) return nullptr;
  if (auto* rt = findComponent<RectTransform>(obj)) return rt;
  return obj->addComponent<RectTransform>();
}

void attachToUi(Object* obj, Object* parent, bool keepWorld) {
  if (!obj) return;
  obj->setParent(parent, keepWorld);
  // Comes after the re-parenting because the layout reads the new parent's rect. Under a parent
  // without a rect transform, obj gets none.
  if (parent && parent->getComponent<RectTransform>()) ensureRectTransform(obj)->applyLayout();
}

}  // namespace eng::ui
