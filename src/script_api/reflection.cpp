// Reflection, property and message built-ins: fields and methods of the
// game's classes by name, handle properties by a name held in a variable,
// and named messages to an object's components. Scripts reach only the
// members a class lists as script-visible in the type registry (with their
// public or non-public mark), never the rest of the game's internals.
#include "engine/log.h"
#include "engine/scene_data/renderer.h"
#include "engine/physics/collider.h"
#include "engine/text.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "script/script_text.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"
#include "script_api/type_helper.h"

#include <exception>
#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

// The first component of that class on the object, or null.
eng::Component* firstOfClass(const eng::Object* object, const eng::TypeInfo& type) {
  // Accepting null lets callers pass the result of sceneObjectOf straight in; a value that names
  // no object then simply has no component.
  if (!object) return nullptr;
  for (const auto& c : object->components())
    if (!c->isDestroyed() && c->typeInfo().isA(type)) return c.get();
  return nullptr;
}

// --- fields -----------------------------------------------------------------------------

struct FieldTarget {
  const eng::TypeInfo* type = nullptr;
  eng::Component* component = nullptr;
  std::string className, fieldName;
};

// Steps shared by the two field built-ins: the object, the class, its
// component on the object. False after the step's message.
bool findFieldTarget(const char* handler, Args args, FieldTarget& out) {
  // The argument count is tested before args[0] is read, so a call without arguments gets the same
  // warning as one whose first argument names no object.
  const eng::Object* object = args.empty() ? nullptr : sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("{}: requires non-NULL gameobjexct", handler);
    return false;
  }
  // Missing names become empty text and go through the same lookups as given ones. The field name
  // is stored but not checked here; the callers look it up, since reading and writing accept
  // different fields.
  out.className = getStringValueSafe(args, 1, "");
  out.fieldName = getStringValueSafe(args, 2, "");
  out.type = GetTypeHelper::GetType(out.className);
  if (!out.type) {
    eng::logError("Type {} is not known.", out.className);
    return false;
  }
  out.component = firstOfClass(object, *out.type);
  if (!out.component) {
    eng::logError("GameObject has no compoent of class {}.", out.className);
    return false;
  }
  return true;
}

// Also used for a field that exists but has the wrong access, so a script can't tell a hidden
// field from a missing one.
void noSuchField(const FieldTarget& t) { eng::logError("Type {} dont have field {}.", t.className, t.fieldName); }

// A component as text: its object's name and its class.
std::string describe(const eng::Component& c) {
  return (c.object() ? c.object()->name() : std::string()) + " (" + c.typeInfo().name + ")";
}

// Picks the script form by the alternative the variant holds. Floats and vectors keep their own
// kind, while bool, int, double and quaternion values become text: true gives "True" and a plain
// int 7 gives "7", not a number. An empty variant gives null.
ValueRef fieldValue(const eng::ScriptFieldInfo& field, const eng::Variant& v) {
  struct Reader {
    const eng::ScriptFieldInfo& field;
    ValueRef operator()(std::monostate) const { return nullptr; }
    ValueRef operator()(bool b) const { return ScriptValue::makeString(b ? "True" : "False"); }
    ValueRef operator()(int i) const {
      // The enum name replaces the number, so a script compares such a field with the name's text.
      if (field.enumNames) return ScriptValue::makeString(std::string(field.enumNames->nameOf(i)));
      return ScriptValue::makeString(std::to_string(i));
    }
    ValueRef operator()(float f) const { return ScriptValue::makeFloat(f); }
    ValueRef operator()(double d) const { return ScriptValue::makeString(eng::formatGeneral(d, 15)); }
    ValueRef operator()(const std::string& s) const { return ScriptValue::makeString(s); }
    ValueRef operator()(const glm::vec3& v) const { return ScriptValue::makeVector(v); }
    ValueRef operator()(const glm::quat& q) const {
      return ScriptValue::makeString("(" + formatNumber(q.x) + ", " + formatNumber(q.y) + ", " + formatNumber(q.z) +
                                     ", " + formatNumber(q.w) + ")");
    }
    // The casts run from particular to general. The plain Component test has to stay last, because
    // a renderer or collider that passes it would come out as descriptive text instead of a
    // handle.
    ValueRef operator()(eng::Entity* e) const {
      if (!e) return nullptr;
      if (auto* object = dynamic_cast<eng::Object*>(e)) return wrapObject(object);
      if (auto* renderer = dynamic_cast<eng::MeshRenderer*>(e)) return wrapComponent(HandleTargetKind::MeshRenderer, renderer);
      if (auto* collider = dynamic_cast<eng::Collider*>(e)) return wrapComponent(HandleTargetKind::Collider, collider);
      if (auto* component = dynamic_cast<eng::Component*>(e)) return ScriptValue::makeString(describe(*component));
      return nullptr;
    }
  };
  return std::visit(Reader{field}, v);
}

