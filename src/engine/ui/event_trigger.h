/*
 * Gives one component the whole set of pointer handler interfaces and turns each callback into a
 * lookup in a map from event kind to UiEvent. Listeners enter through add() or through event(),
 * and both create the map entry when it is missing. Each onPointer, drag, drop or scroll override
 * passes its own kind to fire(), which invokes that entry with the same PointerEventData it was
 * handed. Kinds nobody registered for have no entry and are skipped.
 */
#pragma once
// Pointer events of one object handed to listeners by kind (the HUD's touch
// widgets and the look surface wire their press and release this way).
// Listeners can be removed again by the id adding returned.

#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <map>

namespace eng::ui {

enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
  Scroll = 7, BeginDrag = 13, EndDrag = 14,
};

// Since it implements every handler interface here, an object carrying it is a handler for all ten
// kinds, even those without listeners.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
  ENG_TYPE(EventTrigger, Component)
 public:
  static void describe(TypeBuilder<EventTrigger>&) {}
  using Listener = std::function<void(PointerEventData&)>;

  int add(EventTriggerType type, Listener fn) { return entries_[type].addListener(std::move(fn)); }
  // The id must be paired with the kind it was added under, as only that kind's event is searched.
  // An unknown kind is ignored, and the entry stays even when its last listener goes.
  void remove(EventTriggerType type, int id) {
    if (auto it = entries_.find(type); it != entries_.end()) it->second.removeListener(id);
  }
  void clear() { entries_.clear(); }
  // The event of one kind, for stored calls (scene files bind methods to it).
  UiEvent<PointerEventData&>& event(EventTriggerType type) { return entries_[type]; }
  // Looks up without creating an entry, unlike event(), so it works on a const trigger; null means
  // the kind was never asked for.
  const UiEvent<PointerEventData&>* findEvent(EventTriggerType type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : &it->second;
  }
  int count(EventTriggerType type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? 0 : it->second.listenerCount();
  }

  void onPointerEnter(PointerEventData& e) override { fire(EventTriggerType::PointerEnter, e); }
  void onPointerExit(PointerEventData& e) override { fire(EventTriggerType::PointerExit, e); }
  void onPointerDown(PointerEventData& e) override { fire(EventTriggerType::PointerDown, e); }
  void onPointerUp(PointerEventData& e) override { fire(EventTriggerType::PointerUp, e); }
  void onPointerClick(PointerEventData& e) override { fire(EventTriggerType::PointerClick, e); }
  void onBeginDrag(PointerEventData& e) override { fire(EventTriggerType::BeginDrag, e); }
  void onDrag(PointerEventData& e) override { fire(EventTriggerType::Drag, e); }
  void onEndDrag(PointerEventData& e) override { fire(EventTriggerType::EndDrag, e); }
  void onDrop(PointerEventData& e) override { fire(EventTriggerType::Drop, e); }
  void onScroll(PointerEventData& e) override { fire(EventTriggerType::Scroll, e); }

 private:
  // Uses find() rather than operator[] so that firing a kind without listeners does not grow the
  // map.
  void fire(EventTriggerType type, PointerEventData& e) {
    if (auto it = entries_.find(type); it != entries_.end()) it->second.invoke(e);
  }
  std::map<EventTriggerType, UiEvent<PointerEventData&>> entries_;
};

}  // namespace eng::ui
