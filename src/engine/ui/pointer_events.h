#pragma once
// Pointer event records and the handler interfaces that components implement
// to receive them. An event goes to the object under the pointer, or to the
// nearest object above it that has a handler of that kind.

#include "engine/object.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/rect_transform.h"

#include <optional>
#include <vector>

namespace eng::ui {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The mouse's pointer ids; touches use their finger id.
inline constexpr int kMouseLeftId = -1;
inline constexpr int kMouseRightId = -2;
inline constexpr int kMouseMiddleId = -3;

class Graphic;

struct RaycastResult {
  Handle<Object> object;
  Graphic* graphic = nullptr;
  Object* canvasObject = nullptr;
  int sortingOrder = 0;
  int canvasIndex = 0;  // canvases of equal order: the one enabled later is on top
  int depth = 0;  // draw order inside its canvas: higher is drawn later (on top)
  std::optional<ScreenCamera> camera;
  Vec2 screenPosition{0.0f};
  Vec3 worldPosition{0.0f};
  bool isValid() const { return object.alive(); }
};

struct PointerEventData {
  int pointerId = kMouseLeftId;
  PointerButton button = PointerButton::Left;
  Vec2 position{0.0f};       // screen pixels, origin bottom left
  Vec2 delta{0.0f};          // since the last frame
  Vec2 pressPosition{0.0f};
  Vec2 scrollDelta{0.0f};
  int clickCount = 0;
  double clickTime = 0;      // unscaled time of the last press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;

  Handle<Object> pointerEnter;     // the object the pointer is over
  Handle<Object> pointerPress;     // the object that took the press
  Handle<Object> rawPointerPress;  // the object under the pointer at the press
  Handle<Object> lastPress;
  Handle<Object> pointerDrag;      // the object being dragged
  std::vector<Handle<Object>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  // The cameras of the canvases under the pointer now and at the press (none for overlays).
  const ScreenCamera* enterEventCamera() const {
    return pointerCurrentRaycast.camera ? &*pointerCurrentRaycast.camera : nullptr;
  }
  const ScreenCamera* pressEventCamera() const {
    return pointerPressRaycast.camera ? &*pointerPressRaycast.camera : nullptr;
  }
  bool isPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  void use() { used = true; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void onPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void onPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void onPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void onPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void onPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void onInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void onBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void onDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void onEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void onDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void onScroll(PointerEventData&) = 0; };
// The list keys pressed while the mouse is over a handler or its children.
enum class ScrollKey { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
struct IScrollKeyHandler { virtual ~IScrollKeyHandler() = default; virtual void onScrollKey(ScrollKey) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void onSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void onDeselect() = 0; };
// Sent every frame to the selected object (text entry reads typed keys there).
struct IUpdateSelectedHandler { virtual ~IUpdateSelectedHandler() = default; virtual void onUpdateSelected() = 0; };

// The first of obj and its ancestors that has an active, enabled component implementing H.
template <class H>
Object* eventHandlerOf(Object* obj) {
  for (Object* o = obj; o; o = o->parent())
    for (const auto& c : o->components())
      if (!c->isDestroyed() && c->isActiveAndEnabled() && interfaceOf<H>(c.get())) return o;
  return nullptr;
}

// Calls fn on every active, enabled component of obj implementing H; true when there was one.
template <class H, class Fn>
bool executeOn(Object* obj, Fn fn) {
  if (!obj) return false;
  // Copy first: a handler may add or remove components.
  std::vector<Handle<Component>> targets;
  for (const auto& c : obj->components())
    if (!c->isDestroyed() && c->isActiveAndEnabled() && interfaceOf<H>(c.get())) targets.emplace_back(c.get());
  for (const Handle<Component>& h : targets)
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*interfaceOf<H>(c));
  return !targets.empty();
}

// Sends to the first handler object at or above obj; returns it (or null).
template <class H, class Fn>
Object* executeHierarchy(Object* obj, Fn fn) {
  Object* target = eventHandlerOf<H>(obj);
  if (target) executeOn<H>(target, fn);
  return target;
}

}  // namespace eng::ui
