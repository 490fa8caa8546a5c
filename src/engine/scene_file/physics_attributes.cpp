// Scene-file attributes of the physics components: colliders, the
// character controller, rigid bodies and the joints between them, so that
// models with hit boxes and ragdolls can be data. Their values live behind
// setters, so each is an attribute through the component's accessors; a
// joint's connected body is written as the "#id" of the body's object.
#include "engine/scene_file/physics_attributes.h"

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_file/attributes.h"

namespace eng::scene_file {

namespace {

// Builds an attribute for a float that is reached through accessors. T must be the class the
// attribute is registered for or one of its bases, because makeAttribute casts the component to T
// with an unchecked static_cast.
template <class T>
Attribute floatAttribute(std::string name, std::function<float(const T&)> get, std::function<void(T&, float)> set) {
  return makeAttribute<T>(
      std::move(name),
      [set](T& t, std::string_view v, ReadContext&) {
        // The setter runs only after a successful parse, so bad text leaves the component as it
        // was. The false result carries no reason, since fail is not called here.
        auto f = parseFloat(v);
        if (f) set(t, *f);
        return f.has_value();
      },
      [get](const T& t, WriteContext&) -> std::optional<std::string> { return formatFloat(get(t)); });
}

// The bool counterpart of floatAttribute. Writing always yields "true" or "false", never nullopt,
// so a value equal to the component's default is offered for writing too.
template <class T>
Attribute boolAttribute(std::string name, std::function<bool(const T&)> get, std::function<void(T&, bool)> set) {
  return makeAttribute<T>(
      std::move(name),
      [set](T& t, std::string_view v, ReadContext&) {
        auto b = parseBool(v);
        // This tests whether parsing succeeded, not the parsed value: "false" still reaches the
        // setter, with *b being false.
        if (b) set(t, *b);
        return b.has_value();
      },
      [get](const T& t, WriteContext&) -> std::optional<std::string> { return get(t) ? "true" : "false"; });
}

// Passes the whole vector to the setter in one call, so a component never sees one axis changed
// without the others. Text that does not parse changes none of them.
template <class T>
Attribute vec3Attribute(std::string name, std::function<glm::vec3(const T&)> get,
                        std::function<void(T&, const glm::vec3&)> set) {
  return makeAttribute<T>(
      std::move(name),
      [set](T& t, std::string_view v, ReadContext&) {
        auto p = parseVec3(v);
        if (p) set(t, *p);
        return p.has_value();
      },
      [get](const T& t, WriteContext&) -> std::optional<std::string> { return formatVec3(get(t)); });
}

// An angular limit of a character joint, in degrees.
Attribute limitAttribute(std::string name, SoftJointLimit CharacterJoint::*member) {
  // The member pointer picks which of the joint's limits the attribute serves. Only the `limit`
  // number inside the SoftJointLimit is touched; whatever else that struct holds keeps its value.
  return floatAttribute<CharacterJoint>(
      std::move(name), [member](const CharacterJoint& j) { return (j.*member).limit; },
      [member](CharacterJoint& j, float v) {
        (j.*member).limit = v;
        // The limit is assigned directly, without a setter, so the joint has to be told of the
        // change. The call must follow the assignment, or refresh would run with the old limit.
        j.refresh();
      });
}

// Used in both directions: reading "Y" gives 1, and writing 1 gives "Y". The numbers are cast
// straight to and from CapsuleCollider::Axis, so they must stay equal to that enum's values.
const EnumTable& axisNames() {
  static const EnumTable t{{"X", 0}, {"Y", 1}, {"Z", 2}};
  return t;
}

// The rigid body on the object a "#id" names.
Attribute connectedBodyAttribute() {
  // Reading happens in two steps. The syntax is checked at once, so a malformed value can still be
  // reported as a failure; the lookup is deferred, because the body's object may come later in the
  // document than the joint.
  return makeAttribute<Joint>(
      "connectedBody",
      [](Joint& j, std::string_view v, ReadContext& ctx) {
        // isReferenceList accepts any number of words, hence the separate count: "#a" passes and
        // "#a #b" fails. A lone "-" passes too and later leaves the joint's body unchanged.
        if (!isReferenceList(v) || splitWords(v).size() > 1) {
          ctx.fail("expected one \"#id\"");
          return false;
        }
        // The deferred function runs after this call has returned, so it holds a handle it can
        // test for null instead of the reference `j`.
        Handle<Component> h(&j);
        // The text is copied into the closure because `v` is only a view, whose characters need
        // not exist any more when the function runs.
        ctx.defer([h, text = std::string(v)](const ReadContext::IdMap& ids) {
          auto objs = resolveObjects(text, ids, "connectedBody");
          auto* joint = static_cast<Joint*>(h.get());
          // Covers a joint that is gone, text without words, "-" and an unknown id. resolveObjects
          // has already logged the unknown id, so nothing more is reported, and the joint keeps
          // the connected body it had.
          if (!joint || objs.empty() || !objs.front()) return;
          // By now the read has already returned true, so an object without a rigid body can only
          // be logged; the joint's connected body is not cleared.
          if (auto* rb = objs.front()->getComponent<Rigidbody>()) joint->setConnectedBody(rb);
          else logWarning("joint on '{}': '{}' has no rigid body to connect to", joint->object()->name(), text);
        });
        return true;
      },
      [](const Joint& j, WriteContext& ctx) -> std::optional<std::string> {
        const Rigidbody* rb = j.connectedBody();
        if (!rb) return std::nullopt;
        // The reference names the body's object, not the body, which is why reading looks the
        // Rigidbody up again with getComponent. An empty id means the object cannot be written,
        // and the attribute is then left out.
        std::string id = ctx.object(rb->object());
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
      });
}

}  // namespace

void registerPhysicsAttributes() {
  // The lambda runs while the static is initialised, which C++ does once even when several threads
  // call at the same time. Later calls add nothing, so they cannot replace an attribute that
  // another layer has since registered under the same name.
  static const bool done = [] {
    // Attributes registered on Collider serve the classes derived from it as well, since
    // findAttribute and attributesOf follow the base chain.
    addAttribute(typeOf<Collider>(), boolAttribute<Collider>(
                                         "isTrigger", [](const Collider& c) { return c.isTrigger(); },
                                         [](Collider& c, bool v) { c.setTrigger(v); }));
    addAttribute(typeOf<Collider>(), floatAttribute<Collider>(
                                         "friction", [](const Collider& c) { return c.friction(); },
                                         [](Collider& c, float v) { c.setFriction(v); }));
    addAttribute(typeOf<Collider>(), floatAttribute<Collider>(
                                         "bounciness", [](const Collider& c) { return c.bounciness(); },
                                         [](Collider& c, float v) { c.setBounciness(v); }));
    // "center" is registered separately for each shape because each goes through its own class's
    // accessors. The equal names do not collide: the table is keyed by class first.
    addAttribute(typeOf<BoxCollider>(), vec3Attribute<BoxCollider>(
                                            "center", [](const BoxCollider& c) { return c.center(); },
                                            [](BoxCollider& c, const glm::vec3& v) { c.setCenter(v); }));
    addAttribute(typeOf<BoxCollider>(), vec3Attribute<BoxCollider>(
                                            "size", [](const BoxCollider& c) { return c.size(); },
                                            [](BoxCollider& c, const glm::vec3& v) { c.setSize(v); }));
    addAttribute(typeOf<SphereCollider>(), vec3Attribute<SphereCollider>(
                                               "center", [](const SphereCollider& c) { return c.center(); },
                                               [](SphereCollider& c, const glm::vec3& v) { c.setCenter(v); }));
    addAttribute(typeOf<SphereCollider>(), floatAttribute<SphereCollider>(
                                               "radius", [](const SphereCollider& c) { return c.radius(); },
                                               [](SphereCollider& c, float v) { c.setRadius(v); }));
    addAttribute(typeOf<CapsuleCollider>(), vec3Attribute<CapsuleCollider>(
                                                "center", [](const CapsuleCollider& c) { return c.center(); },
                                                [](CapsuleCollider& c, const glm::vec3& v) { c.setCenter(v); }));
    addAttribute(typeOf<CapsuleCollider>(), floatAttribute<CapsuleCollider>(
                                                "radius", [](const CapsuleCollider& c) { return c.radius(); },
                                                [](CapsuleCollider& c, float v) { c.setRadius(v); }));
    addAttribute(typeOf<CapsuleCollider>(), floatAttribute<CapsuleCollider>(
                                                "height", [](const CapsuleCollider& c) { return c.height(); },
                                                [](CapsuleCollider& c, float v) { c.setHeight(v); }));
    // enumAttribute needs a pointer to a data member, while the direction sits behind accessors,
    // so the conversion is written out here. Unlike enumAttribute, it has no fallback that parses
    // the text as a number.
    addAttribute(typeOf<CapsuleCollider>(),
                 makeAttribute<CapsuleCollider>(
                     "direction",
                     [](CapsuleCollider& c, std::string_view v, ReadContext& ctx) {
                       auto n = axisNames().valueOf(v);
                       if (!n) {
                         ctx.fail("expected X, Y or Z");
                         return false;
                       }
                       // "Z" arrives here as 2 and becomes the Axis with that value. Names outside
                       // the table have been turned away above, so the cast only sees 0, 1 or 2.
                       c.setDirection(static_cast<CapsuleCollider::Axis>(*n));
                       return true;
                     },
                     [](const CapsuleCollider& c, WriteContext&) -> std::optional<std::string> {
                       return std::string(axisNames().nameOf(static_cast<int>(c.direction())));
                     }));
    addAttribute(typeOf<CharacterController>(), floatAttribute<CharacterController>(
                                                    "height", [](const CharacterController& c) { return c.height(); },
                                                    [](CharacterController& c, float v) { c.setHeight(v); }));
    addAttribute(typeOf<CharacterController>(), floatAttribute<CharacterController>(
                                                    "radius", [](const CharacterController& c) { return c.radius(); },
                                                    [](CharacterController& c, float v) { c.setRadius(v); }));
    addAttribute(typeOf<CharacterController>(),
                 vec3Attribute<CharacterController>(
                     "center", [](const CharacterController& c) { return c.center(); },
                     [](CharacterController& c, const glm::vec3& v) { c.setCenter(v); }));
    addAttribute(typeOf<CharacterController>(),
                 floatAttribute<CharacterController>(
                     "stepOffset", [](const CharacterController& c) { return c.stepOffset(); },
                     [](CharacterController& c, float v) { c.setStepOffset(v); }));
    addAttribute(typeOf<CharacterController>(),
                 floatAttribute<CharacterController>(
                     "slopeLimit", [](const CharacterController& c) { return c.slopeLimit(); },
                     [](CharacterController& c, float v) { c.setSlopeLimit(v); }));
    addAttribute(typeOf<Rigidbody>(), floatAttribute<Rigidbody>(
                                          "mass", [](const Rigidbody& r) { return r.mass(); },
                                          [](Rigidbody& r, float v) { r.setMass(v); }));
    addAttribute(typeOf<Rigidbody>(), boolAttribute<Rigidbody>(
                                          "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
                                          [](Rigidbody& r, bool v) { r.setKinematic(v); }));
    addAttribute(typeOf<Rigidbody>(), boolAttribute<Rigidbody>(
                                          "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
                                          [](Rigidbody& r, bool v) { r.setUseGravity(v); }));
    addAttribute(typeOf<Rigidbody>(), floatAttribute<Rigidbody>(
                                          "drag", [](const Rigidbody& r) { return r.drag(); },
                                          [](Rigidbody& r, float v) { r.setDrag(v); }));
    addAttribute(typeOf<Rigidbody>(), floatAttribute<Rigidbody>(
                                          "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
                                          [](Rigidbody& r, float v) { r.setAngularDrag(v); }));
    // The attributes on Joint are shared by the joint classes derived from it; those registered
    // for CharacterJoint further down apply to that class and anything derived from it.
    addAttribute(typeOf<Joint>(), connectedBodyAttribute());
    addAttribute(typeOf<Joint>(), vec3Attribute<Joint>(
                                      "anchor", [](const Joint& j) { return j.anchor(); },
                                      [](Joint& j, const glm::vec3& v) { j.setAnchor(v); }));
    addAttribute(typeOf<Joint>(), vec3Attribute<Joint>(
                                      "axis", [](const Joint& j) { return j.axis(); },
                                      [](Joint& j, const glm::vec3& v) { j.setAxis(v); }));
    addAttribute(typeOf<Joint>(), boolAttribute<Joint>(
                                      "enableCollision", [](const Joint& j) { return j.enableCollision(); },
                                      [](Joint& j, bool v) { j.setEnableCollision(v); }));
    addAttribute(typeOf<CharacterJoint>(), vec3Attribute<CharacterJoint>(
                                               "swingAxis", [](const CharacterJoint& j) { return j.swingAxis; },
                                               [](CharacterJoint& j, const glm::vec3& v) {
                                                 // swingAxis is a plain field, so as with the limits,
                                                 // the new value is stored first and refresh is
                                                 // called afterwards.
                                                 j.swingAxis = v;
                                                 j.refresh();
                                               }));
    // The four limits differ only in name and member pointer. Each one read calls refresh on its
    // own, so a joint that sets all four is refreshed four times.
    addAttribute(typeOf<CharacterJoint>(), limitAttribute("lowTwistLimit", &CharacterJoint::lowTwistLimit));
    addAttribute(typeOf<CharacterJoint>(), limitAttribute("highTwistLimit", &CharacterJoint::highTwistLimit));
    addAttribute(typeOf<CharacterJoint>(), limitAttribute("swing1Limit", &CharacterJoint::swing1Limit));
    addAttribute(typeOf<CharacterJoint>(), limitAttribute("swing2Limit", &CharacterJoint::swing2Limit));
    // Classes that have no attribute of their own must still be known by name.
    typeOf<FixedJoint>();
    // The result is dropped on purpose: the call itself is what makes the class known, so these
    // lines must not be removed as having no effect.
    typeOf<HingeJoint>();
    typeOf<ConfigurableJoint>();
    return true;
  }();
  (void)done;
}

}  // namespace eng::scene_file
