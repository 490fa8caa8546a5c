// Transform and hierarchy built-ins: placing, turning, scaling and moving
// objects, converting between an object's space and the world, starting the
// movers and rotators that glide an object over several frames, and walking
// and reordering children. A handle without a transform changes nothing.
#include "core/deep_child.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/animator_controller.h"
#include "script/script_mover.h"
#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

using TV = TransformVector;

// The transform of an argument, or null.
eng::Object* transformAt(Args args, int position) {
  // A missing argument and a value without a transform both end as null, so callers have a single
  // pointer to test.
  const ValueRef v = argAt(args, position);
  return v ? objectOf(v->getTransform()) : nullptr;
}

// A vector argument, else (x, y, z) from the numeric readings of the
// argument and the two after it.
glm::vec3 vectorOrNumbers(Args args, int position) {
  // For setPosition(o, 1, 2, 3) the caller passes position 1 and gets (1, 2, 3). When the argument
  // is a vector, the two arguments after it are not looked at.
  const ValueRef v = argAt(args, position);
  if (v && v->isVec3()) return v->vec3;
  return {getFloatSafe(args, position), getFloatSafe(args, position + 1), getFloatSafe(args, position + 2)};
}

// The argument's vector, (0, 0, 0) for anything that is not one.
glm::vec3 rawVector(Args args, int position) {
  // Unlike vectorOrNumbers(), this does not gather loose numbers: for (o, 1, 2, 3) at position 1
  // it gives (0, 0, 0), not (1, 2, 3).
  const ValueRef v = argAt(args, position);
  return (v && v->isVec3()) ? v->vec3 : glm::vec3(0.0f);
}

// Lets built-ins that share a body keep their own severity: a warning when the flag is set, an
// error otherwise.
void report(bool warn, const char* message) {
  if (warn) eng::logWarning("{}", message);
  else eng::logError("{}", message);
}

// Wraps the objects in the order given, repeats included; an empty list becomes an empty array,
// which a script can tell from no value.
ValueRef objects(const std::vector<eng::Object*>& list) {
  std::vector<ValueRef> values;
  values.reserve(list.size());
  for (eng::Object* o : list) values.push_back(wrapObject(o));
  return ScriptValue::makeArray(std::move(values));
}

// --- placing and turning --------------------------------------------------------------

// setPosition and its two kin: a source object gives its own vector of the
// same kind, a vector itself, anything else three numbers.
template <TV Which>
ValueRef placeFrom(const char* prefix, Args args) {
  // The checks run from cheap to specific: the count before any indexing, presence before the
  // handle is looked into. Only the first problem is logged, and nothing is moved after one.
  if (args.size() < 2) {
    eng::logError("{} - requires two arguments - object and position (vec3, 3 floats or source gameobject)", prefix);
    return {};
  }
  if (!args[0]) {
    eng::logError("{} - first argument is NULL", prefix);
    return {};
  }
  if (!args[1]) {
    eng::logError("{} - second argument is NULL", prefix);
    return {};
  }
  if (!hasHandle(args[0])) {
    eng::logError("{} - first argument should be an object", prefix);
    return {};
  }
  glm::vec3 target;
  // The same template argument picks what is read and what is written, so setLocalPosition(a, b)
  // copies b's local position and not its place in the world. A source object without a transform
  // falls through to the numbers.
  if (hasHandle(args[1]) && args[1]->getTransform()) target = args[1]->valueGo->getVector(Which);
  else target = vectorOrNumbers(args, 1);
  // The first argument was only checked for a handle, not for a transform, so this goes through
  // the handle's setVector() and not through an engine object.
  args[0]->valueGo->setVector(Which, target);
  return {};
}

ValueRef Function_setPosition(ScriptThread*, Args args) { return placeFrom<TV::Position>("setPosition", args); }
ValueRef Function_setLocalPosition(ScriptThread*, Args args) {
  return placeFrom<TV::LocalPosition>("Function_setLocalPosition", args);
}
ValueRef Function_setEulerAngles(ScriptThread*, Args args) {
  return placeFrom<TV::EulerAngles>("Function_setEulerAngles", args);
}

