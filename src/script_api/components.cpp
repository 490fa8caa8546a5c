// Component, collider and material built-ins: adding, fetching and
// switching components by class name, setting up rigid bodies and
// colliders, and reading, making and assigning materials. Materials handed
// out are shared: a change shows on every renderer that holds them.
#include "bots/character_ai.h"
#include "core/list_helpers.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"
#include "script_api/type_helper.h"

#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

using K = HandleTargetKind;

// --- components ---------------------------------------------------------------------

ValueRef handleValue(const HandleRef& handle) { return handle ? ScriptValue::makeHandle(handle) : nullptr; }

// Three class names have their own paths through the handle and give the script a handle back.
// Other names are looked up as engine types, and that path returns nothing even when the component
// was added, so a script has to fetch it separately.
ValueRef Function_addComponent(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logError("addComponent - first argument should be an object, second type name");
    return {};
  }
  if (!hasHandle(args[0])) {
    eng::logError("addComponent - first argument should be an object");
    return {};
  }
  const SVMObjectAccessor& handle = *args[0]->valueGo;
  const std::string name = getStringValueSafe(args, 1, "");
  if (name == "MeshRenderer") return handleValue(handle.addMeshRenderer());
  if (name == "Rigidbody") return handleValue(handle.addRigidbody());
  if (name == "Button") return handleValue(handle.addButton());
  const eng::TypeInfo* type = GetTypeHelper::GetType(name);
  // The null test comes first because the flags and the create function are read through the same
  // pointer. A known type that is no component, or that has no create function, ends in the same
  // error as an unknown name.
  if (!type || !(type->flags & eng::kTypeComponent) || !type->create) {
    eng::logError("addComponent {} is not known.", name);
    return {};
  }
  // One more of that class, even when the object has one already.
  auto add = [type](eng::Object* object) {
    if (object) object->addComponent(*type);
  };
  // A handle may stand for a whole list of objects. Each element is resolved on its own, and the
  // lambda passes over those without a scene object, so one gap in the list doesn't stop the rest.
  if (handle.isArray()) {
    for (const ValueRef& element : handle.list()) add(sceneObjectOf(element));
  } else {
    add(handle.transformObject());
  }
  return {};
}

// The failures give two different results. Too few arguments or a null first argument return an
// empty reference, while a present argument without a handle, or an unknown class name, returns a
// script value that holds null. Keep the two apart when changing a branch.
ValueRef Function_getComponent(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_getComponent: requires 2 arguments");
    return {};
  }
  if (!args[0]) {
    eng::logError("getComponent - first argument should be an object");
    return {};
  }
  if (!hasHandle(args[0])) {
    eng::logError("getComponent - first argument should be an object");
    return ScriptValue::makeNull();
  }
  const SVMObjectAccessor& handle = *args[0]->valueGo;
  const std::string kind = getStringValueSafe(args, 1, "");
  // The class name picks the kind of handle, and the same kind must go to both the fetch and
  // makeTarget, or the value would be labelled as something it isn't. The names are compared
  // exactly, so "text" is not "Text" and ends in the error below.
  if (kind == "MeshRenderer") return ScriptValue::makeTarget(K::MeshRenderer, handle.getComponent(K::MeshRenderer));
  if (kind == "Text") return ScriptValue::makeTarget(K::Text, handle.getComponent(K::Text));
  if (kind == "Image") return ScriptValue::makeTarget(K::Image, handle.getComponent(K::Image));
  if (kind == "Button") return ScriptValue::makeTarget(K::Button, handle.getComponent(K::Button));
  eng::logError("Unknown component class {}", kind);
  return ScriptValue::makeNull();
}

// The handle of a rigid-body built-in's first argument, or null after its error.
const SVMObjectAccessor* bodyTarget(const char* handler, Args args) {
  if (!hasHandle(argAt(args, 0))) {
    eng::logError("{} - first argument should be an object", handler);
    return nullptr;
  }
  // The pointer is borrowed from the argument's value, so it is good only while the arguments are
  // held. Callers use it at once and don't keep it.
  return args[0]->valueGo.get();
}

