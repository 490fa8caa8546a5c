// The common property table: the 50 names every handle answers before the
// table of its kind is tried (transform values, the first collider's box,
// name, class, parent, layer, tag, children and the contact callbacks).
// A handle without a transform reads vectors as (0, 0, 0) and ignores writes.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "script/script_manager.h"
#include "script_api/handles.h"
#include "script_api/property_tables.h"

#include <array>
#include <optional>

namespace SVM {
namespace {

using namespace PropertyValues;
using Handle = SVMObjectAccessor;
using TV = TransformVector;

// Property names are tied to getter and setter functions in one table, kCommon, which
// commonAccessors hands out through a manager. A getter takes the handle and returns a value or a
// null reference for none; a setter also takes the new value, converts it with the PropertyValues
// readings and returns none. Templates produce the vector, axis and collider box functions, so a
// row picks its behaviour by template arguments. The contact callback setters go through
// completeFunctionPath, which turns a script value into a function path and is also used for
// button clicks.
ValueRef none(Handle&) { return nullptr; }
// Stands in as the setter of names such as "childCount", so a write to them is accepted and
// dropped without a log line.
ValueRef ignore(Handle&, const ValueRef&) { return nullptr; }

// --- transform values --------------------------------------------------------------

template <TV Which>
ValueRef getVector(Handle& h) {
  // Unlike the axis getters, this has no test for a missing transform; the handle's own getVector
  // answers then.
  return of(h.getVector(Which));
}
template <TV Which>
ValueRef setVector(Handle& h, const ValueRef& v) {
  // The value is converted by vector() whatever its type, so a null or unsuitable value is not
  // refused here but written as whatever that reading makes of it.
  h.setVector(Which, vector(v));
  return nullptr;
}
// One component; without a transform none, or 0 where the table says so.
template <TV Which, int Axis, bool ZeroWithout>
ValueRef getAxis(Handle& h) {
  // The flag matters just for a handle without a transform: "eulerAngles.y" then reads 0, while
  // "position.y" reads none. The two Euler vectors are the ones whose rows set it.
  if (!h.transformObject()) return ZeroWithout ? of(0.0f) : nullptr;
  return of(h.getVector(Which)[Axis]);
}
template <TV Which, int Axis>
ValueRef setAxis(Handle& h, const ValueRef& v) {
  // Which and Axis are fixed at compile time by the row, so "localScale.z" reaches
  // setVectorComponent with LocalScale and 2, and the other two components aren't passed.
  h.setVectorComponent(Which, Axis, number(v));
  return nullptr;
}

// A vector and its three components by name ("position", "position.x", ...).
#define VECTOR_ENTRIES(NAME, WHICH, ZERO)                        \
  {NAME, &getVector<WHICH>, &setVector<WHICH>},                  \
  {NAME ".x", &getAxis<WHICH, 0, ZERO>, &setAxis<WHICH, 0>},     \
  {NAME ".y", &getAxis<WHICH, 1, ZERO>, &setAxis<WHICH, 1>},     \
  {NAME ".z", &getAxis<WHICH, 2, ZERO>, &setAxis<WHICH, 2>}

// --- the first collider's world box ---------------------------------------------------

std::optional<eng::Bounds> colliderBox(const Handle& h) {
  // A handle without a transform and an object without a collider both end as nullopt, so the box
  // getters need a single test for either case.
  eng::Object* object = h.transformObject();
  eng::Collider* collider = object ? object->getComponent<eng::Collider>() : nullptr;
  if (!collider) return std::nullopt;
  return collider->bounds();
}
template <bool Max, int Axis>
ValueRef boxAxis(Handle& h) {
  const auto box = colliderBox(h);
  if (!box) return nullptr;
  // Max picks the corner and Axis the component. For a box from (1, 2, 3) to (4, 6, 8), maxY is
  // boxAxis<true, 1> and reads 6, while minZ is boxAxis<false, 2> and reads 3.
  return of((Max ? box->max() : box->min())[Axis]);
}
template <bool Max>
ValueRef boxCorner(Handle& h) {
  const auto box = colliderBox(h);
  if (!box) return nullptr;
  return of(Max ? box->max() : box->min());
}

// --- identity and hierarchy ------------------------------------------------------------

ValueRef getName(Handle& h) { return of(h.getName()); }
ValueRef setName(Handle& h, const ValueRef& v) {
  // The warning doesn't end the call: the name is still written, as the text that text() gives for
  // a null reference.
  if (!v) eng::logWarning("Set_name: given NULL argument");
  h.setName(text(v));
  return nullptr;
}

ValueRef getClassname(Handle& h) {
  // The target is tested before its kind, so a handle that no longer holds anything answers
  // "ErrorClass" even if its kind is one of those below.
  if (!h.holdsTarget()) return of(std::string("ErrorClass"));
  switch (h.kind()) {
    case HandleTargetKind::ScriptObject: return of(std::string("GameObject"));
    case HandleTargetKind::MeshRenderer: return of(std::string("MeshRenderer"));
    case HandleTargetKind::Material: return of(std::string("Material"));
    case HandleTargetKind::RigidBody: return of(std::string("Rigidbody"));
    case HandleTargetKind::Camera: return of(std::string("Camera"));
    case HandleTargetKind::Canvas: return of(std::string("Canvas"));
    case HandleTargetKind::Texture: return of(std::string("Texture2D"));
    case HandleTargetKind::Text: return of(std::string("Text"));
    case HandleTargetKind::Sprite: return of(std::string("Sprite"));
    case HandleTargetKind::Array: return of(std::string("Array"));
    case HandleTargetKind::Shader: return of(std::string("Shader"));
    // These kinds share the answer of an empty handle, so a script can't tell the two apart by
    // class name. A new kind also lands here until it gets a case of its own.
    default: return of(std::string("ErrorClass"));  // image, button, contact, collider
  }
}
ValueRef setClassname(Handle&, const ValueRef&) {
  eng::logWarning("You can't set classname");
  return nullptr;
}

ValueRef getParent(Handle& h) { return wrapTransform(h.getParentTransform()); }
ValueRef setParent(Handle& h, const ValueRef& v) {
  // Makes sure v and its handle are there before valueGo is followed below. It also means that
  // writing null doesn't detach an object: the parent stays and a warning is logged.
  if (!hasHandle(v)) {
    // v itself may be null here, so the type name falls back to that of Null instead of reading
    // v->type.
    eng::logWarning("parent can't be set to {} because it is not an object (or is null)",
                    valueTypeName(v ? v->type : ValueType::Null));
    return nullptr;
  }
  h.setParent(v->valueGo->transformObject());
  return nullptr;
}

// Layers are whole numbers but go to the script as float, as the child count does.
ValueRef getLayer(Handle& h) { return of(static_cast<float>(h.getLayer())); }
ValueRef setLayer(Handle& h, const ValueRef& v) {
  // A string is looked up as a layer name, never read as a number: "5" means a layer called 5,
  // while the number 5 means layer 5. Values of other types go through integer().
  const int layer = (v && v->type == ValueType::String) ? eng::Layers::fromName(v->valueString) : integer(v);
  // The valid range is 0 to kCount - 1; a number outside it leaves the layer as it was, with no
  // log line.
  if (layer >= 0 && layer < eng::Layers::kCount) h.setLayer(layer);
  return nullptr;
}

ValueRef getTag(Handle& h) { return of(h.getTag()); }
ValueRef setTag(Handle& h, const ValueRef& v) {
  const std::string tag = text(v);
  // The tag must be defined beforehand; an undefined one is logged as an error and the object
  // keeps its old tag.
  if (!eng::Tags::isDefined(tag)) {
    eng::logError("Tag: {} is not defined.", tag);
    return nullptr;
  }
  h.setTag(tag);
  return nullptr;
}

ValueRef getChildCount(Handle& h) { return of(static_cast<float>(h.getChildCount())); }

ValueRef getFirstChild(Handle& h) { return wrapTransform(h.getFirstChild()); }
ValueRef setFirstChild(Handle& h, const ValueRef& v) {
  eng::Object* self = h.transformObject();
  // hasHandle comes first because a null value has no valueGo to follow. A missing object on
  // either side makes the write do nothing.
  eng::Object* child = hasHandle(v) ? v->valueGo->transformObject() : nullptr;
  if (!self || !child) return nullptr;
  // The parent is set before the sibling order, since the order counts among the children of the
  // current parent; the other way round the child would be moved to the front under its old
  // parent.
  child->setParent(self, true);
  child->setAsFirstSibling();
  return nullptr;
}

// --- contact callbacks ----------------------------------------------------------------

SVMObject* scriptObjectOf(Handle& h) {
  eng::Object* object = h.transformObject();
  return object ? ScriptManager::getSVMObject(object) : nullptr;
}

// The setter and the property name are template arguments, so one body serves the four callbacks.
// The name comes as a pointer to a constant because a string literal can't be a template argument.
template <void (SVMObject::*Set)(std::string), const char* const* Name>
ValueRef setContactCallback(Handle& h, const ValueRef& v) {
  // The path is worked out before the script object is looked up, so a value that gives no path
  // leaves the old callback in place.
  const std::optional<std::string> path = completeFunctionPath(v, *Name);
  if (!path) return nullptr;
  if (SVMObject* svm = scriptObjectOf(h)) (svm->*Set)(*path);
  return nullptr;
}
// These stay named constants at namespace scope because the rows below pass their addresses as
// template arguments, which needs static storage.
constexpr const char* kCollisionEnter = "onCollisionEnter";
constexpr const char* kCollisionExit = "onCollisionExit";
constexpr const char* kTriggerEnter = "onTriggerEnter";
constexpr const char* kTriggerExit = "onTriggerExit";

// --- placeholders -----------------------------------------------------------------------

ValueRef getTarget(Handle&) { return ScriptValue::makeNull(); }
// Both the new value and the looked-up object are discarded, so a write has no effect on what
// "target" reads.
ValueRef setTarget(Handle& h, const ValueRef&) {
  (void)h.transformObject();
  return nullptr;
}

// VECTOR_ENTRIES makes four rows from one line, so six lines give 24 of the 50 names. "position"
// and "origin" share the same functions and are two names for one value. Rows with a single
// function, such as "minX" and "godPath", have no setter.
const ClassAccessor<Handle> kCommon[] = {
    VECTOR_ENTRIES("position", TV::Position, false),
    VECTOR_ENTRIES("origin", TV::Position, false),
    VECTOR_ENTRIES("localPosition", TV::LocalPosition, false),
    VECTOR_ENTRIES("eulerAngles", TV::EulerAngles, true),
    VECTOR_ENTRIES("localEulerAngles", TV::LocalEulerAngles, true),
    VECTOR_ENTRIES("localScale", TV::LocalScale, false),
    {"forward", [](Handle& h) { return of(h.getForward()); },
     [](Handle& h, const ValueRef& v) -> ValueRef {
       h.setForward(vector(v));
       return nullptr;
     }},
    {"right", [](Handle& h) { return of(h.getRight()); },
     [](Handle& h, const ValueRef& v) -> ValueRef {
       h.setRight(vector(v));
       return nullptr;
     }},
    {"up", [](Handle& h) { return of(h.getUp()); },
     [](Handle& h, const ValueRef& v) -> ValueRef {
       h.setUp(vector(v));
       return nullptr;
     }},
    {"minX", &boxAxis<false, 0>},
    {"minY", &boxAxis<false, 1>},
    {"minZ", &boxAxis<false, 2>},
    {"maxX", &boxAxis<true, 0>},
    {"maxY", &boxAxis<true, 1>},
    {"maxZ", &boxAxis<true, 2>},
    {"max", &boxCorner<true>},
    {"min", &boxCorner<false>},
    {"godPath", &none},
    {"name", &getName, &setName},
    {"classname", &getClassname, &setClassname},
    {"parent", &getParent, &setParent},
    {"layer", &getLayer, &setLayer},
    {"tag", &getTag, &setTag},
    {"childCount", &getChildCount, &ignore},
    {"firstChild", &getFirstChild, &setFirstChild},
    {"onCollisionEnter", &none, &setContactCallback<&SVMObject::setOnCollisionEnter, &kCollisionEnter>},
    {"onCollisionExit", &none, &setContactCallback<&SVMObject::setOnCollisionExit, &kCollisionExit>},
    {"onTriggerEnter", &none, &setContactCallback<&SVMObject::setOnTriggerEnter, &kTriggerEnter>},
    {"onTriggerExit", &none, &setContactCallback<&SVMObject::setOnTriggerExit, &kTriggerExit>},
    {"target", &getTarget, &setTarget},
    {"leader", &none, &ignore},
    {"bulletHitRagdollChancePercent", &none, &ignore},
};

#undef VECTOR_ENTRIES

}  // namespace

// Returns nullopt just for a null value; other values give a path, so callers can treat nullopt as
// "keep the old handler". The property name is used for the log lines alone.
std::optional<std::string> completeFunctionPath(const ValueRef& v, std::string_view property) {
  if (!v) {
    eng::logError("{}: no value was given for the function to run; the handler is not changed", property);
    return std::nullopt;
  }
  const std::string name = PropertyValues::text(v);
  // A name with "::" already names its file and is returned unchanged, with or without a running
  // thread. A bare name goes on to be completed.
  if (name.find("::") != std::string::npos) return name;
  ScriptManager* manager = ScriptManager::existing();
  // Both the manager and its current thread may be missing, for instance when a property is
  // written from outside a script.
  const ScriptThread* thread = manager ? manager->currentThread : nullptr;
  if (!thread) {
    // Outside a thread there is no file to complete a bare name with.
    eng::logWarning("{}: no script is running to complete the function name {}; it is kept as it is", property,
                    name);
    return name;
  }
  // The running thread supplies what a bare name lacks, so the same name written from two scripts
  // can give two different paths.
  return v->getFullFunctionName(thread);
}

// managerOf takes the table as a template argument, so the array can stay private to this file
// while the manager is handed out.
const ClassAccessorManager<SVMObjectAccessor>& commonAccessors() { return managerOf<kCommon>(); }

}  // namespace SVM
