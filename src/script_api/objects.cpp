// Object built-ins: finding scene objects by name, tag and component class
// (and among loaded templates), making empty objects, primitive shapes and
// copies, switching objects on and off and destroying them. Every object
// handed back gets its script object, so it can carry script variables.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/graphic.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"
#include "script_api/type_helper.h"

#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

// Null when no engine is current, so callers test it before use or hold an object that could only
// have come from one.
eng::Engine* engine() { return eng::Engine::currentOrNull(); }

// Keeps the order and any duplicates of the input. An empty list becomes an empty array, not none;
// handlers that want none for "nothing found" test for that before calling.
ValueRef arrayOf(const std::vector<eng::Object*>& objects) {
  std::vector<ValueRef> list;
  list.reserve(objects.size());
  for (eng::Object* o : objects) list.push_back(wrapObject(o));
  return ScriptValue::makeArray(std::move(list));
}

// The one text argument of a search, or none after the handler's warnings.
bool oneName(const char* handler, Args args, std::string& name) {
  // Exactly one argument is accepted, so two are refused just like zero. The name is written only
  // on success; after false the caller's string is untouched and the handler should return none.
  if (args.size() != 1) {
    eng::logWarning("{}: requires one argument", handler);
    return false;
  }
  if (!args[0]) {
    eng::logWarning("{}: given argument is NULL", handler);
    return false;
  }
  name = args[0]->getStringValue();
  return true;
}

// A class the script names; none after "There is no type called ...".
const eng::TypeInfo* namedClass(const std::string& name) {
  // The warning is already logged when this returns null, so callers just leave without a message
  // of their own.
  const eng::TypeInfo* type = GetTypeHelper::GetType(name);
  if (!type) eng::logWarning("There is no type called {}", name);
  return type;
}

// A destroyed component can still be listed on its object; without the first test a search would
// hand out objects for components that are already gone.
bool isOfClass(const eng::Component& c, const eng::TypeInfo& type) {
  return !c.isDestroyed() && c.typeInfo().isA(type);
}

// The components of that class on every active object, in scene order.
std::vector<eng::Component*> activeComponentsOf(const eng::TypeInfo& type) {
  // Holds one entry per matching component, so an object carrying two of them is represented
  // twice. The pointers are borrowed from the objects that own the components: use them at once
  // and do not keep them across a destroy. Without an engine the list is empty.
  std::vector<eng::Component*> out;
  if (eng::Engine* e = engine()) {
    e->forEachObject(
        [&](eng::Object* o) {
          for (const auto& c : o->components())
            if (isOfClass(*c, type)) out.push_back(c.get());
        },
        false);
  }
  return out;
}

// --- finding ----------------------------------------------------------------------

ValueRef Function_findGameObjectByName(ScriptThread*, Args args) {
  std::string name;
  // The argument is checked before the engine, so a wrong call is still warned about when no
  // engine is current.
  if (!oneName("Function_findGameObjectByName", args, name) || !engine()) return {};
  eng::Object* found = engine()->find(name);
  return found ? wrapObject(found) : nullptr;
}

// Compares whole names exactly, including case, and keeps the order of the engine's walk. The
// false passed to forEachObject leaves inactive objects out, as in activeComponentsOf. Without an
// engine the list is empty.
std::vector<eng::Object*> activeNamed(const std::string& name) {
  std::vector<eng::Object*> out;
  if (eng::Engine* e = engine()) {
    e->forEachObject(
        [&](eng::Object* o) {
          if (o->name() == name) out.push_back(o);
        },
        false);
  }
  return out;
}

// The lenient counterpart of Function_findGameObjectsByName: an absent name answers none without a
// warning, further arguments are ignored, and no match gives an empty array. Scripts can tell the
// two apart by that last case, so keep the difference.
ValueRef Function_findGameObjects(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) return {};
  return arrayOf(activeNamed(args[0]->getStringValue()));
}