// Makes the same addRigidbody call as Function_addOrGetRigidbody but drops the handle, so the
// script gets nothing back whether or not the call succeeded.
ValueRef Function_ensureHasRigidBody(ScriptThread*, Args args) {
  if (const SVMObjectAccessor* handle = bodyTarget("Function_ensureHasRigidBody", args)) handle->addRigidbody();
  return {};
}

ValueRef Function_addOrGetRigidbody(ScriptThread*, Args args) {
  const SVMObjectAccessor* handle = bodyTarget("Function_addOrGetRigidbody", args);
  return handle ? handleValue(handle->addRigidbody()) : nullptr;
}

// Needs exactly three arguments: object, class name and flag. All three are tested for null before
// any is read, since the name and the flag are dereferenced further down without another test.
ValueRef Function_setComponentEnabled(ScriptThread*, Args args) {
  if (args.size() != 3) {
    eng::logWarning("Function_setComponentEnabled: requires three arguments");
    return {};
  }
  if (!args[0] || !args[1] || !args[2]) {
    eng::logWarning("Function_setComponentEnabled: requires three non-null arguments");
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("Function_setComponentEnabled: requires GameObject");
    return {};
  }
  const std::string name = args[1]->getStringValue();
  const eng::TypeInfo* type = GetTypeHelper::GetType(name);
  if (!type) {
    eng::logWarning("There is no type called {}", name);
    return {};
  }
  eng::Component* found = nullptr;
  // Takes the first component that is not destroyed and whose type passes isA for the named one,
  // in the order the object holds them. The test for what may be switched comes after the search,
  // so if that first match is refused, later matches are not tried.
  for (const auto& c : object->components()) {
    if (!c->isDestroyed() && c->typeInfo().isA(*type)) {
      found = c.get();
      break;
    }
  }
  // Only the game's own components and renderers are switched this way.
  if (!found || !(found->typeInfo().isGameClass() || dynamic_cast<eng::Renderer*>(found))) {
    eng::logWarning("Component {} + not supported", name);
    return {};
  }
  found->setEnabled(args[2]->isTrue());
  return {};
}

// The order of the tests protects args[1] in the last branch. One argument stops at the first test
// and none at the second, so whatever gets to the brain has at least two. An object without a
// brain is passed over with no warning.
ValueRef Function_playLoopAnim(ScriptThread*, Args args) {
  if (args.size() == 1) {
    eng::logWarning("Function_playLoopAnim: requires two arguments!");
  } else if (args.empty() || !sceneObjectOf(args[0])) {
    eng::logWarning("Function_playLoopAnim: NULL object given!");
  } else if (CharacterAI* ai = brainOf(sceneObjectOf(args[0]))) {
    // Custom animations are the bot brain's; an object without one plays nothing.
    ai->playLoopAnim(getStringValueSafe(args[1]));
  }
  return {};
}

ValueRef Function_setAnimator(ScriptThread*, Args args) {
  if (args.empty()) eng::logWarning("Function_setAnimator: arguments given NULL !");
  else if (args.size() < 2) eng::logWarning("Function_setAnimator: requires two arguments !");
  else if (!args[0]) eng::logWarning("Function_setAnimator: [first argument] requires string, given NULL !");
  else if (!args[1]) eng::logWarning("Function_setAnimator: [second argument] requires gameobject, given NULL !");
  else if (!sceneObjectOf(args[0])) eng::logWarning("Function_setAnimator: given gameobject is null!");
  return {};
}

// --- colliders ------------------------------------------------------------------------

// The object of a collider built-in's first argument, or null after its warning.
eng::Object* colliderOwner(const char* message, Args args) {
  eng::Object* object = args.empty() ? nullptr : sceneObjectOf(args[0]);
  if (!object) eng::logWarning("{}", message);
  return object;
}

// Switches the single collider that getComponent returns. Function_enableColliders and
// Function_disableColliders go through all the colliders on the object instead.
ValueRef Function_setColliderEnabled(ScriptThread*, Args args) {
  if (eng::Object* object = colliderOwner("Function_setColliderEnabled: NULL object given", args)) {
    // A missing or absent flag switches nothing.
    auto* collider = object->getComponent<eng::Collider>();
    if (collider && hasArg(args, 1)) collider->setEnabled(args[1]->isTrue());
  }
  return {};
}

