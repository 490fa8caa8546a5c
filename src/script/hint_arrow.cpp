/*
 * Turns and places a UI arrow beside a control, with the static calls acting on one published
 * instance. onCreate publishes that instance in g_arrow and onDestroy withdraws it.
 * setPositionSafe passes the target's rectangle to pointAt, which turns the arrow, measures it,
 * and then places it in the local space of its parent.
 */
#include "script/hint_arrow.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace SVM {

namespace {

eng::Handle<UICanvasHintArrow> g_arrow;

// The bounding rectangle of a rect's four world corners (screen pixels under
// an overlay canvas).
eng::Rect cornerBounds(const eng::ui::RectTransform& rect) {
  const auto corners = rect.worldCorners();
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void turnAboutScreenAxis(eng::Object* object, float degrees) {
  if (object) object->setLocalEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace

UICanvasHintArrow* UICanvasHintArrow::Singleton() { return g_arrow.get(); }

void UICanvasHintArrow::onCreate() {
  g_arrow = this;
  findRects();
  // Goes through Singleton(), so g_arrow has to be set before this call.
  setVisibleSafe(false);
}

void UICanvasHintArrow::onDestroy() {
  // A newer arrow may have published itself before this one is destroyed; the comparison keeps
  // that newer handle in place.
  if (g_arrow.get() == this) g_arrow = nullptr;
}

void UICanvasHintArrow::findRects() {
  eng::ui::Image* image = arrow.get();
  if (!image) return;
  // A rectangle that is already known is kept, so pointAt can repeat this search on each call and
  // still pick up an arrow image assigned after onCreate.
  if (!arrowTransform) arrowTransform = image->object()->getComponent<eng::ui::RectTransform>();
  if (!arrowParent && arrowTransform) arrowParent = arrowTransform->parentRectTransform();
}

void UICanvasHintArrow::setVisibleSafe(bool visible) {
  if (UICanvasHintArrow* self = Singleton())
    if (eng::ui::Canvas* c = self->canvas.get()) c->object()->setActive(visible);
}

void UICanvasHintArrow::setTextSafe(const std::string& text) {
  if (UICanvasHintArrow* self = Singleton())
    if (eng::ui::Text* t = self->hintText.get()) t->setText(text);
}

void UICanvasHintArrow::setCinematicStateSafe(bool active) {
  if (UICanvasHintArrow* self = Singleton())
    if (eng::Object* o = self->hiderForCinematic.get()) o->setActive(active);
}

void UICanvasHintArrow::setPositionSafe(eng::Object* target) {
  UICanvasHintArrow* self = Singleton();
  if (!self || !target) return;
  if (auto* rect = target->getComponent<eng::ui::RectTransform>()) self->pointAt(*rect);
}

void UICanvasHintArrow::pointAt(eng::ui::RectTransform& target) {
  findRects();
  eng::ui::RectTransform* arrowRect = arrowTransform.get();
  eng::ui::RectTransform* parent = arrowParent.get();
  if (!arrowRect || !parent) {
    eng::logWarning("UICanvasHintArrow: the arrow has no rectangle to place");
    return;
  }
  const eng::Rect bounds = cornerBounds(target);
  const eng::Vec2 p(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
  const eng::Vec2 pointer = eng::Input::of(object()->engine()).mousePosition();
  eng::logInfo("Mouse pos ({:.1f}, {:.1f}) Obj pos ({:.1f}, {:.1f})", pointer.x, pointer.y, p.x, p.y);

  const bool nearLeftEdge = p.x < kLeftEdgePixels;
  // The turn must come before the measuring below, since the corner bounds change with the angle.
  // The text gets the opposite angle, so under a turned arrow the two cancel: -135 + 135 = 0.
  turnAboutScreenAxis(arrowRect->object(), nearLeftEdge ? -135.0f : -45.0f);
  if (eng::ui::Text* t = hintText.get()) turnAboutScreenAxis(t->object(), nearLeftEdge ? 135.0f : 45.0f);
  // The size of the arrow as it now stands (turned), so every call agrees.
  const eng::Rect arrowBounds = cornerBounds(*arrowRect);
  // With turned bounds of 80 by 80, a target centre at x = 150 gives a shift of (20, 20), and one
  // at x = 600 gives (-20, 20). A centre at exactly 200 counts as away from the edge.
  const eng::Vec2 shift((nearLeftEdge ? 0.25f : -0.25f) * arrowBounds.width, 0.25f * arrowBounds.height);

  eng::Vec2 local(0.0f);
  if (!parent->screenPointToLocalPoint(p, nullptr, local)) return;
  arrowRect->setAnchoredPosition(local + shift);
}

}  // namespace SVM
