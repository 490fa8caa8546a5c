/*
 * Lets script expressions be parsed and run against plain maps instead of a running game. The
 * scene and property fakes install themselves on construction and clear the hook on destruction,
 * so they must outlive the evaluations that use them. They meet in the script object id, which the
 * scene forms as object id plus 1000 and the property table uses in its key. TestContext::eval
 * evaluates the parsed tree with the context itself as input.
 */
#include "script_test_support.h"

#include "engine/log.h"
#include "script/parse_ast.h"

#include <cmath>

namespace script_test {

using namespace SVM;

FakeScene::FakeScene() { setSceneAccess(this); }
FakeScene::~FakeScene() { setSceneAccess(nullptr); }

std::uint64_t FakeScene::add(const std::string& name, std::uint64_t parent, bool active) {
  // Ids start at 1, which leaves 0 free to mean no parent. Past 1000 objects the two id ranges
  // would meet: object 1001 has the same number as the script object of object 1.
  const std::uint64_t id = next_++;
  objects[id] = Object{name, parent, active, false, glm::vec3(0.0f)};
  return id;
}

void FakeScene::registerScriptObject(std::uint64_t object) {
  objects[object].hasScriptObject = true;
  registered.push_back(object);
}

ObjectId FakeScene::findFirstScriptObject(std::string_view name) {
  // Goes by order of registration, not of id, so the first registered of two equal names wins. An
  // object that got its script object through getSVMObject alone is not in this list.
  for (const std::uint64_t id : registered) {
    if (objects[id].name == name) return scriptObjectOf(id);
  }
  return {};
}

ObjectId FakeScene::findActiveObject(std::string_view name) {
  // The map is ordered by id, so the lowest id wins among equal names. An inactive parent does not
  // hide an object.
  for (const auto& [id, o] : objects) {
    if (o.active && o.name == name) return {id};
  }
  return {};
}

std::vector<ObjectId> FakeScene::rootObjects() {
  std::vector<ObjectId> out;
  for (const auto& [id, o] : objects) {
    if (o.parent == 0) out.push_back({id});
  }
  return out;
}

std::vector<ObjectId> FakeScene::children(ObjectId object) {
  std::vector<ObjectId> out;
  for (const auto& [id, o] : objects) {
    if (o.parent == object.value) out.push_back({id});
  }
  return out;
}

std::string FakeScene::objectName(ObjectId object) {
  const auto it = objects.find(object.value);
  return it == objects.end() ? std::string() : it->second.name;
}

ObjectId FakeScene::getSVMObject(ObjectId object, bool& copied) {
  copied = false;
  // Indexing adds an entry for an unknown id, which then shows up as a nameless, active root
  // object.
  objects[object.value].hasScriptObject = true;
  return scriptObjectOf(object.value);
}

ObjectId FakeScene::objectOf(HandleTargetKind kind, ObjectId target) {
  // Undoes scriptObjectOf: 1001 becomes 1.
  if (kind == HandleTargetKind::ScriptObject) return {target.value - 1000};
  return target;
}

ObjectId FakeScene::componentOf(ObjectId, HandleTargetKind) { return {}; }

glm::vec3 FakeScene::worldPosition(ObjectId object) { return objects[object.value].position; }

ObjectId FakeScene::createObject(std::string_view name) {
  created.emplace_back(name);
  return {add(std::string(name))};
}

FakeProperties::FakeProperties() { setPropertyProvider(this); }
FakeProperties::~FakeProperties() { setPropertyProvider(nullptr); }

ValueRef FakeProperties::getPropertyValue(SVMObjectAccessor& handle, std::string_view name) {
  // Comes before the table lookup, so for an array a stored value named Count is never read.
  if (handle.isArray() && name == "Count") return ScriptValue::makeFloat(static_cast<float>(handle.getArraySize()));
  const auto it = values.find({handle.getSVMObject().value, std::string(name)});
  return it == values.end() ? nullptr : it->second;
}

ValueRef FakeProperties::setPropertyValue(SVMObjectAccessor& handle, std::string_view name, const ValueRef& value) {
  writes.push_back(std::to_string(handle.getSVMObject().value) + ":" + std::string(name));
  values[{handle.getSVMObject().value, std::string(name)}] = value;
  return nullptr;
}

ValueRef TestContext::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                      SVMFunctionCallType& callType) {
  ValueRef result = defaultFunctionCallHandler(name, values, callType);
  if (callType == SVMFunctionCallType::Failed) eng::logError("Function {} not found!", name);
  // Has to follow both lines above: the default handler reports its outcome in callType, and the
  // check must still see Failed when startThread is not registered.
  if (name == "startThread") callType = SVMFunctionCallType::ScriptThread;
  return result;
}