// Stricter than Function_setColliderEnabled: the count must be exactly two and a null flag brings
// a warning. That is why args[1] can be read below without a further test. An object without a
// collider is left alone silently.
ValueRef Function_setColliderTriggerFlag(ScriptThread*, Args args) {
  if (args.size() != 2) {
    eng::logWarning("Function_setColliderTriggerFlag: requires two arguments");
    return {};
  }
  if (!args[0] || !args[1]) {
    eng::logWarning("Function_setColliderTriggerFlag: requires two non-null arguments");
    return {};
  }
  eng::Object* object = colliderOwner("Function_setColliderTriggerFlag: requires GameObject", args);
  if (!object) return {};
  if (auto* collider = object->getComponent<eng::Collider>()) collider->setTrigger(args[1]->isTrue());
  return {};
}

// The state is a template argument, so the two built-ins below share one body and differ only in
// On and in their message. An object without colliders runs the loop zero times and brings no
// warning.
template <bool On>
ValueRef switchColliders(const char* message, Args args) {
  if (eng::Object* object = colliderOwner(message, args)) {
    for (eng::Collider* collider : object->getComponents<eng::Collider>()) collider->setEnabled(On);
  }
  return {};
}

ValueRef Function_disableColliders(ScriptThread*, Args args) {
  return switchColliders<false>("Function_disableColliders: requires NON-null object", args);
}

ValueRef Function_enableColliders(ScriptThread*, Args args) {
  return switchColliders<true>("Function_enableColliders: requires NON-null object", args);
}

// Acts only on an object that has a mesh renderer and no collider yet. A collider that is already
// there, of whatever shape, is kept as it is and not made convex, and calling this again does not
// add a second one.
ValueRef Function_makeSureHasConvexMeshCollider(ScriptThread*, Args args) {
  eng::Object* object = colliderOwner("Function_makeSureHasConvexMeshCollider: NULL object given", args);
  if (!object || object->getComponent<eng::Collider>() || !object->getComponent<eng::MeshRenderer>()) return {};
  const eng::MeshFilter* filter = object->getComponent<eng::MeshFilter>();
  auto* collider = object->addComponent<eng::MeshCollider>();
  // The collision mesh is built from the filter's shared mesh. When there is no filter or it has
  // no mesh, the collider is still added and marked convex, but no mesh is set on it.
  if (filter && filter->sharedMesh()) collider->setMesh(eng::CollisionMesh::fromMesh(*filter->sharedMesh()));
  collider->setConvex(true);
  return {};
}

// --- materials ---------------------------------------------------------------------------

// A renderer's shared material, else a particle renderer's trail material.
std::shared_ptr<eng::Material> materialOf(const eng::Renderer& renderer) {
  if (auto shared = renderer.sharedMaterial()) return shared;
  if (auto* particles = dynamic_cast<const eng::ParticleSystemRenderer*>(&renderer)) return particles->trailMaterial;
  return nullptr;
}

// The object of a material reader's first argument; null after its error, or
// silently for a handle without a scene object.
eng::Object* materialOwner(const char* handler, Args args) {
  if (!hasHandle(argAt(args, 0))) {
    eng::logError("{} - first argument should be an object", handler);
    return nullptr;
  }
  return sceneObjectOf(args[0]);
}

// Looks at one renderer only, the one getComponentInChildren returns. If that one has neither a
// shared nor a trail material the script gets nothing, even if another renderer further down has
// one.
ValueRef Function_getSharedMaterial(ScriptThread*, Args args) {
  const eng::Object* object = materialOwner("Function_getSharedMaterial", args);
  const eng::Renderer* renderer = object ? object->getComponentInChildren<eng::Renderer>() : nullptr;
  auto material = renderer ? materialOf(*renderer) : nullptr;
  return material ? wrapMaterial(std::move(material)) : nullptr;
}