ValueRef Function_findGameObjectsByName(ScriptThread*, Args args) {
  std::string name;
  if (!oneName("Function_findGameObjectsByName", args, name)) return {};
  // Names compare as the current locale compares them; with the plain names
  // scenes use that is the exact comparison.
  const std::vector<eng::Object*> found = activeNamed(name);
  // No match answers none here, where Function_findGameObjects answers an empty array.
  return found.empty() ? nullptr : arrayOf(found);
}

// Answers a single object, the first one the engine lists for the tag, and not an array.
ValueRef Function_findGameObjectsWithTag(ScriptThread*, Args args) {
  if (!hasArg(args, 0) || !engine()) return {};
  // An unknown tag is carried by no object: no value, as for a known one nobody has.
  const std::vector<eng::Object*> tagged = engine()->findAllWithTag(args[0]->getStringValue());
  return tagged.empty() ? nullptr : wrapObject(tagged.front());
}

// The first object in memory (scenes first, then templates) with that name.
eng::Object* firstLoaded(const std::string& name) {
  // The walk has no way to stop early, so the callback runs for every object and the !hit test
  // keeps the first match. Without that test a later template of the same name would replace the
  // scene object.
  eng::Object* hit = nullptr;
  if (eng::Engine* e = engine()) {
    e->forEachObjectIncludingTemplates([&](eng::Object* o) {
      if (!hit && o->name() == name) hit = o;
    });
  }
  return hit;
}

// Only the first argument counts; further ones are ignored, unlike the searches that go through
// oneName. A name that matches nothing answers none without a warning.
ValueRef Function_findInActiveObjectByName(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_findInActiveObjectByName: NULL args given");
    return {};
  }
  if (!args[0]) {
    eng::logWarning("Function_findInActiveObjectByName: NULL object given");
    return {};
  }
  // The engine has no hidden objects: every loaded object counts.
  eng::Object* found = firstLoaded(args[0]->getStringValue());
  return found ? wrapObject(found) : nullptr;
}

// Shared by the two prefab built-ins. The handler's name is passed in so that each warning names
// the built-in the script called. Null always comes after a warning, either from oneName or for
// the failed search.
eng::Object* prefabNamed(const char* handler, Args args) {
  std::string name;
  if (!oneName(handler, args, name)) return nullptr;
  eng::Object* found = firstLoaded(name);
  if (!found) eng::logWarning("{}: Failed to find {}", handler, name);
  return found;
}

ValueRef Function_findPrefabByName(ScriptThread*, Args args) {
  eng::Object* found = prefabNamed("Function_findPrefabByName", args);
  return found ? wrapObject(found) : nullptr;
}

ValueRef Function_findPrefabByNameAndInstantiate(ScriptThread*, Args args) {
  eng::Object* found = prefabNamed("Function_findPrefabByNameAndInstantiate", args);
  // engine() needs no test here: firstLoaded can only have found an object through a current
  // engine. The script gets the new copy, never the object that was found.
  return found ? wrapObject(engine()->instantiate(found)) : nullptr;
}

// The textures loaded objects show: their renderers' materials, UI images
// and raw images, scenes first, then templates.
std::shared_ptr<eng::Texture2D> loadedTexture(const std::string& name) {
  // Shared ownership keeps the texture alive for the caller even if the object showing it goes
  // away afterwards.
  std::shared_ptr<eng::Texture2D> hit;
  // The first texture with the name that is also a Texture2D wins. When one of another kind has
  // the same name, the cast gives null, hit stays empty and the search goes on. Null textures are
  // dropped here, so the calls below need not test for them.
  auto consider = [&](const std::shared_ptr<eng::Texture>& t) {
    if (hit || !t || t->name != name) return;
    hit = std::dynamic_pointer_cast<eng::Texture2D>(t);
  };
  if (eng::Engine* e = engine()) {
    e->forEachObjectIncludingTemplates([&](eng::Object* o) {
      // The walk over the objects cannot be stopped, so once there is a hit the remaining objects
      // are skipped one by one.
      if (hit) return;
      for (const auto& c : o->components()) {
        // Each component is tried as a renderer, then as an image, then as a raw image, and the
        // first cast that succeeds decides where its textures are looked up. A renderer may have
        // empty material slots, which are passed over.
        if (auto* r = dynamic_cast<eng::Renderer*>(c.get())) {
          for (const auto& m : r->sharedMaterials())
            if (m)
              for (const auto& [slot, texture] : m->values().textures()) consider(texture.texture);
        } else if (auto* i = dynamic_cast<eng::ui::Image*>(c.get())) {
          // An image may have no sprite, so that is tested before its texture is asked for.
          if (i->sprite) consider(i->sprite->texture());
        } else if (auto* raw = dynamic_cast<eng::ui::RawImage*>(c.get())) {
          consider(raw->texture);
        }
      }
    });
  }
  return hit;
}