ValueRef Function_getFieldValue(ScriptThread*, Args args) {
  FieldTarget t;
  if (!findFieldTarget("Function_getFieldValue", args, t)) return {};
  const eng::ScriptFieldInfo* field = t.type->findScriptField(t.fieldName);
  // Reading asks for public access and writing for non-public, so no single field passes both
  // built-ins.
  if (!field || field->access != eng::ScriptAccess::Public) {
    noSuchField(t);
    return {};
  }
  return fieldValue(*field, field->get(t.component));
}

// The new value for a field, converted by the class of its current value;
// false when the call ends without a change.
bool newFieldValue(const eng::ScriptFieldInfo& field, const eng::Variant& current, const ValueRef& value,
                   const FieldTarget& t, eng::Variant& out) {
  // The kind comes from what the field holds now, and for numbers the declared type name has to
  // agree as well. An int with enum names therefore skips the int branch and ends in the
  // unsupported warning, as do bool, double and quaternion fields.
  if (std::holds_alternative<float>(current) && field.typeName == "Single") {
    out = value ? value->getFloatValue() : 0.0f;
  } else if (std::holds_alternative<int>(current) && field.typeName == "Int32" && !field.enumNames) {
    out = value ? value->getIntValue() : 0;
  } else if (std::holds_alternative<std::string>(current)) {
    out = value ? value->getStringValue() : std::string();
  } else if (std::holds_alternative<glm::vec3>(current)) {
    // A value that isn't a vector doesn't leave the field alone: it writes the zero vector.
    out = (value && value->isVec3()) ? value->vec3 : glm::vec3(0.0f);
  } else if (const auto* entity = std::get_if<eng::Entity*>(&current)) {
    // A field that holds nothing cannot be set from scripts.
    if (!*entity) return false;
    eng::Entity* converted = nullptr;
    // The object held now decides which kind of value is accepted. Image and MeshRenderer are
    // tried before the general Component case, so they are read from their own handle kinds and
    // not searched for on a scene object.
    if (dynamic_cast<eng::Object*>(*entity)) {
      converted = sceneObjectOf(value);
    } else if (dynamic_cast<eng::ui::Image*>(*entity)) {
      converted = componentOf<eng::ui::Image>(value, HandleTargetKind::Image);
    } else if (dynamic_cast<eng::MeshRenderer*>(*entity)) {
      converted = componentOf<eng::MeshRenderer>(value, HandleTargetKind::MeshRenderer);
    } else if (auto* component = dynamic_cast<eng::Component*>(*entity)) {
      // The search uses the class of the component held now, not the field's declared type. A
      // field declared for a base class but holding a derived component takes a replacement that
      // passes isA for the derived class.
      converted = firstOfClass(sceneObjectOf(value), component->typeInfo());
    }
    // A value that resolves to nothing leaves the reference as it is, so a script can't clear one
    // by assigning null.
    if (!converted) return false;
    out = converted;
  } else if (std::holds_alternative<std::monostate>(current)) {
    return false;
  } else {
    eng::logWarning("Unsupported field type: {} in {} at {}", field.typeName, t.className, t.fieldName);
    return false;
  }
  return true;
}

