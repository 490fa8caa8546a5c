/*
 * Adds built-ins to the script fixture that move and turn scene objects, wait for a rotation or a
 * cinematic skip, and report the frame number. The constructor sets the engine's fixed step to the
 * length that frame() steps by, so tests can count physics steps in frames. Names are noted as
 * they are registered, and the destructor unregisters from that list before the base fixture takes
 * down its own built-ins.
 */
#include "scene_fixture.h"

#include "script/builtins.h"
#include "script/script_mover.h"
#include "script/script_value.h"
#include "script/svm_object.h"

namespace script_test {

using namespace SVM;

namespace {

// A missing or null argument gives null, and moveTo and rotateTo then do nothing.
eng::Object* objectArg(std::span<const ValueRef> args, std::size_t i) {
  return i < args.size() && args[i] ? objectOf(args[i]->getSVMObject()) : nullptr;
}

float numberArg(std::span<const ValueRef> args, std::size_t i) {
  return i < args.size() && args[i] ? args[i]->getFloatValue() : 0.0f;
}

glm::vec3 vectorArgs(std::span<const ValueRef> args, std::size_t first) {
  return {numberArg(args, first), numberArg(args, first + 1), numberArg(args, first + 2)};
}

// Reusing the component means a second moveTo on an object redirects the mover it already has
// instead of adding another beside it.
template <class T>
T* ensure(eng::Object* object) {
  T* component = object->getComponent<T>();
  return component ? component : object->addComponent<T>();
}

}  // namespace

SceneScriptTest::SceneScriptTest() {
  engine.setFixedDeltaTime(kDt);
  auto& api = FunctionAccessors::api();
  auto add = [&](const char* name, BuiltinFunction fn) {
    api.registerFunction(name, std::move(fn));
    registered_.emplace_back(name);
  };
  // moveTo(object, x, y, z, speed)
  add("moveTo", [](ScriptThread*, std::span<const ValueRef> args) {
    if (eng::Object* o = objectArg(args, 0)) ensure<ScriptMover>(o)->beginMovementTowards(vectorArgs(args, 1), numberArg(args, 4));
    return ValueRef();
  });
  // rotateTo(object, x, y, z, speed)
  add("rotateTo", [](ScriptThread*, std::span<const ValueRef> args) {
    if (eng::Object* o = objectArg(args, 0)) ensure<ScriptRotater>(o)->beginRotationTowards(vectorArgs(args, 1), numberArg(args, 4));
    return ValueRef();
  });
  add("waitForRotationDone", [](ScriptThread* t, std::span<const ValueRef> args) {
    if (t && !args.empty() && args[0]) t->waitForEvent(EventForThreadToWait::WaitForRotationDone, args[0]->getSVMObject());
    return ValueRef();
  });
  add("waitForCinematicSkip", [](ScriptThread* t, std::span<const ValueRef>) {
    if (t) t->waitForEvent(EventForThreadToWait::WaitForCinematicSkip, {});
    return ValueRef();
  });
  // Script numbers are floats here, so the frame number is exact up to 16777216 (2 to the power of
  // 24), far beyond what a test steps.
  add("frameNo", [this](ScriptThread*, std::span<const ValueRef>) {
    return ScriptValue::makeFloat(static_cast<float>(engine.time().frameCount));
  });
}

SceneScriptTest::~SceneScriptTest() {
  for (const std::string& name : registered_) FunctionAccessors::api().unregisterFunction(name);
}

}  // namespace script_test
