#pragma once
// Scene objects and components.
//
// An Object has a name, tag, layer, active flag, a transform (parent, ordered
// children, local position/rotation/scale) and an ordered list of components.
// The engine owns every object; game code keeps Handle<> across frames and
// plain pointers only inside one call.

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Object;
class Scene;
class Engine;
struct Collision;
class Collider;

// Base of every behaviour attached to an object. Override the hooks you need;
// a hook left at its default costs nothing after the first frame.
class Component : public Entity {
 public:
  using TypeBase = void;
  static constexpr const char* kTypeName = "Component";
  virtual const TypeInfo& typeInfo() const { return typeOf<Component>(); }
  static void describe(TypeBuilder<Component>& b) { b.flags(kTypeComponent); }

  Component() = default;
  Component(const Component& other);  // copies user state only (used by instantiate)
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object* object() const { return object_; }
  Handle<Object> objectHandle() const;

  bool enabled() const { return enabledSelf_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return active_; }
  bool started() const { return started_; }
  bool isDestroyed() const { return destroyed_; }

  // Lifecycle hooks.
  virtual void onCreate() {}   // once: inside add-component / instantiate / first activation
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}    // once, before the first update, after the creating call returned
  virtual void update() { hookUnused_ |= kNoUpdate; }
  virtual void lateUpdate() { hookUnused_ |= kNoLate; }
  virtual void fixedUpdate() { hookUnused_ |= kNoFixed; }
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}
  // Physics contacts (filled by the physics layer).
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider*) {}
  virtual void onTriggerStay(Collider*) {}
  virtual void onTriggerExit(Collider*) {}

  // Instantiate copies a component; this hook lets it point references to
  // objects inside the copied tree at their copies.
  virtual void remapReferences(const std::vector<std::pair<Object*, Object*>>& /*originalToCopy*/) {}

  // Named delayed calls on scaled game time; they fire on disabled components
  // and inactive objects and die with the component. Several pending calls of
  // one name are allowed.
  bool invoke(std::string_view method, float delaySeconds);
  bool invokeRepeating(std::string_view method, float delaySeconds, float periodSeconds);
  void cancelInvoke(std::string_view method);
  void cancelInvoke();
  bool isInvoking(std::string_view method) const;
  bool isInvoking() const;

  // Routines owned by this component.
  RoutineHandle startRoutine(Routine routine, std::string name = {});
  void stopRoutine(RoutineHandle handle);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();

  // Shorthands to the owner.
  template <class T>
  T* getComponent() const;

 private:
  friend class Object;
  friend class Engine;
  enum : uint8_t { kNoUpdate = 1, kNoLate = 2, kNoFixed = 4 };

  Object* object_ = nullptr;
  uint64_t seq_ = 0;
  bool enabledSelf_ = true;
  bool created_ = false;
  bool active_ = false;  // onEnable ran and onDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  uint8_t hookUnused_ = 0;
  uint8_t listed_ = 0;
};

// Ordered list of names for the 32 layers (one project-wide table).
struct Layers {
  static constexpr int kCount = 32;
  static std::string_view name(int layer);
  static int fromName(std::string_view name);  // -1 when unknown
  static uint32_t mask(std::initializer_list<std::string_view> names);
};

// The project's tags (the engine's standard ones and the game's own).
struct Tags {
  static bool isDefined(std::string_view tag);
};

class Object : public Entity {
 public:
  ~Object() override;

  // Identity.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  void setLayerRecursively(int layer);
  bool isStatic() const { return static_; }
  void setStatic(bool s) { static_ = s; }