ValueRef Function_findTextureInAssets(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) return {};
  // On a miss wrapTexture receives a null pointer, so what the script sees then is up to
  // wrapTexture.
  return wrapTexture(loadedTexture(args[0]->getStringValue()));
}

// An object is listed once per matching component: one with two box colliders appears twice in a
// search for that class. An unknown class answers none, while a known class that no active object
// carries answers an empty array.
ValueRef Function_findGameObjectsWithComponent(ScriptThread*, Args args) {
  std::string name;
  if (!oneName("Function_findGameObjectsWithComponent", args, name)) return {};
  const eng::TypeInfo* type = namedClass(name);
  if (!type) return {};
  std::vector<eng::Object*> objects;
  for (eng::Component* c : activeComponentsOf(*type)) objects.push_back(c->object());
  return arrayOf(objects);
}

ValueRef Function_findFirstWithComponent(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) return {};
  const std::string name = args[0]->getStringValue();
  const eng::TypeInfo* type = GetTypeHelper::GetType(name);
  // Looks the class up itself instead of calling namedClass, because an unknown name is logged as
  // an error here and with another text.
  if (!type) {
    eng::logError("Type {} is not known.", name);
    return {};
  }
  // Only the game's own component classes are searched this way.
  if (!type->isGameClass() || !(type->flags & eng::kTypeComponent)) return {};
  const std::vector<eng::Component*> found = activeComponentsOf(*type);
  return found.empty() ? nullptr : wrapObject(found.front()->object());
}

// Depth-first with the object itself first; inactive objects only when asked.
void collectInChildren(eng::Object* object, const eng::TypeInfo& type, bool includeInactive, bool firstOnly,
                       std::vector<eng::Object*>& out) {
  // An inactive object ends its whole branch: neither its components nor its children are looked
  // at unless includeInactive is set. This applies to the starting object too, so a search from an
  // inactive one finds nothing.
  if (!includeInactive && !object->activeInHierarchy()) return;
  // The object is added once per matching component, so a full search can list it several times;
  // with firstOnly the first match ends the call.
  for (const auto& c : object->components()) {
    if (!isOfClass(*c, type)) continue;
    out.push_back(object);
    if (firstOnly) return;
  }
  for (eng::Object* child : object->children()) {
    // Stops the remaining siblings once a deeper call has found something. Take a root with
    // children A and B, where A's child A1 and B both match: A1 is found first and B is never
    // visited. The test reads out itself, so callers must pass an empty list when firstOnly is
    // set; an entry already in it would keep the children from being searched.
    if (firstOnly && !out.empty()) return;
    collectInChildren(child, type, includeInactive, firstOnly, out);
  }
}

// The checks the two searches below an object share; null after a warning.
// Each names the two arguments its own way in its messages.
eng::Object* childSearchStart(const char* handler, const char* first, const char* second, Args args,
                              const eng::TypeInfo*& type) {
  // The count is checked before the arguments are touched, so args[0] and args[1] exist by the
  // time they are tested. Every failure has logged its own message by the time null is returned.
  if (args.empty()) {
    eng::logWarning("{}: arguments given NULL !", handler);
    return nullptr;
  }
  if (args.size() < 2) {
    eng::logWarning("{}: requires two arguments !", handler);
    return nullptr;
  }
  if (!args[0]) {
    eng::logWarning("{}: [first argument] requires {}, given NULL !", handler, first);
    return nullptr;
  }
  if (!args[1]) {
    eng::logWarning("{}: [second argument] requires {}, given NULL !", handler, second);
    return nullptr;
  }
  // The argument can be present and still hold no scene object, hence a second test with its own
  // message.
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("{}: given gameobject is null!", handler);
    return nullptr;
  }
  type = namedClass(args[1]->getStringValue());
  // An unknown class also returns null, although the object was found. One null test in the caller
  // therefore covers both results, and type may be dereferenced whenever the returned object is
  // not null.
  return type ? object : nullptr;
}

