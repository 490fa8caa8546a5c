#pragma once
// A typed listener list: objects implementing one listener interface add
// themselves when they become active and remove themselves when they stop; the
// owner walks the list to tell each of them. The list never holds the same
// object twice, and keeps the order in which listeners were added.

#include "engine/log.h"

#include <algorithm>
#include <vector>

template <class T>
class EventHandlers {
 public:
  // Appends the listener unless the list already holds it.
  void AddHandler(T* item) {
    if (!item || std::find(handlers.begin(), handlers.end(), item) != handlers.end()) return;
    handlers.push_back(item);
  }
  // Removes the first occurrence; nothing happens when it is absent.
  void RemoveHandler(T* item) {
    auto it = std::find(handlers.begin(), handlers.end(), item);
    if (it != handlers.end()) handlers.erase(it);
  }
  void Clear() { handlers.clear(); }
  int Count() const { return static_cast<int>(handlers.size()); }

  // The listener at a position; null (and an error in the log) outside the list.
  T* Item(int index) const {
    if (!inRange(index)) return nullptr;
    return handlers[static_cast<size_t>(index)];
  }
  T* operator[](int index) const { return Item(index); }
  void SetItem(int index, T* item) {
    if (inRange(index)) handlers[static_cast<size_t>(index)] = item;
  }

  // Calls fn on each listener, by position from 0, reading Count again before
  // each step: a listener that removes itself makes the one after it miss this
  // notification; one added during the walk receives it at the end.
  template <class Fn>
  void Notify(Fn&& fn) {
    for (size_t i = 0; i < handlers.size(); ++i) {
      T* listener = handlers[i];
      if (listener) fn(*listener);
    }
  }

  std::vector<T*> handlers;

 private:
  bool inRange(int index) const {
    if (index >= 0 && index < Count()) return true;
    eng::logError("EventHandlers: position {} is outside the list of {} listeners", index, Count());
    return false;
  }
};
