// Hit testing and the pointer-event state machine.
#include "engine/ui/event_system.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <type_traits>

namespace eng::ui {

void EventSystem::describe(TypeBuilder<EventSystem>& b) {
  b.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  b.field("multiClickTime", &EventSystem::multiClickTime);
}

EventSystem* EventSystem::current(Engine& engine) { return UiSystem::of(engine).currentEventSystem(); }

void EventSystem::onEnable() { UiSystem::of(object()->engine()).addEventSystem(this); }

void EventSystem::onDisable() {
  releaseAll();
  UiSystem::of(object()->engine()).removeEventSystem(this);
}

// --- hit testing --------------------------------------------------------------------

namespace {

// What a walk of one canvas carries down. `viewports`: the scroll views'
// viewports met so far, whose children are hit only inside the viewport, as
// they are drawn (a flat list: a canvas has few scroll views).
struct HitWalk {
  Vec2 point;
  const ScreenCamera* cam = nullptr;
  bool ignoreReversed = false;
  const RaycastResult* base = nullptr;
  int depth = 0;
  std::vector<const Object*>* viewports = nullptr;
  std::vector<RaycastResult>* out = nullptr;
};

// The four kinds of component the walk reads, told apart by one look along
// each component's class chain (each derives straight from Component).
struct HitKinds {
  const TypeInfo* group = &typeOf<CanvasGroup>();
  const TypeInfo* graphic = &typeOf<Graphic>();
  const TypeInfo* scroll = &typeOf<ScrollRect>();
  const TypeInfo* rect = &typeOf<RectTransform>();
};
enum class HitKind { Other, Group, Graphic, Scroll, Rect };

HitKind kindOf(const Component& c, const HitKinds& k) {
  if (c.isDestroyed()) return HitKind::Other;
  for (const TypeInfo* t = &c.typeInfo(); t; t = t->base) {
    if (t == k.rect) return HitKind::Rect;  // on every element: first
    if (t == k.graphic) return HitKind::Graphic;
    if (t == k.group) return HitKind::Group;
    if (t == k.scroll) return HitKind::Scroll;
  }
  return HitKind::Other;
}

// An object's rect on the walk's path, worked out when first asked from its
// parent's, as RectTransform::rect() does (without climbing to the canvas for
// every element).
struct RectOnPath {
  const RectTransform* rt = nullptr;
  const RectOnPath* parent = nullptr;
  mutable bool known = false;
  mutable Rect rect{};
  const Rect& get() const {
    if (!known) {
      const RectTransform* p = rt->parentRectTransform();
      rect = p && parent && parent->rt == p ? rt->rectWithin(&parent->get()) : rt->rect();
      known = true;
    }
    return rect;
  }
};

bool inside(const RectTransform* rt, const HitWalk& walk) { return rt && rt->screenRect(walk.cam).contains(walk.point); }

bool listed(const std::vector<const Object*>& list, const Object* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

// Walks the canvas tree in draw order. `blocked` carries the canvas groups
// above: a group that does not block raycasts hides its subtree from hits
// (unless a group below ignores its parents and blocks again). `clipped`: the
// point lies outside a scroll view's viewport above, where nothing is drawn.
// Every active graphic counts in the depth, hit or not.
void collectHits(Object* obj, HitWalk& walk, const HitKinds& kinds, const RectOnPath* parentRect, bool blocked,
                 bool clipped) {
  if (!obj->activeInHierarchy()) return;
  // One pass over the components: the groups settle `blocked` in their order;
  // the graphics and scroll views are kept for after it (an object has one or
  // two; past kKept the rest are found by a second pass).
  constexpr int kKept = 4;
  Graphic* graphics[kKept];
  ScrollRect* scrolls[kKept];
  int graphicCount = 0, scrollCount = 0;
  RectTransform* rect = nullptr;
  for (const auto& c : obj->components()) {
    switch (kindOf(*c, kinds)) {
      case HitKind::Group: {
        auto* g = static_cast<CanvasGroup*>(c.get());
        if (g->enabled()) blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
        break;
      }
      case HitKind::Graphic:
        if (graphicCount < kKept) graphics[graphicCount] = static_cast<Graphic*>(c.get());
        ++graphicCount;
        break;
      case HitKind::Scroll:
        if (scrollCount < kKept) scrolls[scrollCount] = static_cast<ScrollRect*>(c.get());
        ++scrollCount;
        break;
      case HitKind::Rect:
        if (!rect) rect = static_cast<RectTransform*>(c.get());
        break;
      case HitKind::Other:
        break;
    }
  }
  const RectOnPath mine{rect, parentRect};
  // The kept ones, or every one of the kind again in component order.
  auto each = [&](HitKind kind, auto* kept, int count, auto&& fn) {
    if (count <= kKept) {
      for (int i = 0; i < count; ++i) fn(kept[i]);
      return;
    }
    for (const auto& c : obj->components())
      if (kindOf(*c, kinds) == kind) fn(static_cast<std::remove_pointer_t<decltype(kept)>>(c.get()));
  };
  each(HitKind::Graphic, graphics, graphicCount, [&](Graphic* g) {
    if (!g->isActiveAndEnabled()) return;
    const int myDepth = walk.depth++;
    if (!g->raycastTarget || blocked || clipped) return;
    // An overlay element turned away from the screen (its face against the view) is not hit.
    if (walk.ignoreReversed && !walk.cam) {
      const Mat4& m = obj->localToWorld();
      if (glm::cross(Vec3(m[0]), Vec3(m[1])).z < 0) return;
    }
    if (!g->hitTest(walk.point, walk.cam, rect ? &mine.get() : nullptr)) return;
    RaycastResult r = *walk.base;
    r.object = obj;
    r.graphic = g;
    r.depth = myDepth;
    r.screenPosition = walk.point;
    Vec3 world;
    if (auto* rt = g->rectTransform(); rt && rt->screenPointToWorldPoint(walk.point, walk.cam, world)) r.worldPosition = world;
    walk.out->push_back(r);
  });
  std::vector<const Object*>& viewports = *walk.viewports;
  each(HitKind::Scroll, scrolls, scrollCount, [&](ScrollRect* sr) {
    if (!sr->isActiveAndEnabled()) return;
    RectTransform* view = sr->viewport ? sr->viewport.get() : rect;
    if (view && view->object() == obj) clipped = clipped || !inside(view, walk);
    else if (view) viewports.push_back(view->object());
  });
  if (!viewports.empty() && listed(viewports, obj)) clipped = clipped || !inside(rect, walk);
  for (Object* child : obj->children())
    if (child->activeInHierarchy()) collectHits(child, walk, kinds, &mine, blocked, clipped);
}

}  // namespace

std::vector<RaycastResult> raycastAllUi(Engine& engine, Vec2 point) {
  std::vector<RaycastResult> out;
  auto raycasterOf = [](Object* o) -> GraphicRaycaster* {
    auto* r = findComponent<GraphicRaycaster>(o);
    return r && r->isActiveAndEnabled() ? r : nullptr;
  };
  const HitKinds kinds;
  std::vector<const Object*> viewports;  // kept across the canvases: one allocation at most
  int canvasIndex = 0;
  for (Canvas* canvas : UiSystem::of(engine).canvases()) {
    ++canvasIndex;
    Object* co = canvas->object();
    auto* raycaster = raycasterOf(co);
    if (!raycaster) continue;
    // A nested canvas is searched with the nearest canvas above that has a raycaster.
    bool coveredAbove = false;
    for (Object* o = co->parent(); o && !coveredAbove; o = o->parent())
      coveredAbove = findComponent<Canvas>(o) && raycasterOf(o);
    if (coveredAbove) continue;
    RaycastResult base;
    base.canvasObject = co;
    base.sortingOrder = canvas->rootCanvas()->sortingOrder;
    base.canvasIndex = canvasIndex;
    base.camera = canvas->eventCamera();
    viewports.clear();
    HitWalk walk{point, base.camera ? &*base.camera : nullptr, raycaster->ignoreReversedGraphics, &base, 0, &viewports,
                 &out};
    collectHits(co, walk, kinds, nullptr, !groupsBlockRaycasts(co->parent()), false);
  }
  if (out.size() < 2) return out;  // nothing to order (the sort would still take a buffer)
  auto overlay = [](const RaycastResult& r) { return !r.camera.has_value(); };
  std::stable_sort(out.begin(), out.end(), [&](const RaycastResult& a, const RaycastResult& b) {
    if (overlay(a) != overlay(b)) return overlay(a);
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.depth > b.depth;
  });
  return out;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 point) const { return raycastAllUi(object()->engine(), point); }

RaycastResult EventSystem::topmost(Vec2 point) const {
  auto all = raycastAll(point);
  return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = pointerData(pointerId);
  return d && d->pointerEnter.alive();
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::dataFor(int pointerId, PointerButton button) {
  auto [it, made] = pointers_.try_emplace(pointerId);
  if (made) {
    it->second.pointerId = pointerId;
    it->second.button = button;
  }
  return it->second;
}

// --- selection ----------------------------------------------------------------------

void EventSystem::setSelectedGameObject(Object* obj) {
  if (selecting_) return;  // a select handler selecting again would loop
  if (selected_.get() == obj) return;
  selecting_ = true;
  Object* old = selected_.get();
  selected_ = obj;
  if (old) executeOn<IDeselectHandler>(old, [](IDeselectHandler& h) { h.onDeselect(); });
  if (obj) executeOn<ISelectHandler>(obj, [](ISelectHandler& h) { h.onSelect(); });
  selecting_ = false;
}

// --- the state machine --------------------------------------------------------------

namespace {

Object* commonAncestor(Object* a, Object* b) {
  for (Object* x = a; x; x = x->parent())
    for (Object* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

void EventSystem::enterAndExit(PointerEventData& d, Object* newEnter) {
  Object* old = d.pointerEnter.get();
  if (!newEnter || !old) {
    // Leave everything that is hovered.
    auto hovered = d.hovered;
    d.hovered.clear();
    // Innermost first: the latest entered is left first.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
      if (const Handle<Object>& h = *it; h.alive())
        executeOn<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.onPointerExit(d); });
    d.pointerEnter.reset();
    if (!newEnter) return;
    old = nullptr;
  }
  if (old == newEnter) return;
  Object* common = commonAncestor(old, newEnter);
  for (Object* t = old; t && t != common; t = t->parent()) {
    executeOn<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.onPointerExit(d); });
    std::erase_if(d.hovered, [&](const Handle<Object>& h) { return h.get() == t || !h.alive(); });
  }
  d.pointerEnter = newEnter;
  std::vector<Object*> entered;
  for (Object* t = newEnter; t && t != common; t = t->parent()) {
    executeOn<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.onPointerEnter(d); });
    entered.push_back(t);
  }
  // Kept outermost first, so leaving everything goes from the inside out.
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) d.hovered.emplace_back(*it);
}