ValueRef Function_findFirstComponentGameObjectInChildren(ScriptThread*, Args args) {
  const eng::TypeInfo* type = nullptr;
  eng::Object* object = childSearchStart("Function_findFirstComponentGameObjectInChildren", "string", "gameobject", args, type);
  if (!object) return {};
  std::vector<eng::Object*> found;
  // The optional third argument asks for inactive objects too; absent or null counts as no. found
  // starts empty, as firstOnly needs.
  collectInChildren(object, *type, hasArg(args, 2) && args[2]->isTrue(), true, found);
  return found.empty() ? nullptr : wrapObject(found.front());
}

// The array holds the objects that carry the components, not the components themselves, and
// repeats an object that has several. A search without a match gives an empty array, while failed
// checks give none.
ValueRef Function_getComponentsInChildren(ScriptThread*, Args args) {
  const eng::TypeInfo* type = nullptr;
  eng::Object* object = childSearchStart("Function_getComponentsInChildren", "go", "string", args, type);
  if (!object) return {};
  std::vector<eng::Object*> found;
  collectInChildren(object, *type, hasArg(args, 2) && args[2]->isTrue(), false, found);
  return arrayOf(found);
}

ValueRef Function_getRandomObjectOfType(ScriptThread*, Args args) {
  std::string name;
  if (!oneName("Function_getRandomObjectOfType", args, name)) return {};
  const eng::TypeInfo* type = namedClass(name);
  if (!type) return {};
  // GetType also knows classes that are not components; no object can carry those, so they are
  // refused before the search.
  if (!(type->flags & eng::kTypeComponent)) {
    eng::logWarning("This object is not a component, somehow.");
    return {};
  }
  const std::vector<eng::Component*> found = activeComponentsOf(*type);
  // Must come before the pick: with nothing found there is no valid index to draw.
  if (found.empty()) return {};
  // The pick is used as an index directly, so this relies on rangeInt leaving out its upper bound:
  // with 3 entries the usable picks are 0, 1 and 2. Entries are components, so an object with two
  // matching ones is twice as likely to be drawn as an object with one.
  const int pick = eng::random().rangeInt(0, static_cast<int>(found.size()));
  return wrapObject(found[static_cast<std::size_t>(pick)]->object());
}

// The argument is checked only for the sake of the warnings and its text is not used. A
// well-formed call answers an empty array, a malformed one none.
ValueRef Function_findGameObjectsWithSpecificGOD(ScriptThread*, Args args) {
  std::string ignored;
  if (!oneName("Function_findGameObjectsWithSpecificGOD", args, ignored)) return {};
  return ScriptValue::makeArray({});
}

// --- creating -----------------------------------------------------------------------

ValueRef Function_createGameObject(ScriptThread*, Args args) {
  if (!hasArg(args, 0) || !engine()) return {};
  eng::Object* object = engine()->createObject(args[0]->getStringValue());
  // Called for its effect, not its result: the new object gets its script object before the script
  // sees it.
  ScriptManager::getSVMObject(object);
  return wrapObject(object);
}

// The collider that matches each built-in shape.
void addShapeCollider(eng::Object& object, eng::PrimitiveType type) {
  // The plane needs its collision mesh built from the same primitive mesh that is drawn; the other
  // shapes use their collider as it is added. A cylinder gets a capsule, so it collides with
  // rounded ends. There is no default case: a shape added to the enum gets no collider until it
  // has a case here.
  switch (type) {
    case eng::PrimitiveType::Plane: {
      auto* collider = object.addComponent<eng::MeshCollider>();
      collider->setMesh(eng::CollisionMesh::fromMesh(*eng::primitiveMesh(type)));
      break;
    }
    case eng::PrimitiveType::Cube: object.addComponent<eng::BoxCollider>(); break;
    case eng::PrimitiveType::Sphere: object.addComponent<eng::SphereCollider>(); break;
    case eng::PrimitiveType::Cylinder:
    case eng::PrimitiveType::Capsule: object.addComponent<eng::CapsuleCollider>(); break;
  }
}