// The handle check also proves that args[0] exists, which the direct indexing further down relies
// on.
ValueRef Function_setScale(ScriptThread*, Args args) {
  if (!hasHandle(argAt(args, 0))) {
    eng::logError("setScale - first argument should be an object");
    return {};
  }
  // The exact count decides the form: setScale(o, 2) gives (2, 2, 2), while setScale(o, 1, 2, 3)
  // gives one factor per axis.
  const glm::vec3 scale = args.size() == 2 ? glm::vec3(getFloatSafe(args, 1))
                                           : glm::vec3(getFloatSafe(args, 1), getFloatSafe(args, 2), getFloatSafe(args, 3));
  args[0]->valueGo->setVector(TV::LocalScale, scale);
  return {};
}

// The reset is in local space: the object takes on its parent's place, turn and size, and goes to
// the world origin only when it has no parent.
void setIdentity(eng::Object* object) {
  if (!object) return;
  object->setLocalPosition(glm::vec3(0.0f));
  object->setLocalRotation(eng::identityQuat());
  object->setLocalScale(glm::vec3(1.0f));
}

// Does nothing, silently, when the argument has no transform; setIdentityLocalTransform warns in
// that case.
ValueRef Function_setTransformIdentity(ScriptThread*, Args args) {
  setIdentity(transformAt(args, 0));
  return {};
}

ValueRef Function_setIdentityLocalTransform(ScriptThread*, Args args) {
  // An empty call returns without a message; only an argument that resolves to no scene object is
  // warned about.
  if (args.empty()) return {};
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("setIdentityLocalTransform: NULL object given");
    return {};
  }
  setIdentity(object);
  return {};
}

// Moves by the offset along the object's own axes or along the world's;
// without an offset, translate warns and its two kin report an error.
ValueRef translateBy(Args args, bool ownAxes, bool warn, const char* message) {
  // The count is the only problem that is reported. An object without a transform is passed over
  // in silence below.
  if (args.size() < 2) {
    report(warn, message);
    return {};
  }
  eng::Object* object = transformAt(args, 0);
  if (!object) return {};
  const glm::vec3 offset = vectorOrNumbers(args, 1);
  // Only the rotation is applied to the offset, not the scale, so an own-axes offset keeps its
  // length in world units. With a 90 degree turn about y, (0, 0, 1) moves the object along world
  // x.
  object->setPosition(object->position() + (ownAxes ? object->rotation() * offset : offset));
  return {};
}

// The two flags choose own axes and a warning; translateSelf moves in the same way but reports a
// short call as an error.
ValueRef Function_translate(ScriptThread*, Args args) {
  return translateBy(args, true, true, "Function_translate: requires at least 2 arguments");
}
ValueRef Function_translateSelf(ScriptThread*, Args args) {
  return translateBy(args, true, false, "Function_translateSelf: requires two arguments");
}
ValueRef Function_translateWorld(ScriptThread*, Args args) {
  return translateBy(args, false, false, "Function_translateWorld: requires two arguments");
}

// The scene object of the first argument, or null after "<handler>: No gameobject.".
eng::Object* turnTarget(const char* handler, Args args) {
  // The empty test keeps args[0] from being read on a call without arguments.
  eng::Object* object = args.empty() ? nullptr : sceneObjectOf(args[0]);
  if (!object) eng::logError("{}: No gameobject.", handler);
  return object;
}

// Reads slots 1 to 3 as separate numbers; a vector argument is not unpacked here as it is in
// vectorOrNumbers().
glm::vec3 anglesAt(Args args) { return {getFloatSafe(args, 1), getFloatSafe(args, 2), getFloatSafe(args, 3)}; }

ValueRef Function_rotateSelf(ScriptThread*, Args args) {
  // Multiplying the new turn on the right applies it in the object's own frame; rotateWorld puts
  // it on the left to turn about the world's axes. Swapping the factors would exchange the two
  // built-ins.
  if (eng::Object* o = turnTarget("Function_rotateSelf", args)) o->setRotation(o->rotation() * eng::quatFromEuler(anglesAt(args)));
  return {};
}

ValueRef Function_rotateWorld(ScriptThread*, Args args) {
  if (eng::Object* o = turnTarget("Function_rotateWorld", args)) o->setRotation(eng::quatFromEuler(anglesAt(args)) * o->rotation());
  return {};
}