ValueRef Function_setFieldValue(ScriptThread*, Args args) {
  FieldTarget t;
  if (!findFieldTarget("Function_setFieldValue", args, t)) return {};
  // Only non-public instance fields are written: a public one is read-only to scripts.
  const eng::ScriptFieldInfo* field = t.type->findScriptField(t.fieldName);
  if (!field || field->access != eng::ScriptAccess::NonPublic || field->isStatic) {
    noSuchField(t);
    return {};
  }
  eng::Variant converted;
  // The current value is read first because it selects the conversion. An absent value still
  // counts as a change for number, text and vector fields, which become 0, empty text or the zero
  // vector; the set is skipped when the conversion returns false.
  if (newFieldValue(*field, field->get(t.component), argAt(args, 3), t, converted)) {
    field->set(t.component, converted);
  }
  return {};
}

// --- methods ----------------------------------------------------------------------------

// A script argument for a parameter of that kind.
eng::Variant parameterValue(eng::FieldKind kind, const ValueRef& value) {
  // Kinds without a case of their own, String among them, take the argument as text. An absent
  // value gives 0 for the numbers.
  switch (kind) {
    case eng::FieldKind::Int: return value ? value->getIntValue() : 0;
    case eng::FieldKind::Float: return value ? value->getFloatValue() : 0.0f;
    case eng::FieldKind::Entity: return static_cast<eng::Entity*>(sceneObjectOf(value));
    default: return getStringValueSafe(value);
  }
}

ValueRef Function_callStrings(ScriptThread*, Args args) {
  if (args.size() < 3) {
    eng::logWarning("Function_callStrings: requires at least 3 argument");
    return {};
  }
  if (!args[0]) {
    eng::logWarning("Function_callStrings: first argument is NULL");
    return {};
  }
  if (!args[1]) {
    eng::logWarning("Function_callStrings: second argument is NULL");
    return {};
  }
  // The class and method names are read differently: args[1] was checked above, while args[2] may
  // still be null and goes through the safe reader.
  const std::string className = args[1]->getStringValue();
  const std::string methodName = getStringValueSafe(args, 2, "");
  const eng::TypeInfo* type = GetTypeHelper::GetType(className);
  if (!type) {
    eng::logWarning("There is no type called {}", className);
    return {};
  }
  const eng::ScriptMethodInfo* method = type->findScriptMethod(methodName);
  if (!method || method->access != eng::ScriptAccess::Public) {
    eng::logWarning("There is no method called {}", methodName);
    return {};
  }
  // Without a component of the class only a static method can run.
  eng::Component* component = firstOfClass(sceneObjectOf(args[0]), *type);
  // Script arguments from index 3 on are matched to parameters by position. With parameters {Int,
  // Float} and six arguments, index 3 is converted as Int, index 4 as Float and index 5, which has
  // no parameter, as text. Too few or too many are passed on as they are. A method without
  // parameters gets an empty list and the extra arguments are dropped.
  std::vector<eng::Variant> values;
  if (!method->params.empty()) {
    for (std::size_t i = 3; i < args.size(); ++i) {
      const std::size_t p = i - 3;
      values.push_back(parameterValue(p < method->params.size() ? method->params[p] : eng::FieldKind::String, args[i]));
    }
  }
  std::string failure;
  // Both ways of failing, a false return with its text and a thrown exception, end in the same
  // error line, so an exception from the method doesn't pass into the script thread.
  try {
    // Success also returns an empty result: what the method itself returned isn't handed to the
    // script.
    if (method->call(component, values, failure)) return {};
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "an unknown failure";
  }
  eng::logError("Function_callStrings has failed with {}", failure);
  return {};
}

// --- handle properties ----------------------------------------------------------------------

ValueRef Function_getObjectProperty(ScriptThread*, Args args) {
  // Ends silently with null when the handle or the name is missing, unlike the write below, which
  // warns in each case.
  if (!hasHandle(argAt(args, 0)) || !hasArg(args, 1)) return {};
  return args[0]->valueGo->getPropertyValue(args[1]->getStringValue());
}