// Unlike materialOf, this takes a particle renderer's shared material and its trail material, not
// one or the other. With two renderers holding M and a particle renderer holding M with trail T,
// the array is M, T. An object without renderers gives an empty array, while a missing object
// gives nothing.
ValueRef Function_getSharedMaterials(ScriptThread*, Args args) {
  const eng::Object* object = materialOwner("Function_getSharedMaterials", args);
  if (!object) return {};
  std::vector<eng::Renderer*> renderers;
  object->getComponentsInChildren(renderers);
  std::vector<std::shared_ptr<eng::Material>> materials;
  for (const eng::Renderer* r : renderers) {
    if (auto shared = r->sharedMaterial()) ListExtra::AddUnique(materials, shared);
    if (auto* particles = dynamic_cast<const eng::ParticleSystemRenderer*>(r)) {
      if (particles->trailMaterial) ListExtra::AddUnique(materials, particles->trailMaterial);
    }
  }
  std::vector<ValueRef> list;
  for (auto& m : materials) list.push_back(wrapMaterial(m));
  return ScriptValue::makeArray(std::move(list));
}

// Replaces the first slot and keeps the others: slots A, B given C become C, B. A renderer without
// slots gets C as its only one. The argument count is tested before args[0] is read, so a short
// call ends in the warning.
ValueRef Function_setMaterial(ScriptThread*, Args args) {
  eng::Object* object = args.size() >= 2 ? sceneObjectOf(args[0]) : nullptr;
  auto material = hasArg(args, 1) ? args[1]->getMaterial() : nullptr;
  if (!object || !material) {
    eng::logWarning("Function_setMaterial: requires two NON-null objects");
    return {};
  }
  auto* renderer = object->getComponent<eng::Renderer>();
  if (!renderer) {
    eng::logWarning("Function_setMaterial: this object has no Renderer");
    return {};
  }
  // The slot list is copied, changed and handed back whole through setSharedMaterials. The slot
  // setters below work the same way, so the renderer receives the new list in one call.
  std::vector<std::shared_ptr<eng::Material>> slots = renderer->sharedMaterials();
  if (slots.empty()) slots.push_back(material);
  else slots[0] = material;
  renderer->setSharedMaterials(std::move(slots));
  return {};
}

// The renderer of a slot built-in's object, or null after its warnings.
eng::Renderer* slotRenderer(const char* handler, std::size_t count, const char* countMessage, Args args,
                            bool needsMaterial) {
  // The count must match exactly, so extra arguments are refused as well. It also makes args[count
  // - 1] a valid position for the material test below: args[2] for a count of three, args[1] for
  // two.
  if (args.size() != count) {
    eng::logWarning("{}: {}", handler, countMessage);
    return nullptr;
  }
  eng::Object* object = nullptr;
  bool present = true;
  // One null argument in any position leaves object null. The test below then stops at !object and
  // doesn't call getMaterial on a null last argument, so the order of its two halves matters.
  for (const ValueRef& a : args) present = present && a;
  if (present) object = sceneObjectOf(args[0]);
  if (!object || (needsMaterial && !args[count - 1]->getMaterial())) {
    eng::logWarning("{}: given argument is NULL", handler);
    return nullptr;
  }
  auto* renderer = object->getComponent<eng::Renderer>();
  if (!renderer) eng::logWarning("{}: object has no renderer", handler);
  return renderer;
}

ValueRef Function_getRendererSharedMaterialByIndex(ScriptThread*, Args args) {
  const eng::Renderer* renderer = slotRenderer("Function_getRendererSharedMaterialByIndex", 2,
                                               "requires two arguments", args, false);
  if (!renderer) return {};
  const int index = args[1]->getIntValue();
  const auto& slots = renderer->sharedMaterials();
  // Indexes start at zero: with two slots, 0 and 1 are valid, while -1 and 2 return nothing
  // without a warning. A slot that exists but is empty also returns nothing. The sign is tested
  // first, before the index is cast to an unsigned type.
  if (index < 0 || index >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(index)]) return {};
  return wrapMaterial(slots[static_cast<std::size_t>(index)]);
}