ValueRef Function_addToEulerAngles(ScriptThread*, Args args) {
  // Adds angle by angle and does not compose rotations: (0, 90, 0) plus (0, 30, 0) sets (0, 120,
  // 0). Once several axes are turned, the outcome can differ from both rotateSelf and rotateWorld.
  if (eng::Object* o = turnTarget("Function_addToEulerAngles", args)) o->setEulerAngles(o->eulerAngles() + anglesAt(args));
  return {};
}

// Takes the object, a target and optionally an up vector. Only a short call is warned about; the
// other unusable calls return silently and leave the rotation alone.
ValueRef Function_lookAt(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_lookAt: requires at least 2 arguments");
    return {};
  }
  eng::Object* object = transformAt(args, 0);
  const ValueRef target = args[1];
  // A fourth argument makes the whole call a no-op, so a target given as three loose numbers is
  // not accepted.
  if (args.size() > 3 || !object || !target) return {};
  glm::vec3 point;
  // A vector is used as a world point and an object gives its world position. The vector test
  // comes first, so the transform is asked for only when the value is not one.
  if (target->isVec3()) point = target->vec3;
  else if (const eng::Object* other = objectOf(target->getTransform())) point = other->position();
  else return {};
  const glm::vec3 up = args.size() == 3 ? rawVector(args, 2) : eng::kUp;
  // The view direction is target minus own position: from (1, 0, 0) to (1, 0, 5) it is (0, 0, 5).
  object->setRotation(eng::lookRotation(point - object->position(), up));
  return {};
}

// --- converting and measuring -------------------------------------------------------