// The shape is a template parameter so that each instantiation is a plain function with the
// handler signature and can go straight into the table. No arguments leave the name and position
// that createPrimitive gave.
template <eng::PrimitiveType Type>
ValueRef createShape(ScriptThread*, Args args) {
  if (!engine()) return {};
  eng::Object* object = eng::createPrimitive(*engine(), Type);
  addShapeCollider(*object, Type);
  if (!args.empty()) {
    object->setName(getStringValueSafe(args[0]));
    // Exactly two arguments mean a name and a vector; any other count reads three separate
    // numbers. ("Box", 1, 2, 3) puts the box at 1, 2, 3. A name alone also takes the second
    // branch, where getFloatSafe supplies all three coordinates.
    if (args.size() == 2) {
      object->setPosition(getVec3Safe(args, 1));
    } else {
      object->setPosition({getFloatSafe(args, 1), getFloatSafe(args, 2), getFloatSafe(args, 3)});
    }
  }
  ScriptManager::getSVMObject(object);
  return wrapObject(object);
}

ValueRef Function_instantiate(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logError("Function_instantiate: requires one argument, 0 given");
    return {};
  }
  if (!args[0]) {
    eng::logError("Function_instantiate: given argument 0 is NULL");
    return {};
  }
  // An argument that is present may still hold no scene object, and the engine may be absent; both
  // cases share one message.
  eng::Object* original = sceneObjectOf(args[0]);
  if (!original || !engine()) {
    eng::logError("Function_instantiate: No gameobject.");
    return {};
  }
  return wrapObject(engine()->instantiate(original));
}

// The object a destroy built-in works on; none after its messages.
eng::Object* destroyTarget(const char* handler, Args args) {
  // An absent argument is a warning, while a value that holds no scene object is an error, though
  // the text is the same.
  if (!hasArg(args, 0)) {
    eng::logWarning("{}: No gameobject.", handler);
    return nullptr;
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) eng::logError("{}: No gameobject.", handler);
  return object;
}

// At the end of this frame, or after the delay when one of 0 or more is given.
void destroyLater(const char* handler, eng::Object* object, Args args) {
  // A time argument that is null is logged as an error, but the object is still destroyed, with
  // the delay left at 0. Negative delays are raised to 0: -2 acts like 0, 1.5 stays 1.5.
  float delay = 0.0f;
  if (args.size() >= 2) {
    if (!args[1]) eng::logError("{}: time argument is NULL", handler);
    else delay = std::max(0.0f, args[1]->getFloatValue());
  }
  // Uses the engine the object belongs to, so no test of engine() is needed.
  object->engine().destroy(object, delay);
}

ValueRef Function_destroyGameObject(ScriptThread*, Args args) {
  if (eng::Object* object = destroyTarget("Function_destroyGameObject", args)) {
    destroyLater("Function_destroyGameObject", object, args);
  }
  return {};
}

ValueRef Function_destroyChildren(ScriptThread*, Args args) {
  if (eng::Object* object = destroyTarget("Function_destroyChildren", args)) {
    // A copy of the list, so the loop is not disturbed if destroying a child changes the parent's
    // own list. Every child gets the same delay, and a null time argument is logged once per
    // child.
    const std::vector<eng::Object*> children = object->children();
    for (eng::Object* child : children) destroyLater("Function_destroyChildren", child, args);
  }
  return {};
}

// Lets the messages below be built even when a handler is called without a thread; the stack is
// then empty text.
std::string callStackOf(const ScriptThread* thread) { return thread ? thread->getCallStack() : std::string(); }

