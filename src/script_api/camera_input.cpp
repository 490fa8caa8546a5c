// Camera, screen and input built-ins: keys held and awaited by key-code
// name, the screen size and pointer in pixels from the bottom left, the
// main camera, and the cinematics a map stages with a camera of its own.
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "script/cinematic_manager.h"
#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace SVM::FunctionAccessors {
namespace {

using K = HandleTargetKind;

eng::Input* input() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? &eng::Input::of(*engine) : nullptr;
}

// The key the argument names, ignoring case; none for a missing or empty
// name, and a warning, once per name, for a name that is no key.
// Scripts ask for the same key frame after frame: the last name read is
// remembered with its key, so the name table is searched once per change.
std::optional<eng::KeyCode> keyAt(Args args, std::string_view handler) {
  const ValueRef value = argAt(args, 0);
  const std::string name = value ? (value->type == ValueType::String ? value->valueString : value->getStringValue()) : "";
  if (name.empty()) return std::nullopt;
  static std::string lastName;
  static std::optional<eng::KeyCode> lastKey;
  if (name != lastName) {
    lastKey = eng::parseKeyCode(name);
    lastName = name;
  }
  // A script asks every frame: one line says it, not one a frame. The names
  // told are kept up to a bound, so a script making names keeps no memory.
  static std::unordered_set<std::string> told;
  constexpr size_t kMaxTold = 256;
  if (!lastKey && told.size() < kMaxTold && told.insert(name).second)
    eng::logWarning("{}: unknown key {}", handler, name);
  return lastKey;
}

ValueRef Function_getKeyHold(ScriptThread*, Args args) {
  const auto key = keyAt(args, "Function_getKeyHold");
  eng::Input* in = input();
  return ScriptValue::makeBool(key && in && in->key(*key));
}

ValueRef Function_waitForKeyDownEvent(ScriptThread* thread, Args args) {
  const auto key = keyAt(args, "Function_waitForKeyDownEvent");
  if (key && *key != eng::KeyCode{} && thread) thread->waitForKeyDown(static_cast<int>(*key));
  return ScriptValue::makeNull();
}

template <bool Width>
ValueRef screenSize(ScriptThread*, Args) {
  eng::Input* in = input();
  if (!in) return ScriptValue::makeFloat(0.0f);
  return ScriptValue::makeFloat(static_cast<float>(Width ? in->screenWidth() : in->screenHeight()));
}

eng::Vec2 pointer() {
  eng::Input* in = input();
  return in ? in->mousePosition() : eng::Vec2(0.0f);
}

ValueRef Function_getMouseX(ScriptThread*, Args) { return ScriptValue::makeFloat(pointer().x); }
ValueRef Function_getMouseY(ScriptThread*, Args) { return ScriptValue::makeFloat(pointer().y); }
ValueRef Function_getMousePosition(ScriptThread*, Args) {
  const eng::Vec2 p = pointer();
  return ScriptValue::makeVector({p.x, p.y, 0.0f});
}

ValueRef Function_getMainCamera(ScriptThread*, Args) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  return wrapComponent(K::Camera, engine ? eng::Camera::main(*engine) : nullptr);
}

// The manager, made on first use; none without an engine.
CinematicManager* cinematics() {
  CinematicManager::ensureAllocated();
  return CinematicManager::Singleton();
}

ValueRef Function_activateCinematicCamera(ScriptThread*, Args args) {
  eng::Object* object = sceneObjectOf(argAt(args, 0));
  if (!object) {
    eng::logWarning("Function_activateCinematicCamera: NULL object given");
    return {};
  }
  if (auto* manager = cinematics()) manager->activateCamera(object);
  return {};
}

ValueRef Function_setCinematicText(ScriptThread*, Args args) {
  if (auto* manager = cinematics()) manager->setCinematicText(getStringValueSafe(args, 0, ""));
  return {};
}

ValueRef Function_setCinematicSkipButtonDelay(ScriptThread*, Args args) {
  if (auto* manager = cinematics()) manager->setCinematicSkipButtonDelay(getFloatSafe(args, 0));
  return {};
}

ValueRef Function_disableCinematic(ScriptThread*, Args) {
  if (auto* manager = cinematics()) manager->disableCinematic();
  return {};
}

}  // namespace

void addCameraInputHandlers(HandlerTable& t) {
  t["Function_getKeyHold"] = &Function_getKeyHold;
  t["Function_waitForKeyDownEvent"] = &Function_waitForKeyDownEvent;
  t["Function_getScreenWidth"] = &screenSize<true>;
  t["Function_getScreenHeight"] = &screenSize<false>;
  t["Function_getMouseX"] = &Function_getMouseX;
  t["Function_getMouseY"] = &Function_getMouseY;
  t["Function_getMousePosition"] = &Function_getMousePosition;
  t["Function_getMainCamera"] = &Function_getMainCamera;
  t["Function_activateCinematicCamera"] = &Function_activateCinematicCamera;
  t["Function_setCinematicText"] = &Function_setCinematicText;
  t["Function_setCinematicSkipButtonDelay"] = &Function_setCinematicSkipButtonDelay;
  t["Function_disableCinematic"] = &Function_disableCinematic;
}

}  // namespace SVM::FunctionAccessors
