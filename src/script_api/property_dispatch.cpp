// Property reads and writes of object values: the common table first, then
// a scene object's own script variables, then the table of what the handle
// holds. A scene-object handle never reaches a component table; a handle
// that holds nothing usable reports the name as not supported.
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "script_api/handles.h"
#include "script_api/property_dispatch.h"
#include "script_api/property_tables.h"

namespace SVM {
namespace {

using K = HandleTargetKind;

// Runs the read (Write = false) or the write on the table of what the handle
// holds; false when it holds nothing that has a table.
template <bool Write>
bool onKindTable(SVMObjectAccessor& h, std::string_view name, const ValueRef& value, ValueRef& out) {
  // Whatever the table answers, this returns true, so a name that the kind's table lacks ends as a
  // null result without the caller's "not supported" error. False is kept for a handle that yields
  // no thing to look the name up on.
  auto run = [&](const auto& table, auto& thing) {
    if constexpr (Write) out = table.setPropertyValue(thing, name, value);
    else out = table.getPropertyValue(thing, name);
    return true;
  };
  switch (h.kind()) {
    case K::Material:
      if (auto m = h.getMaterial()) return run(materialAccessors(), *m);
      return false;
    case K::Image:
      if (auto* i = heldComponent<eng::ui::Image>(h, K::Image)) return run(imageAccessors(), *i);
      return false;
    case K::Text:
      if (auto* t = heldComponent<eng::ui::Text>(h, K::Text)) return run(textAccessors(), *t);
      return false;
    case K::MeshRenderer:
      if (auto* r = heldComponent<eng::MeshRenderer>(h, K::MeshRenderer)) return run(meshRendererAccessors(), *r);
      return false;
    case K::RigidBody:
      if (auto* b = heldComponent<eng::Rigidbody>(h, K::RigidBody)) return run(rigidbodyAccessors(), *b);
      return false;
    case K::Camera:
      if (auto* c = heldComponent<eng::Camera>(h, K::Camera)) return run(cameraAccessors(), *c);
      return false;
    case K::Texture:
      if (auto t = h.getTexture()) return run(textureAccessors(), *t);
      return false;
    case K::Sprite:
      if (auto s = h.getSprite()) return run(spriteAccessors(), *s);
      return false;
    case K::Button:
      if (auto* b = heldComponent<eng::ui::Button>(h, K::Button)) return run(buttonAccessors(), *b);
      return false;
    case K::Collision:
      if (const ContactReport* c = h.getContact()) return run(collisionAccessors(), *c);
      return false;
    // An array's table works on the handle itself, so there is no held thing to fetch and no
    // failing case.
    case K::Array: return run(arrayAccessors(), h);
    default: return false;  // empty, canvas, collider, shader: no table
  }
}

class PropertyDispatch final : public PropertyProvider {
 public:
  ValueRef getPropertyValue(SVMObjectAccessor& h, std::string_view name) override {
    bool found = false;
    // The found flag, not the result, decides whether the search goes on: a common getter may
    // answer null for a name that it does have.
    ValueRef out = commonAccessors().getPropertyValue(h, name, found);
    if (found) return out;
    if (SVMObject* svm = heldComponent<SVMObject>(h, K::ScriptObject)) return svm->getPropertyValue(name);
    // The null passed as the value is ignored, because the read instance of the template has no
    // code that uses it.
    if (onKindTable<false>(h, name, nullptr, out)) return out;
    eng::logError("getPropertyValue: not supported case {}!", name);
    // A read that no table could take gives the number 0, while a name missing from a kind's own
    // table gives null.
    return ScriptValue::makeFloat(0.0f);
  }

  ValueRef setPropertyValue(SVMObjectAccessor& h, std::string_view name, const ValueRef& value) override {
    bool found = false;
    // A read-only common entry also counts as found. Writing to it ends here with the warning and
    // doesn't fall through to a script variable of the same name.
    ValueRef out = commonAccessors().setPropertyValue(h, name, value, found);
    if (found) return out;
    if (SVMObject* svm = heldComponent<SVMObject>(h, K::ScriptObject)) {
      svm->setPropertyValue(name, value);
      // A script variable write has no result to pass on; the table writes return whatever their
      // setter gives.
      return nullptr;
    }
    if (onKindTable<true>(h, name, value, out)) return out;
    eng::logError("setPropertyValue Not supported case for {}!", name);
    return nullptr;
  }
};

// Copies the velocity and impulse and keeps ids for the body and collider, so the report holds no
// pointer into the collision it was made from.
ValueRef wrapContact(const eng::Collision& collision) {
  ContactReport report;
  report.relativeVelocity = collision.relativeVelocity;
  report.impulse = collision.impulse;
  report.rigidbody = idOf(collision.rigidbody);
  report.collider = idOf(collision.collider);
  return ScriptValue::makeHandle(SVMObjectAccessor::ofContact(report));
}

ValueRef wrapContactCollider(eng::Collider* collider) {
  return ScriptValue::makeTarget(HandleTargetKind::Collider, idOf(collider));
}

}  // namespace

void installPropertyTables() {
  // The provider is registered by address, so the object has to outlive this call; being static,
  // it does, and a repeated call registers the same one.
  static PropertyDispatch dispatch;
  setPropertyProvider(&dispatch);
  setContactWrappers({&wrapContact, &wrapContactCollider});
}

}  // namespace SVM
