#pragma once
// Events of UI controls (a button's click, a slider's value change...).
//
// Two kinds of listener: calls stored with the UI (scene data binds a control
// to a method of a component by name, with one fixed argument or with the
// event's own value), and listeners added by code (removable by the id that
// adding returns). Invoking runs the stored calls first, then the code
// listeners in the order they were added; a listener added while the event
// runs is called from the next invocation on, one removed is not called again.

#include "engine/handle.h"
#include "engine/types.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Object;
class Engine;
}  // namespace eng

namespace eng::ui {

// A method called by name through the type registry.
struct PersistentCall {
  enum class Mode { Void, Argument, Dynamic };
  Handle<Object> target;   // the object whose component is called
  std::string targetPath;  // used when target is unset: found by path when called
  std::string component;   // registry type name (a base class name matches too)
  std::string method;
  Mode mode = Mode::Void;
  Variant argument;        // Mode::Argument: the one fixed argument
  // Mode::Argument with an object as the argument: the object, and the "#id"
  // it was written as (a scene file resolves it). The call is skipped once
  // the object is gone.
  Handle<Object> argumentObject;
  std::string argumentRef;
};

// Calls it: with Mode::Dynamic the event's values are the arguments. False (with
// a logged warning) when the object, the component or the method is missing.
bool invokePersistentCall(Engine& engine, const PersistentCall& call, std::span<const Variant> eventArgs);

// Reads a binding written in scene data:
//   "<object path>:<Component>.<Method>"           the event's value, if any, is passed
//   "<object path>:<Component>.<Method>()"         no argument
//   "<object path>:<Component>.<Method>(\"text\")"  a text ('text' too); also 12, 1.5, true, false
//   "<object path>:<Component>.<Method>(#id)"      an object of a scene file (argumentRef)
// nullopt (with a logged error) for anything else.
std::optional<PersistentCall> parseBinding(std::string_view text);

// An event value as a registry value (2D vectors travel as 3D ones).
template <class V>
Variant eventValue(const V& v) {
  if constexpr (std::is_same_v<V, glm::vec2>) return glm::vec3(v, 0.0f);
  else if constexpr (std::is_constructible_v<Variant, V> || std::is_enum_v<V>) return toVariant(v);
  else return Variant{};  // records (pointer events) are not passed to stored calls
}

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // A copied control (an instantiated template) keeps the stored calls only:
  // code listeners belong to the code that added them.
  UiEvent(const UiEvent& o) : persistent_(o.persistent_) {}
  UiEvent& operator=(const UiEvent& o) {
    persistent_ = o.persistent_;
    return *this;
  }

  int addListener(Listener fn) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void removeListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  // Removes the listeners added by code (stored calls stay).
  void removeAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    listeners_.clear();
  }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void addPersistentCall(PersistentCall c) { persistent_.push_back(std::move(c)); }
  bool addPersistentCall(std::string_view bindingText) {
    auto c = parseBinding(bindingText);
    if (c) persistent_.push_back(std::move(*c));
    return c.has_value();
  }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void clearPersistentCalls() { persistent_.clear(); }

  // Stored calls need the engine to find their objects; without one they are skipped.
  void invoke(Args... args) {
    if (!persistent_.empty()) {
      if (Engine* e = engineForCalls()) {
        const Variant values[] = {eventValue(args)..., Variant{}};
        const auto calls = persistent_;
        for (const PersistentCall& c : calls) invokePersistentCall(*e, c, std::span<const Variant>(values, sizeof...(Args)));
      }
    }
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& l : listeners_) ids.push_back(l.id);
    for (int id : ids) {
      Listener fn;
      for (const auto& l : listeners_)
        if (l.id == id) fn = l.fn;
      if (fn) fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  static Engine* engineForCalls();
  std::vector<Entry> listeners_;
  std::vector<PersistentCall> persistent_;
  int nextId_ = 1;
};

// Registers a method `name` taking one binding text (see parseBinding) that adds
// a stored call to the event; it returns whether the text was a binding.
template <class T, class E>
void bindingMethod(TypeBuilder<T>& b, std::string name, E T::*event) {
  b.method(std::move(name), 1, [event](T& self, std::span<const Variant> a) -> Variant {
    auto text = a.empty() ? std::nullopt : fromVariant<std::string>(a[0]);
    return text && (self.*event).addPersistentCall(*text);
  });
}

Engine* currentEngineForUiCalls();
template <class... Args>
Engine* UiEvent<Args...>::engineForCalls() {
  return currentEngineForUiCalls();
}

}  // namespace eng::ui
