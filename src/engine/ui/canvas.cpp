// Canvas sizing, the scaler's formula and canvas groups.
#include "engine/ui/canvas.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/describe_helpers.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

void Canvas::describe(TypeBuilder<Canvas>& b) {
  b.field("renderMode", &Canvas::renderMode);
  b.field("sortingOrder", &Canvas::sortingOrder);
  b.property<float>("scaleFactor", [](const Canvas& c) { return c.scaleFactor(); },
                    [](Canvas& c, const float& s) { c.setScaleFactor(s); });
}

// Zero, negative and NaN values become 1e-4, because refresh divides the screen size by this
// factor.
void Canvas::setScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1e-4f; }

bool Canvas::isRootCanvas() const {
  Object* o = object();
  if (!o) return true;
  for (const Object* up = o->parent(); up; up = up->parent())
    if (findComponent<Canvas>(up)) return false;
  return true;
}

// Keeps overwriting the result on the way up, so the topmost canvas wins; without a canvas above,
// it returns this one.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Object* o = object() ? object()->parent() : nullptr; o; o = o->parent())
    if (auto* c = findComponent<Canvas>(o)) root = c;
  return root;
}

std::optional<ScreenCamera> Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay || !worldCamera) return std::nullopt;
  return worldCamera();
}

void Canvas::onCreate() { ensureRectTransform(object()); }

void Canvas::onEnable() {
  // Registered canvases are the ones forceUpdateCanvases reaches; the refresh that follows sizes
  // this one at once instead of waiting for the next pass.
  UiSystem::of(object()->engine()).addCanvas(this);
  refresh();
}

void Canvas::onDisable() { UiSystem::of(object()->engine()).removeCanvas(this); }

void Canvas::refresh() {
  Object* o = object();
  if (!o) return;
  RectTransform* rt = ensureRectTransform(o);
  // Nested and world-space canvases keep their own size, position and scale, and only have their
  // layout applied below.
  if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
    const Input& in = Input::of(o->engine());
    const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    // An enabled scaler overwrites the scale factor on every refresh, so a value set by hand
    // doesn't last. This must come before the factor is read for the size.
    if (auto* scaler = findComponent<CanvasScaler>(o); scaler && scaler->enabled())
      setScaleFactor(scaler->computeScale(w, h, in.screenDpi()));
    const float s = scaleFactor_;
    if (rt->anchorMin() != Vec2(0.0f) || rt->anchorMax() != Vec2(0.0f)) rt->setAnchors(Vec2(0.0f), Vec2(0.0f));
    if (rt->pivot() != Vec2(0.5f)) rt->setPivot(Vec2(0.5f));
    // Size times scale gives back the screen: at 1920x1080 with factor 2 the rect is 960x540 units
    // and the local scale is 2. Comparing before each setter skips writes that would change
    // nothing.
    if (rt->sizeDelta() != Vec2(w / s, h / s)) rt->setSizeDelta(Vec2(w / s, h / s));
    // A camera canvas without a camera is placed like an overlay (and hit like one).
    if (renderMode == RenderMode::ScreenSpaceOverlay || !eventCamera()) {
      // With the pivot in the middle, half the screen size as position puts the canvas's
      // lower-left corner at the origin.
      const Vec3 pos(w * 0.5f, h * 0.5f, 0.0f);
      if (o->localPosition() != pos) o->setLocalPosition(pos);
      if (o->localRotation() != identityQuat()) o->setLocalRotation(identityQuat());
    }
    if (o->localScale() != Vec3(s)) o->setLocalScale(Vec3(s));
  }
  rt->applyLayout();
}

void Canvas::forceUpdateCanvases(Engine& engine) {
  for (Canvas* c : UiSystem::of(engine).canvases()) c->refresh();
}

// --- scaler -----------------------------------------------------------------------

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& b) {
  b.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  b.field("scaleFactor", &CanvasScaler::scaleFactor);
  vec2Field(b, "referenceResolution", &CanvasScaler::referenceResolution);
  b.field("screenMatchMode", &CanvasScaler::screenMatchMode);
  b.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  b.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

// Returns screen pixels per canvas unit. Unusable input, such as an unknown dpi or an empty screen
// or reference size, falls back to 1.
float CanvasScaler::computeScale(float w, float h, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor;
    case ScaleMode::ConstantPhysicalSize:
      // For example, 192 dpi against a reference of 96 gives 2.
      return physicalDpiReference > 0 && dpi > 0 ? dpi / physicalDpiReference : 1.0f;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // Also keeps both ratios positive, which the logarithms below need.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // The smaller ratio makes the canvas at least as large as the reference on both axes; Shrink
      // takes the larger one, making it at most as large.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blend in log space, so 2x wider and 2x lower balance out at 0.5.
  const float t = clamp01(matchWidthOrHeight);
  // A 1600x600 screen with an 800x600 reference has ratios 2 and 1: match 0 gives 2 (width only),
  // match 1 gives 1 (height only), and 0.5 gives about 1.41.
  return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

void GraphicRaycaster::describe(TypeBuilder<GraphicRaycaster>& b) {
  b.field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// --- groups -----------------------------------------------------------------------

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& b) {
  b.field("alpha", &CanvasGroup::alpha);
  b.field("interactable", &CanvasGroup::interactable);
  b.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  b.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits the enabled groups on obj itself and then on each ancestor, nearest first, until fn
// returns false.
template <class Fn>
void forEachGroup(const Object* obj, Fn fn) {
  for (const Object* o = obj; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      if (!isComponentOf<CanvasGroup>(*c)) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      // Only noted here, so the remaining groups on the same object still count before the walk
      // stops below its parent.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

// Multiplies the alphas along the chain: 0.5 inside 0.5 gives 0.25. Without groups the result is
// 1.
float groupAlpha(const Object* obj) {
  float a = 1;
  forEachGroup(obj, [&](const CanvasGroup& g) { a *= g.alpha; return true; });
  return a;
}

bool groupsBlockRaycasts(const Object* obj) {
  bool blocks = true;
  // Returning the flag ends the walk at the first group that says no, so one such group outweighs
  // the others reached; with no groups the answer is true.
  forEachGroup(obj, [&](const CanvasGroup& g) { blocks = g.blocksRaycasts; return blocks; });
  return blocks;
}

// Combines the interactable flags the same way: every group the walk reaches must allow it.
bool groupsAllowInteraction(const Object* obj) {
  bool ok = true;
  forEachGroup(obj, [&](const CanvasGroup& g) { ok = g.interactable; return ok; });
  return ok;
}

}  // namespace eng::ui