template <glm::vec3 (*Convert)(const eng::Object&, const glm::vec3&)>
ValueRef convert(const char* message, bool warn, Args args) {
  // Shared body of the six space conversions. The conversion is a template argument, so the
  // wrappers differ only in that function, their message and its severity.
  if (args.size() < 2) {
    report(warn, message);
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  if (!object) return {};
  // The input has to be one vector value. Anything else converts (0, 0, 0), which for a point
  // still gives a meaningful result: the object's origin seen from the other space.
  return ScriptValue::makeVector(Convert(*object, rawVector(args, 1)));
}

// These small functions give the engine's members one common signature, because convert() takes a
// plain function pointer as its template argument.
glm::vec3 pointToWorld(const eng::Object& o, const glm::vec3& v) { return o.transformPoint(v); }
glm::vec3 pointToLocal(const eng::Object& o, const glm::vec3& v) { return o.inverseTransformPoint(v); }
glm::vec3 directionToWorld(const eng::Object& o, const glm::vec3& v) { return o.transformDirection(v); }
glm::vec3 directionToLocal(const eng::Object& o, const glm::vec3& v) { return o.inverseTransformDirection(v); }
glm::vec3 vectorToWorld(const eng::Object& o, const glm::vec3& v) { return o.transformVector(v); }
glm::vec3 vectorToLocal(const eng::Object& o, const glm::vec3& v) {
  // This conversion goes through a free function that works on the object's local-to-world matrix,
  // where the five others call a member of the object.
  return eng::inverseTransformVector(o.localToWorld(), v);
}

ValueRef Function_transformPoint(ScriptThread*, Args args) {
  return convert<&pointToWorld>("Function_transformPoint: requires two arguments", false, args);
}
ValueRef Function_inverseTransformPoint(ScriptThread*, Args args) {
  return convert<&pointToLocal>("Function_inverseTransformPoint: requires two arguments", false, args);
}
ValueRef Function_transformDirection(ScriptThread*, Args args) {
  return convert<&directionToWorld>("Function_transformDirection: requires two arguments", false, args);
}
ValueRef Function_inverseTransformDirection(ScriptThread*, Args args) {
  return convert<&directionToLocal>("Function_inverseTransformDirection: requires two arguments", false, args);
}
// The only one of the six that passes true, so a short call is logged as a warning and not as an
// error.
ValueRef Function_transformVector(ScriptThread*, Args args) {
  return convert<&vectorToWorld>("Function_transformVector: requires 2 arguments", true, args);
}
ValueRef Function_inverseTransformVector(ScriptThread*, Args args) {
  return convert<&vectorToLocal>("Function_inverseTransformVector: requires two arguments", false, args);
}

// Gives a world point offset along the object's own axes, without moving the object.
ValueRef Function_getTransformVectorMA(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_getTransformVectorMA: requires 4 argsuments");
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  if (!object) {
    eng::logWarning("Function_getTransformVectorMA: first argument must be NOT-NULL");
    return {};
  }
  // The numbers are distances along forward, up and right, in that order: (o, 2, 1, 0) is two
  // units ahead of the object and one above it. This is not the x, y, z order of a vector.
  return ScriptValue::makeVector(object->position() + getFloatSafe(args, 1) * object->forward() +
                                 getFloatSafe(args, 2) * object->up() + getFloatSafe(args, 3) * object->right());
}

// --- gliding over several frames --------------------------------------------------------

// The object a mover built-in starts, or null after its messages.
eng::Object* moverTarget(const char* handler, Args args) {
  // The count must be exactly three, so an extra argument refuses the call just as a missing one
  // does.
  if (args.size() != 3) {
    eng::logWarning("{}: requires 3 arguments", handler);
    return nullptr;
  }
  eng::Object* object = transformAt(args, 0);
  if (!object) eng::logWarning("{}: first arugment should be objevt, tranfsorm", handler);
  return object;
}

// Reuses the component when the object already has one, so repeated calls steer the same mover and
// do not pile up several on one object.
template <class Component>
Component* ensured(eng::Object& object) {
  Component* c = object.getComponent<Component>();
  return c ? c : object.addComponent<Component>();
}

ValueRef Function_moveTowardsPosition(ScriptThread*, Args args) {
  if (eng::Object* o = moverTarget("Function_moveTowardsPosition", args)) {
    // The call only starts the movement and returns at once. The target is an absolute point, and
    // the third argument is handed on as a number.
    ensured<ScriptMover>(*o)->beginMovementTowards(rawVector(args, 1), getFloatSafe(args, 2));
  }
  return {};
}

ValueRef Function_moveTowardsWorldOffset(ScriptThread*, Args args) {
  if (eng::Object* o = moverTarget("Function_moveTowardsWorldOffset", args)) {
    // The offset is added to the position at the moment of the call and follows the world's axes:
    // from (1, 0, 0) an offset of (0, 2, 0) sets the target (1, 2, 0). The object's rotation plays
    // no part.
    ensured<ScriptMover>(*o)->beginMovementTowards(o->position() + rawVector(args, 1), getFloatSafe(args, 2));
  }
  return {};
}

ValueRef Function_lerpPosRotTowardsTRansform(ScriptThread*, Args args) {
  if (eng::Object* o = moverTarget("Function_lerpPosRotTowardsTRansform", args)) {
    // Passes the target object itself, where the two built-ins above pass a fixed point.
    ensured<ScriptMover>(*o)->beginLerpPosRotTowards(transformAt(args, 1), getFloatSafe(args, 2));
  }
  return {};
}

// Does its own checks and not those of moverTarget(), so an object without a transform is skipped
// without a warning here.
ValueRef Function_rotateTowardsLocalEulerAngles(ScriptThread*, Args args) {
  if (args.size() != 3) {
    eng::logWarning("Function_rotateTowardsLocalEulerAngles: requires 3 arguments");
    return {};
  }
  if (eng::Object* o = transformAt(args, 0)) {
    // The rotation lives in a component of its own, so starting it does not take over the object's
    // ScriptMover.
    ensured<ScriptRotater>(*o)->beginRotationTowards(rawVector(args, 1), getFloatSafe(args, 2));
  }
  return {};
}

// --- hierarchy ------------------------------------------------------------------------

ValueRef Function_getChildCount(ScriptThread*, Args args) {
  const eng::Object* object = transformAt(args, 0);
  if (!object) {
    eng::logWarning("Function_getChildCount: requires NON-null object");
    return {};
  }
  // Counts and indices go to scripts as floats, the number type used throughout these built-ins.
  return ScriptValue::makeFloat(static_cast<float>(object->childCount()));
}

// Each failure has its own warning, checked in an order that lets every step rely on the one
// before: count, object, index present, index in range.
ValueRef Function_getChild(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_getChild: requires NON-null object and indx");
    return {};
  }
  const eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("Function_getChild: requires NON-null object");
    return {};
  }
  if (!args[1]) {
    eng::logWarning("Function_getChild: requires valid index");
    return {};
  }
  const int index = args[1]->getIntValue();
  // Valid indices run from 0 to childCount() - 1, so with three children 3 is refused. A negative
  // index does not count from the end.
  if (index < 0 || index >= object->childCount()) {
    eng::logWarning("Function_getChild: child index out of range");
    return {};
  }
  return wrapObject(object->child(index));
}