ValueRef Function_setGameObjectActive(ScriptThread* thread, Args args) {
  // The object is checked before the count, so a call without arguments gets the message about the
  // object, not the one about two arguments.
  eng::Object* object = args.empty() ? nullptr : sceneObjectOf(args[0]);
  if (!object) {
    eng::logError("Function_setGameObjectActive: requires GO, check {}", callStackOf(thread));
    return {};
  }
  if (args.size() < 2) {
    eng::logError("Function_setGameObjectActive: requires two arguments, check {}", callStackOf(thread));
    return {};
  }
  // An absent flag is no call to switch: the object stays as it is.
  if (args[1]) object->setActive(args[1]->isTrue());
  return {};
}

// Always answers a bool: an absent argument or one without a scene object gives false, not none,
// so scripts can use the result in a condition directly.
ValueRef Function_isActiveInHierarchy(ScriptThread*, Args args) {
  const eng::Object* object = args.empty() ? nullptr : sceneObjectOf(args[0]);
  return ScriptValue::makeBool(object && object->activeInHierarchy());
}

// Changes no object: after the argument checks the class name is only looked up, so that an
// unknown one gets namedClass's warning.
ValueRef Function_setHealthForAllObjectsWithComponent(ScriptThread*, Args args) {
  if (args.size() != 2) {
    eng::logWarning("Function_setHealthForAllObjectsWithComponent: requires 2 arguments");
  } else if (!args[0]) {
    eng::logWarning("Function_setHealthForAllObjectsWithComponent: frst argument is NULL");
  } else if (!args[1]) {
    eng::logWarning("Function_setHealthForAllObjectsWithComponent: second argument is NULL");
  } else {
    (void)namedClass(args[0]->getStringValue());
  }
  return {};
}

}  // namespace

// The keys are the names scripts are bound to, and they are separate from the C++ names: renaming
// a function here changes nothing for scripts, while changing a key does. The handler names inside
// the log messages are typed out again in each function and must be kept in step by hand.
void addObjectHandlers(HandlerTable& t) {
  t["Function_findGameObjectByName"] = &Function_findGameObjectByName;
  t["Function_findGameObjects"] = &Function_findGameObjects;
  t["Function_findGameObjectsByName"] = &Function_findGameObjectsByName;
  t["Function_findGameObjectsWithTag"] = &Function_findGameObjectsWithTag;
  t["Function_findInActiveObjectByName"] = &Function_findInActiveObjectByName;
  t["Function_findPrefabByName"] = &Function_findPrefabByName;
  t["Function_findPrefabByNameAndInstantiate"] = &Function_findPrefabByNameAndInstantiate;
  t["Function_findTextureInAssets"] = &Function_findTextureInAssets;
  t["Function_findGameObjectsWithComponent"] = &Function_findGameObjectsWithComponent;
  t["Function_findFirstWithComponent"] = &Function_findFirstWithComponent;
  t["Function_findFirstComponentGameObjectInChildren"] = &Function_findFirstComponentGameObjectInChildren;
  t["Function_getComponentsInChildren"] = &Function_getComponentsInChildren;
  t["Function_getRandomObjectOfType"] = &Function_getRandomObjectOfType;
  t["Function_findGameObjectsWithSpecificGOD"] = &Function_findGameObjectsWithSpecificGOD;
  t["Function_createGameObject"] = &Function_createGameObject;
  t["Function_createPlane"] = &createShape<eng::PrimitiveType::Plane>;
  t["Function_createSphere"] = &createShape<eng::PrimitiveType::Sphere>;
  t["Function_createCube"] = &createShape<eng::PrimitiveType::Cube>;
  t["Function_createCylinder"] = &createShape<eng::PrimitiveType::Cylinder>;
  t["Function_createCapsule"] = &createShape<eng::PrimitiveType::Capsule>;
  t["Function_instantiate"] = &Function_instantiate;
  t["Function_destroyGameObject"] = &Function_destroyGameObject;
  t["Function_destroyChildren"] = &Function_destroyChildren;
  t["Function_setGameObjectActive"] = &Function_setGameObjectActive;
  t["Function_isActiveInHierarchy"] = &Function_isActiveInHierarchy;
  t["Function_setHealthForAllObjectsWithComponent"] = &Function_setHealthForAllObjectsWithComponent;
}

}  // namespace SVM::FunctionAccessors