void EventSystem::processPress(PointerEventData& d, bool pressed, bool released) {
  Object* hit = d.pointerCurrentRaycast.object.get();
  const double now = object()->engine().time().unscaledTime;
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = Vec2(0.0f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    setSelectedGameObject(eventHandlerOf<ISelectHandler>(hit));

    Object* press = executeHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.onPointerDown(d); });
    if (!press) press = eventHandlerOf<IPointerClickHandler>(hit);
    if (press && press == d.lastPress.get() && now - d.clickTime < multiClickTime) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.lastPress = press;
    d.rawPointerPress = hit;

    d.pointerDrag = eventHandlerOf<IDragHandler>(hit);
    if (Object* drag = d.pointerDrag.get())
      executeOn<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(d); });
  }
  if (released) {
    if (Object* press = d.pointerPress.get())
      executeOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    Object* clickHandler = eventHandlerOf<IPointerClickHandler>(hit);
    if (Object* press = d.pointerPress.get(); press && press == clickHandler && d.eligibleForClick)
      executeOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.onPointerClick(d); });
    if (d.pointerDrag.alive() && d.dragging)
      executeHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.onDrop(d); });
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    if (Object* drag = d.pointerDrag.get(); drag && d.dragging)
      executeOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.onEndDrag(d); });
    d.dragging = false;
    d.pointerDrag.reset();
  }
}