void TestContext::setVariable(std::string_view name, const ValueRef& value) { vars.setVariableInternal(name, value); }

ValueRef TestContext::getVariable(std::string_view name) { return vars.getVariableInternal(name); }

ValueRef TestContext::resolveVariable(const ValueRef& value) {
  // Looks up one level only; a null value comes back as null.
  if (value && value->type == ValueType::Variable) return getVariable(value->valueString);
  return value;
}

void TestContext::setDelayedReturnTarget(const ValueRef& value) {
  delayedTargets.push_back(value ? value->getVariableName() : std::string("<none>"));
}

ValueRef TestContext::eval(std::string_view text) {
  ParseAST parser;
  auto tree = parser.parseAST(text, nullptr);
  return tree ? tree->evaluateAST(*this) : nullptr;
}

float TestContext::number(std::string_view name) {
  const ValueRef v = getVariable(name);
  return v ? v->getFloatValue() : -99999.0f;
}

std::string TestContext::text(std::string_view name) {
  const ValueRef v = getVariable(name);
  return v ? v->getStringValue() : "<none>";
}

TestBuiltins::TestBuiltins() {
  auto& api = FunctionAccessors::api();
  auto unary = [this](float (*f)(float)) {
    // Captures f by value because it is a parameter of unary, gone by the time the lambda runs. A
    // missing or null argument counts as 0.
    return [this, f](ScriptThread*, std::span<const ValueRef> args) -> ValueRef {
      ++calls;
      return ScriptValue::makeFloat(f(args.empty() || !args[0] ? 0.0f : args[0]->getFloatValue()));
    };
  };
  api.registerFunction("sin", unary([](float x) { return std::sin(x); }));
  api.registerFunction("sqrt", unary([](float x) { return std::sqrt(x); }));
  api.registerFunction("asin", unary([](float x) { return std::asin(x); }));
  api.registerFunction("makeArray", [this](ScriptThread*, std::span<const ValueRef> args) {
    ++calls;
    return ScriptValue::makeArray(std::vector<ValueRef>(args.begin(), args.end()));
  });
  api.registerFunction("getArrayElement", [this](ScriptThread*, std::span<const ValueRef> args) -> ValueRef {
    ++calls;
    if (args.size() < 2 || !args[0]) return nullptr;
    return args[0]->getArrayElement(args[1] ? args[1]->getIntValue() : 0);
  });
  api.registerFunction("argCount", [this](ScriptThread*, std::span<const ValueRef> args) {
    ++calls;
    return ScriptValue::makeFloat(static_cast<float>(args.size()));
  });
  api.registerFunction("startThread", [this](ScriptThread*, std::span<const ValueRef>) -> ValueRef {
    ++calls;
    return nullptr;
  });
}

TestBuiltins::~TestBuiltins() {
  auto& api = FunctionAccessors::api();
  // The registered lambdas hold this object's address to count calls, so each name added in the
  // constructor must be listed here, or it could be called after the object is gone.
  for (const char* name : {"sin", "sqrt", "asin", "makeArray", "getArrayElement", "argCount", "startThread"}) {
    api.unregisterFunction(name);
  }
}

}  // namespace script_test