  // Activation.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Ownership: the scene it belongs to, null for templates.
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return scene_ == nullptr; }
  Engine& engine() const { return *engine_; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  Object* root();
  const std::vector<Object*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* child(int index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // Re-parents (null detaches to the scene root). keepWorld keeps the world
  // pose; otherwise the local values are kept.
  void setParent(Object* parent, bool keepWorld = true);
  bool isChildOf(const Object* ancestor) const;
  // A direct child by name, or a path "a/b/c" of direct children.
  Object* findChild(std::string_view nameOrPath) const;
  // The path first, then depth-first over every descendant.
  Object* findDeepChild(std::string_view nameOrPath) const;

  // Transform (left-handed, Y up, Z forward; angles in degrees in Euler helpers).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& r);
  void setLocalScale(const glm::vec3& s);
  // Euler angles in degrees (pitch, yaw, roll), each read in [0, 360).
  glm::vec3 localEulerAngles() const;
  glm::vec3 eulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& r);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 transformVector(const glm::vec3& v) const;     // rotation and scale
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void translate(const glm::vec3& worldDelta);
  // Grows whenever any object's transform or parent changes (process-wide):
  // lets a subsystem skip re-reading poses when nothing moved.
  static uint64_t transformEpoch();
  // The transform epoch at which this object's world transform last became
  // out of date (itself or an ancestor moved); unchanged while it stays put.
  uint64_t transformStamp() const { return transformStamp_; }
  // Objects the physics keeps in its world (a collider or body on them) are
  // listed in the engine's watchedMoves() when their transform or layer
  // changes, so a sync between two queries visits only those.
  void watchMoves(bool on) { on ? ++moveWatchers_ : --moveWatchers_; }
  // Called by the one who drains watchedMoves().
  void clearMoveListed() { moveListed_ = false; }
  // True when something in this object's subtree changed since the mark was
  // last cleared: a local pose, the parent or the children, the sibling
  // order, activation, a component added, removed, enabled or disabled, or
  // what a component reports through markSubtreeChanged(). A marked object's
  // ancestors are marked too, so one look at an object tells whether anything
  // below it changed. New objects start marked. One watcher owns the marks:
  // the UI's placement of rect transforms (ui/rect_transform.cpp), which
  // clears them where it has caught up.
  bool subtreeChanged() const { return subtreeChanged_; }
  // Marks this object and its ancestors.
  void markSubtreeChanged();
  // Clears the mark of this object and of everything below it.
  void clearSubtreeChanged();
  // The same for what the subtree is made of, its poses left out: its
  // objects (parents, children, their order, activation) and their
  // components (added, removed, enabled, disabled). Owned by the UI's layout
  // rebuild (ui/layout.cpp), which keeps what it found in a tree while the
  // tree is made of the same parts. Marking it marks subtreeChanged too.
  bool subtreeStructureChanged() const { return structureChanged_; }
  void markStructureChanged();
  void clearStructureChanged();

  // Components.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  // Adds a component created by the type registry (scene files, scripts).
  Component* addComponent(const TypeInfo& type);
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Object* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Object* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  friend class Scene;
  Object() = default;

  void attach(std::unique_ptr<Component> c);
  void markTransformDirty();
  // The part of markTransformDirty an object already dirty needs: a new stamp, and its watchers told.
  void stampMove();
  void refreshActiveInHierarchy();
  void removeChild(Object* child);

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  size_t ownerIndex_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool static_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  bool persistent_ = false;

  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 localToWorld_{1.0f};
  // The local matrix, made from the local pose as it is while
  // localMatrixMade_ (every write of the local pose clears it): a moved parent
  // leaves it as it is.
  mutable glm::mat4 localMatrix_{1.0f};
  mutable bool localMatrixMade_ = false;
  mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};  // the world rotation, while !rotationDirty_
  mutable bool worldDirty_ = true;
  mutable bool rotationDirty_ = true;
  uint64_t transformStamp_ = 0;
  uint16_t moveWatchers_ = 0;
  bool moveListed_ = false;  // in the engine's watchedMoves()
  bool subtreeChanged_ = true;
  bool structureChanged_ = true;
  void noteWatchedMove();
};

template <class T>
T* Component::getComponent() const {
  return object_ ? object_->getComponent<T>() : nullptr;
}

}  // namespace eng