ValueRef Function_setRendererSharedMaterialByIndex(ScriptThread*, Args args) {
  eng::Renderer* renderer = slotRenderer("Function_setRendererSharedMaterialByIndex", 3, "requires three arguments",
                                         args, true);
  if (!renderer) return {};
  const int index = args[1]->getIntValue();
  std::vector<std::shared_ptr<eng::Material>> slots = renderer->sharedMaterials();
  // An index outside the list leaves the renderer untouched and logs nothing. The list never grows
  // here: with two slots, index 2 is refused and does not append a third.
  if (index < 0 || index >= static_cast<int>(slots.size())) return {};
  slots[static_cast<std::size_t>(index)] = args[2]->getMaterial();
  renderer->setSharedMaterials(std::move(slots));
  return {};
}

ValueRef Function_setAllMaterials(ScriptThread*, Args args) {
  eng::Renderer* renderer = slotRenderer("Function_setAllMaterials", 2, "requires two arguments", args, true);
  if (!renderer) return {};
  std::vector<std::shared_ptr<eng::Material>> slots = renderer->sharedMaterials();
  // Overwrites the slots that exist and keeps their number. With no slots the loop does nothing
  // and an empty list goes back, whereas Function_setMaterial would create the first slot.
  for (auto& slot : slots) slot = args[1]->getMaterial();
  renderer->setSharedMaterials(std::move(slots));
  return {};
}

// The shader name falls back to "Standard". A shader that isn't found gives the script nothing.
// The new material is on no renderer until one of the setters above puts it there.
ValueRef Function_createMaterial(ScriptThread*, Args args) {
  auto shader = eng::Shader::find(getStringValueSafe(args, 0, "Standard"));
  if (!shader) return {};
  return wrapMaterial(std::make_shared<eng::Material>(std::move(shader)));
}

ValueRef Function_setMaterialTiling(ScriptThread*, Args args) {
  auto material = hasArg(args, 0) ? args[0]->getMaterial() : nullptr;
  if (!material) {
    eng::logError("Function_setMaterialTiling requires Material");
    return {};
  }
  const ValueRef v = argAt(args, 1);
  // The tiling comes either as one vector, of which z is ignored, or as two separate numbers. A
  // vector (4, 5, 6) gives 4 by 5, and the numbers 2 and 3 after the material give 2 by 3.
  const glm::vec2 tiling = (v && v->isVec3()) ? glm::vec2(v->vec3.x, v->vec3.y)
                                              : glm::vec2(getFloatSafe(args, 1), getFloatSafe(args, 2));
  material->setMainTextureScale(tiling);
  return {};
}

}  // namespace

// The handlers sit in an unnamed namespace, so other files reach them only through this table. A
// new built-in has to be entered here, under its full name with the "Function_" prefix.
void addComponentHandlers(HandlerTable& t) {
  t["Function_addComponent"] = &Function_addComponent;
  t["Function_getComponent"] = &Function_getComponent;
  t["Function_ensureHasRigidBody"] = &Function_ensureHasRigidBody;
  t["Function_addOrGetRigidbody"] = &Function_addOrGetRigidbody;
  t["Function_setComponentEnabled"] = &Function_setComponentEnabled;
  t["Function_playLoopAnim"] = &Function_playLoopAnim;
  t["Function_setAnimator"] = &Function_setAnimator;
  t["Function_setColliderEnabled"] = &Function_setColliderEnabled;
  t["Function_setColliderTriggerFlag"] = &Function_setColliderTriggerFlag;
  t["Function_disableColliders"] = &Function_disableColliders;
  t["Function_enableColliders"] = &Function_enableColliders;
  t["Function_makeSureHasConvexMeshCollider"] = &Function_makeSureHasConvexMeshCollider;
  t["Function_getSharedMaterial"] = &Function_getSharedMaterial;
  t["Function_getSharedMaterials"] = &Function_getSharedMaterials;
  t["Function_setMaterial"] = &Function_setMaterial;
  t["Function_getRendererSharedMaterialByIndex"] = &Function_getRendererSharedMaterialByIndex;
  t["Function_setRendererSharedMaterialByIndex"] = &Function_setRendererSharedMaterialByIndex;
  t["Function_setAllMaterials"] = &Function_setAllMaterials;
  t["Function_createMaterial"] = &Function_createMaterial;
  t["Function_setMaterialTiling"] = &Function_setMaterialTiling;
}

}  // namespace SVM::FunctionAccessors
