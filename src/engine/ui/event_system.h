#pragma once
// The event system: once per frame (right after input) it turns the mouse and
// touches into pointer events on the UI under them, and keeps the selected
// object. Only an active, enabled EventSystem component processes input; with
// several, the last one enabled does.
//
// The mouse's left, right and middle buttons are pointers -1, -2 and -3; while
// any finger touches the screen, touches are processed instead of the mouse,
// each under its finger id.

#include "engine/ui/pointer_events.h"

#include <map>

namespace eng::ui {

class EventSystem : public Component {
  ENG_TYPE(EventSystem, Component)
 public:
  static void describe(TypeBuilder<EventSystem>& b);

  // Pixels a pressed pointer must move before a drag begins.
  int pixelDragThreshold = 10;
  // Seconds between two presses that count as one double click.
  float multiClickTime = 0.3f;

  // The event system that processes input in this engine, or null.
  static EventSystem* current(Engine& engine);

  Object* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old object and select to the new one.
  void setSelectedGameObject(Object* obj);

  // Everything under the screen point that takes pointer events, topmost first:
  // canvases by sorting order (overlays above camera and world canvases), then
  // later-drawn elements above earlier ones. The content of a scroll view is
  // hit only inside its viewport, where it is drawn.
  std::vector<RaycastResult> raycastAll(Vec2 screenPoint) const;
  // Whether a pointer (mouse by default) is over an element that takes pointer events.
  bool isPointerOverGameObject(int pointerId = kMouseLeftId) const;
  // The record of a pointer that is being tracked, or null.
  const PointerEventData* pointerData(int pointerId) const;

  // One frame of pointer processing; the UI system calls it.
  void process();

  void onEnable() override;
  void onDisable() override;

 private:
  PointerEventData& dataFor(int pointerId, PointerButton button);
  RaycastResult topmost(Vec2 screenPoint) const;
  void processPress(PointerEventData& d, bool pressed, bool released);
  void processMove(PointerEventData& d);
  void processDrag(PointerEventData& d);
  // The list keys (arrows, page up and down, home, end) go to the hovered object's list.
  void processScrollKeys(Object* hovered);
  void enterAndExit(PointerEventData& d, Object* newEnter);
  void processMouse();
  void processTouches();
  void releaseAll();

  std::map<int, PointerEventData> pointers_;
  Handle<Object> selected_;
  bool selecting_ = false;
};

// Raycasting without an event-system object (scripts' "all elements under the pointer").
std::vector<RaycastResult> raycastAllUi(Engine& engine, Vec2 screenPoint);

}  // namespace eng::ui