ValueRef Function_getChildrenOf(ScriptThread*, Args args) {
  const eng::Object* object = transformAt(args, 0);
  if (!object) {
    eng::logWarning("Function_getChildrenOf: requires NON-null object");
    return {};
  }
  // A leaf gives an empty array, while a missing object gives no value at all.
  return objects(object->children());
}

// getFirstChild and getLastChild: the child at one end; none, silently, for a leaf.
template <bool Last>
ValueRef childAtEnd(const char* handler, Args args) {
  // Exactly one argument is accepted; a call with two is refused with the same message as an empty
  // one.
  if (args.size() != 1) {
    eng::logWarning("{}: NULL args given", handler);
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  if (!object) {
    eng::logWarning("{}: NULL object given", handler);
    return {};
  }
  // Must come before the child is fetched: with no children the last index would work out as -1.
  if (object->childCount() == 0) return {};
  return wrapObject(object->child(Last ? object->childCount() - 1 : 0));
}

ValueRef Function_getFirstChild(ScriptThread*, Args args) { return childAtEnd<false>("Function_getFirstChild", args); }
ValueRef Function_getLastChild(ScriptThread*, Args args) { return childAtEnd<true>("Function_getLastChild", args); }

// A null thread gives an empty text, so the error messages can be built without a running thread.
std::string stackOf(const ScriptThread* thread) { return thread ? thread->getCallStack() : std::string(); }

// The errors carry the script's call stack to show which script made the call. The stack is asked
// for only on the failing paths.
ValueRef Function_findChild(ScriptThread* thread, Args args) {
  if (!hasArg(args, 0)) {
    eng::logError("Function_findChild: requires GO, check {}", stackOf(thread));
    return {};
  }
  if (args.size() < 2) {
    eng::logError("Function_findChild: requires two arguments, check {}", stackOf(thread));
    return {};
  }
  if (!args[1]) {
    eng::logError("Function_findChild: requires name, check {}", stackOf(thread));
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  // An object without a transform counts as a search that found nothing: no value and no message.
  eng::Object* found = object ? object->findChild(args[1]->getStringValue()) : nullptr;
  return found ? wrapObject(found) : nullptr;
}

// The checks of the two deep searches; the object, or null after an error.
eng::Object* deepSearchStart(const char* handler, const char* nameMessage, Args args, bool& stop) {
  // Starts as true so that each early return already reports a refused call. It becomes false only
  // when the arguments passed, and a null result then means that the first one had no transform.
  stop = true;
  if (!hasArg(args, 0)) {
    eng::logError("{}: requires GO", handler);
    return nullptr;
  }
  if (args.size() < 2) {
    eng::logError("{}: requires two arguments", handler);
    return nullptr;
  }
  if (!args[1]) {
    eng::logError("{}: {}", handler, nameMessage);
    return nullptr;
  }
  stop = false;
  return transformAt(args, 0);
}

ValueRef Function_findDeepChild(ScriptThread*, Args args) {
  bool stop = false;
  eng::Object* object = deepSearchStart("Function_findDeepChild", "requires name", args, stop);
  // Does not need the flag: a refused call and an object without a transform both end with no
  // value here.
  if (!object) return {};
  eng::Object* found = TransformDeepChildExtension::FindDeepChild(object, args[1]->getStringValue());
  return found ? wrapObject(found) : nullptr;
}

ValueRef Function_findDeepChildren(ScriptThread*, Args args) {
  bool stop = false;
  eng::Object* object = deepSearchStart("Function_findDeepChildren", "requires  at least one name", args, stop);
  // Here the two cases differ: a refused call gives no value, but a valid call on something
  // without a transform goes on and returns an empty array.
  if (stop) return {};
  std::vector<eng::Object*> found;
  if (object) {
    // Names start at argument 1, and the results are joined in the order of the names. Absent
    // names are skipped. Matches are not merged, so giving one name twice lists its objects twice.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (!args[i]) continue;
      for (eng::Object* o : TransformDeepChildExtension::FindDeepChildren(object, args[i]->getStringValue())) {
        found.push_back(o);
      }
    }
  }
  return objects(found);
}

ValueRef Function_getSibilingIndex(ScriptThread*, Args args) {
  if (args.size() != 1) {
    eng::logError("Function_getSibilingIndex: requires one argument");
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  // A value without a transform gives no value silently; only a wrong argument count is logged.
  return object ? ScriptValue::makeFloat(static_cast<float>(object->siblingIndex())) : nullptr;
}

ValueRef Function_setSibilingIndex(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logError("Function_setSibilingIndex: requires 2 arguments");
    return {};
  }
  if (!args[0]) {
    eng::logError("Function_setSibilingIndex: first argument is NULL");
    return {};
  }
  eng::Object* object = transformAt(args, 0);
  if (!object) {
    eng::logError("Function_setSibilingIndex: first argument should have a transform");
    return {};
  }
  // An absent index leaves the order as it is, without a message. A present one is passed on as an
  // integer, with no range check on this side.
  if (args[1]) object->setSiblingIndex(args[1]->getIntValue());
  return {};
}

// Like setAsLastSibling, it has no messages: a missing argument or transform simply changes
// nothing.
ValueRef Function_setAsFirstSibling(ScriptThread*, Args args) {
  if (eng::Object* object = transformAt(args, 0)) object->setAsFirstSibling();
  return {};
}

ValueRef Function_setAsLastSibling(ScriptThread*, Args args) {
  if (eng::Object* object = transformAt(args, 0)) object->setAsLastSibling();
  return {};
}

ValueRef Function_getAnimatorBone(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) {
    eng::logError("Function_getAnimatorBone: requires GO");
    return {};
  }
  if (args.size() < 2) {
    eng::logError("Function_getAnimatorBone: requires two arguments");
    return {};
  }
  if (!args[1]) {
    eng::logError("Function_getAnimatorBone: requires name");
    return {};
  }
  const eng::Object* object = transformAt(args, 0);
  // The animator is looked for on the object through getComponent(), and an object without a
  // transform counts as having none.
  const eng::Animator* animator = object ? object->getComponent<eng::Animator>() : nullptr;
  const auto bone = eng::humanBoneNames().valueOf(args[1]->getStringValue(), false);
  // A missing animator and an unknown bone name are both silent. The test has to precede the next
  // line, which uses the pointer and reads the bone's number.
  if (!animator || !bone) return {};
  eng::Object* found = animator->boneTransform(static_cast<eng::HumanBone>(*bone));
  // The animator may have no object for a known bone, which also ends as no value.
  return found ? wrapObject(found) : nullptr;
}