void EventSystem::processMove(PointerEventData& d) { enterAndExit(d, d.pointerCurrentRaycast.object.get()); }

void EventSystem::processDrag(PointerEventData& d) {
  Object* drag = d.pointerDrag.get();
  if (!drag || !d.isPointerMoving()) return;
  if (!d.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    const Vec2 moved = d.position - d.pressPosition;
    if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
    executeOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.onBeginDrag(d); });
    d.dragging = true;
  }
  if (Object* press = d.pointerPress.get(); press && press != drag) {
    // A drag that starts on another object than the press ends the press: no click.
    executeOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  if ((drag = d.pointerDrag.get())) executeOn<IDragHandler>(drag, [&](IDragHandler& h) { h.onDrag(d); });
}

void EventSystem::processMouse() {
  const Input& in = Input::of(object()->engine());
  const Vec2 pos = in.mousePosition();
  const RaycastResult hit = topmost(pos);
  const int ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
  for (int b = 0; b < 3; ++b) {
    const bool pressed = in.mouseButtonDown(b), released = in.mouseButtonUp(b);
    // Right and middle are tracked only once they are used.
    if (b > 0 && !pointers_.count(ids[b]) && !pressed) continue;
    PointerEventData& d = dataFor(ids[b], static_cast<PointerButton>(b));
    d.delta = pos - d.position;
    d.position = pos;
    d.scrollDelta = b == 0 ? in.mouseScrollDelta() : Vec2(0.0f);
    d.pointerCurrentRaycast = hit;
    d.used = false;
    // Hovering first, so a press lands on an element that was entered.
    if (b == 0) processMove(d);
    processPress(d, pressed, released);
    if (b == 0) {
      if (d.scrollDelta != Vec2(0.0f))
        executeHierarchy<IScrollHandler>(hit.object.get(), [&](IScrollHandler& h) { h.onScroll(d); });
      processScrollKeys(hit.object.get());
    }
    processDrag(d);
  }
}

