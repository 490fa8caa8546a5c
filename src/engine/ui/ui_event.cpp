// Stored calls: finding the object, the component and the method by name.
#include "engine/ui/ui_event.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"

namespace eng::ui {

// Turns binding text into a stored call, and later runs such a call on a live object. parseBinding
// only splits the text and picks the argument's type, so a wrong object, component or method name
// comes to light when invokePersistentCall looks it up. UiEvent::invoke takes its engine from the
// function below and passes each stored call on with the event's values.
Engine* currentEngineForUiCalls() { return Engine::currentOrNull(); }

bool invokePersistentCall(Engine& engine, const PersistentCall& call, std::span<const Variant> eventArgs) {
  Object* target = call.target.get();
  // A live handle wins over the path. parseBinding fills in only the path, and the object found
  // here is not kept, so such a call searches again each time it runs.
  if (!target && !call.targetPath.empty()) target = engine.find(call.targetPath);
  if (!target) {
    logWarning("UI: the object of the call {}.{} is missing ({})", call.component, call.method,
               call.targetPath.empty() ? "destroyed" : escapeForLog(call.targetPath));
    return false;
  }
  for (const auto& c : target->components()) {
    if (c->isDestroyed()) continue;
    const TypeInfo& type = c->typeInfo();
    if (!call.component.empty()) {
      bool match = false;
      for (const TypeInfo* t = &type; t && !match; t = t->base) match = t->name == call.component;
      if (!match) continue;
    }
    const MethodInfo* m = type.findMethod(call.method);
    // A matching component without the method does not end the search, as a later one may have it.
    // The first component that has it is the only one called.
    if (!m) continue;
    std::vector<Variant> args;
    if (call.mode == PersistentCall::Mode::Argument && !call.argumentRef.empty()) {
      // parseBinding sets argumentRef but not this handle, so a "#id" call returns false here
      // until the handle has been set.
      Object* argument = call.argumentObject.get();
      if (!argument) {
        logWarning("UI: the object {} passed to {}.{} is missing", escapeForLog(call.argumentRef), call.component,
                   call.method);
        return false;
      }
      args.emplace_back(static_cast<Entity*>(argument));
    } else if (call.mode == PersistentCall::Mode::Argument) {
      args.push_back(call.argument);
    }
    else if (call.mode == PersistentCall::Mode::Dynamic) args.assign(eventArgs.begin(), eventArgs.end());
    // Fits the list to the method's arity: with arity 1, an event of two values passes the first,
    // and a call without arguments passes one default Variant.
    if (static_cast<int>(args.size()) > m->arity) args.resize(m->arity);
    while (static_cast<int>(args.size()) < m->arity) args.emplace_back();
    m->invoke(c.get(), args);
    return true;
  }
  logWarning("UI: \"{}\" has no component {} with a method {}", escapeForLog(target->name()),
             call.component.empty() ? "(any)" : call.component, escapeForLog(call.method));
  return false;
}

std::optional<PersistentCall> parseBinding(std::string_view text) {
  auto fail = [&]() -> std::optional<PersistentCall> {
    logError("UI: \"{}\" is not a binding (object path:Component.Method(argument))", escapeForLog(text));
    return std::nullopt;
  };
  text = trim(text);
  // The first colon splits the text, so an object path can't contain one but a quoted argument
  // can, as in Menu:Label.setText("a:b").
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return fail();
  PersistentCall call;
  call.targetPath = std::string(trim(text.substr(0, colon)));
  std::string_view rest = trim(text.substr(colon + 1));
  const size_t paren = rest.find('(');
  std::string_view qualified = trim(rest.substr(0, paren));
  // The last dot splits, so A.B.C gives component A.B and method C. The argument is already cut
  // off, which keeps the dot in (1.5) out of this search.
  const size_t dot = qualified.rfind('.');
  if (dot == std::string_view::npos) {
    call.method = std::string(qualified);
  } else {
    call.component = std::string(trim(qualified.substr(0, dot)));
    call.method = std::string(trim(qualified.substr(dot + 1)));
  }
  if (call.method.empty()) return fail();
  if (paren == std::string_view::npos) {
    call.mode = PersistentCall::Mode::Dynamic;
    return call;
  }
  if (!rest.ends_with(')')) return fail();
  // The count leaves out both parentheses: "Set(12)" has size 7 and paren 3, so 2 characters are
  // taken.
  std::string_view arg = trim(rest.substr(paren + 1, rest.size() - paren - 2));
  if (arg.empty()) {
    call.mode = PersistentCall::Mode::Void;
    return call;
  }
  call.mode = PersistentCall::Mode::Argument;
  // Text in double quotes, or in single quotes (easier inside XML attributes).
  if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') && arg.back() == arg.front()) {
    std::string s;
    for (size_t i = 1; i + 1 < arg.size(); ++i) {
      // A backslash keeps the next character as it is, so \n gives the letter n. One right before
      // the closing quote has nothing to escape and stays in the text.
      if (arg[i] == '\\' && i + 2 < arg.size()) ++i;
      s += arg[i];
    }
    call.argument = s;
  } else if (arg.size() > 1 && arg.front() == '#') {
    call.argumentRef = std::string(arg);
  } else if (arg == "true" || arg == "false") {
    call.argument = arg == "true";
  } else if (int i = 0; arg.find_first_of(".eE") == std::string_view::npos && parseInt(arg, i)) {
    // Whole numbers are tried before floats, so 12 is stored as an int, while 1.5 and 1e3 go on to
    // parseFloat.
    call.argument = i;
  } else if (float f = 0; parseFloat(arg, f)) {
    call.argument = f;
  } else {
    return fail();
  }
  return call;
}

}  // namespace eng::ui