// setParent and its kin only check their arguments: re-parenting is the
// parent property's work.
void checkParentArguments(const char* handler, Args args) {
  // The order of this chain matters: the count is settled before args[0] and args[1] are read, and
  // each argument is tested for presence before it is resolved. At most one warning is logged per
  // call.
  if (args.empty()) eng::logWarning("{}: NULL args given", handler);
  else if (args.size() < 2) eng::logWarning("{}: requires 2 arguments", handler);
  else if (!args[0]) eng::logWarning("{}: NULL arg given", handler);
  else if (!sceneObjectOf(args[0])) eng::logWarning("{}: NULL object given", handler);
  else if (!args[1]) eng::logWarning("{}: NULL arg 2 given", handler);
  else if (!sceneObjectOf(args[1])) eng::logWarning("{}: NULL object 2 given", handler);
}

ValueRef Function_setParent(ScriptThread*, Args args) {
  checkParentArguments("Function_setParent", args);
  return {};
}

// As with setParent, only the warnings have an effect; the object's position, rotation and scale
// are left alone too.
ValueRef Function_setParentAndSetIdentityPosRotScale(ScriptThread*, Args args) {
  checkParentArguments("Function_setParentAndSetIdentityPosRotScale", args);
  return {};
}

// The four sub-node readers check their arguments and give no value.
template <const char* const* Handler>
ValueRef subNode(ScriptThread*, Args args) {
  // Only the first argument is resolved; the second merely has to be counted. The else chain keeps
  // args[0] from being read on an empty call.
  if (args.empty()) eng::logWarning("{}:  requires argument", *Handler);
  else if (args.size() < 2) eng::logWarning("{}: requires at least 2 arguments", *Handler);
  else if (!sceneObjectOf(args[0])) eng::logWarning("{} first argument should be go", *Handler);
  return {};
}
// Named constants are needed because a string literal cannot be a template argument; the address
// of one of these can, and subNode reads the handler's name through it.
constexpr const char* kPositionLocal = "Function_getSubNodePositionLocal";
constexpr const char* kPositionWorld = "Function_getSubNodePositionWorld";
constexpr const char* kDirectionLocal = "Function_getSubNodeDirectionLocal";
constexpr const char* kDirectionWorld = "Function_getSubNodeDirectionWorld";

}  // namespace