ValueRef Function_setObjectProperty(ScriptThread*, Args args) {
  if (args.size() < 3) {
    eng::logWarning("Function_setObjectProperty: requires 3 arguments!");
    return {};
  }
  if (!args[1]) {
    eng::logWarning("Function_setObjectProperty: NULL varName given!");
    return {};
  }
  if (!hasHandle(args[0])) {
    eng::logWarning("Function_setObjectProperty: NULL object given!");
    return {};
  }
  // The value isn't checked, so a null args[2] reaches the property setter, which decides what an
  // absent value means. The setter's result becomes the result of the call.
  return args[0]->valueGo->setPropertyValue(args[1]->getStringValue(), args[2]);
}

// --- messages -----------------------------------------------------------------------------------

// Calls the method on every game component of the object that has it
// without parameters; true when one had it.
bool deliver(eng::Object& object, const std::string& method) {
  bool received = false;
  // A component the call adds or removes does not change this round.
  std::vector<eng::Handle<eng::Component>> components;
  // Handles are stored instead of pointers, because a receiver may destroy a component that is
  // still waiting its turn; the loop below resolves each one just before using it.
  for (const auto& c : object.components()) components.emplace_back(c.get());
  for (const auto& handle : components) {
    eng::Component* c = handle.get();
    // Components that aren't of a game class are passed over even if they have a method of that
    // name.
    if (!c || c->isDestroyed() || !c->typeInfo().isGameClass()) continue;
    const eng::ScriptMethodInfo* m = c->typeInfo().findScriptMethod(method);
    if (!m || !m->params.empty()) continue;
    // Set before the call, so a method that fails still counts as a receiver: its failure is
    // logged, but not the "no receiver" error.
    received = true;
    std::string failure;
    if (!m->call(c, {}, failure)) eng::logError("SendMessage {} failed: {}", method, failure);
  }
  return received;
}

template <bool Upwards>
ValueRef sendNamed(const char* handler, Args args) {
  if (args.size() < 2) {
    eng::logError("{}: requires two arguments", handler);
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object || !args[1]) return {};
  const std::string method = args[1]->getStringValue();
  // A parent can go while a receiver runs: the chain is taken first.
  std::vector<eng::Handle<eng::Object>> chain;
  // For an object A under B under C, the upward form collects A, B, C in that order; the plain
  // form collects just A.
  for (eng::Object* o = object; o; o = Upwards ? o->parent() : nullptr) chain.emplace_back(o);
  bool received = false;
  // The call to deliver stands left of the ||, so it runs for each object still alive. With the
  // operands swapped, the first receiver would keep the message from the parents above it.
  for (const auto& h : chain)
    if (eng::Object* o = h.get()) received = deliver(*o, method) || received;
  if (!received) eng::logError("SendMessage {} has no receiver!", method);
  return {};
}

ValueRef Function_sendMessage(ScriptThread*, Args args) { return sendNamed<false>("Function_sendMessage", args); }
ValueRef Function_sendMessageUpwards(ScriptThread*, Args args) {
  return sendNamed<true>("Function_sendMessageUpwards", args);
}

}  // namespace

// These keys are the handler names that registration looks up, so renaming one here without its
// list entry leaves that built-in unregistered.
void addReflectionHandlers(HandlerTable& t) {
  t["Function_getFieldValue"] = &Function_getFieldValue;
  t["Function_setFieldValue"] = &Function_setFieldValue;
  t["Function_callStrings"] = &Function_callStrings;
  t["Function_getObjectProperty"] = &Function_getObjectProperty;
  t["Function_setObjectProperty"] = &Function_setObjectProperty;
  t["Function_sendMessage"] = &Function_sendMessage;
  t["Function_sendMessageUpwards"] = &Function_sendMessageUpwards;
}

}  // namespace SVM::FunctionAccessors