void EventSystem::processScrollKeys(Object* hovered) {
  if (!hovered) return;
  static constexpr std::pair<KeyCode, ScrollKey> kKeys[] = {
      {KeyCode::UpArrow, ScrollKey::LineUp},   {KeyCode::DownArrow, ScrollKey::LineDown},
      {KeyCode::PageUp, ScrollKey::PageUp},    {KeyCode::PageDown, ScrollKey::PageDown},
      {KeyCode::Home, ScrollKey::Top},         {KeyCode::End, ScrollKey::Bottom},
  };
  const Input& in = Input::of(object()->engine());
  for (const auto& [key, step] : kKeys)
    if (in.keyDown(key)) executeHierarchy<IScrollKeyHandler>(hovered, [&](IScrollKeyHandler& h) { h.onScrollKey(step); });
}

void EventSystem::processTouches() {
  const Input& in = Input::of(object()->engine());
  for (const Touch& t : in.touches()) {
    const bool pressed = t.phase == TouchPhase::Began;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    PointerEventData& d = dataFor(t.fingerId, PointerButton::Left);
    d.delta = pressed ? Vec2(0.0f) : t.position - d.position;
    d.position = t.position;
    d.scrollDelta = Vec2(0.0f);
    d.used = false;
    d.pointerCurrentRaycast = topmost(t.position);
    if (pressed) enterAndExit(d, d.pointerCurrentRaycast.object.get());
    processPress(d, pressed, released);
    if (released) {
      enterAndExit(d, nullptr);
      pointers_.erase(t.fingerId);
      continue;
    }
    processMove(d);
    processDrag(d);
  }
  // Fingers that vanished without an end (input reset) end their presses.
  std::vector<int> gone;
  for (const auto& [id, d] : pointers_)
    if (id >= 0 && !in.touchById(id)) gone.push_back(id);
  for (int id : gone) {
    PointerEventData& d = pointers_[id];
    d.pointerCurrentRaycast = RaycastResult{};
    processPress(d, false, true);
    enterAndExit(d, nullptr);
    pointers_.erase(id);
  }
}

void EventSystem::releaseAll() {
  for (auto& [id, d] : pointers_) {
    d.pointerCurrentRaycast = RaycastResult{};
    processPress(d, false, true);
    enterAndExit(d, nullptr);
  }
  pointers_.clear();
}

void EventSystem::process() {
  Engine& engine = object()->engine();
  const Input& in = Input::of(engine);
  if (in.touchCount() > 0 || std::any_of(pointers_.begin(), pointers_.end(), [](const auto& p) { return p.first >= 0; }))
    processTouches();
  else if (in.mousePresent())
    processMouse();
  if (Object* sel = selected_.get())
    executeOn<IUpdateSelectedHandler>(sel, [](IUpdateSelectedHandler& h) { h.onUpdateSelected(); });
  else
    selected_.reset();
}

}  // namespace eng::ui