// A built-in of this group becomes reachable only through its line here, under the handler name
// that the fixed list uses. Names are kept exactly as spelled, such as Sibiling, since lookup is
// by the full text.
void addTransformHandlers(HandlerTable& t) {
  t["Function_setPosition"] = &Function_setPosition;
  t["Function_setLocalPosition"] = &Function_setLocalPosition;
  t["Function_setEulerAngles"] = &Function_setEulerAngles;
  t["Function_setScale"] = &Function_setScale;
  t["Function_setTransformIdentity"] = &Function_setTransformIdentity;
  t["Function_setIdentityLocalTransform"] = &Function_setIdentityLocalTransform;
  t["Function_translate"] = &Function_translate;
  t["Function_translateSelf"] = &Function_translateSelf;
  t["Function_translateWorld"] = &Function_translateWorld;
  t["Function_rotateSelf"] = &Function_rotateSelf;
  t["Function_rotateWorld"] = &Function_rotateWorld;
  t["Function_addToEulerAngles"] = &Function_addToEulerAngles;
  t["Function_lookAt"] = &Function_lookAt;
  t["Function_transformPoint"] = &Function_transformPoint;
  t["Function_inverseTransformPoint"] = &Function_inverseTransformPoint;
  t["Function_transformDirection"] = &Function_transformDirection;
  t["Function_inverseTransformDirection"] = &Function_inverseTransformDirection;
  t["Function_transformVector"] = &Function_transformVector;
  t["Function_inverseTransformVector"] = &Function_inverseTransformVector;
  t["Function_getTransformVectorMA"] = &Function_getTransformVectorMA;
  t["Function_moveTowardsPosition"] = &Function_moveTowardsPosition;
  t["Function_moveTowardsWorldOffset"] = &Function_moveTowardsWorldOffset;
  t["Function_lerpPosRotTowardsTRansform"] = &Function_lerpPosRotTowardsTRansform;
  t["Function_rotateTowardsLocalEulerAngles"] = &Function_rotateTowardsLocalEulerAngles;
  t["Function_getChildCount"] = &Function_getChildCount;
  t["Function_getChild"] = &Function_getChild;
  t["Function_getChildrenOf"] = &Function_getChildrenOf;
  t["Function_getFirstChild"] = &Function_getFirstChild;
  t["Function_getLastChild"] = &Function_getLastChild;
  t["Function_findChild"] = &Function_findChild;
  t["Function_findDeepChild"] = &Function_findDeepChild;
  t["Function_findDeepChildren"] = &Function_findDeepChildren;
  t["Function_getSibilingIndex"] = &Function_getSibilingIndex;
  t["Function_setSibilingIndex"] = &Function_setSibilingIndex;
  t["Function_setAsFirstSibling"] = &Function_setAsFirstSibling;
  t["Function_setAsLastSibling"] = &Function_setAsLastSibling;
  t["Function_getAnimatorBone"] = &Function_getAnimatorBone;
  t["Function_setParent"] = &Function_setParent;
  t["Function_setParentAndSetIdentityPosRotScale"] = &Function_setParentAndSetIdentityPosRotScale;
  // Each instance of subNode already has the signature of a Handler, so it goes into the table
  // without a wrapper; the constant chosen must name the same handler as the key, or its warnings
  // would name another.
  t["Function_getSubNodePositionLocal"] = &subNode<&kPositionLocal>;
  t["Function_getSubNodePositionWorld"] = &subNode<&kPositionWorld>;
  t["Function_getSubNodeDirectionLocal"] = &subNode<&kDirectionLocal>;
  t["Function_getSubNodeDirectionWorld"] = &subNode<&kDirectionWorld>;
}

}  // namespace SVM::FunctionAccessors
