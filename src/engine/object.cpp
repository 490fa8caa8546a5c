/*
 * Keeps a tree of objects with their poses, activation and components, and hands lifecycle, timer
 * and routine work to the engine. Setters write local values and mark caches dirty down the tree,
 * while change marks run up to the ancestors; world poses are worked out only when read, through
 * the parents. Re-parenting ties it all together: it relinks the lists, moves the scene pointer
 * down the subtree, solves a new local pose and then settles activation. The move counter below is
 * shared by every object in the process, so it tells that something moved, and each object's stamp
 * tells which.
 */
#include "engine/object.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

// --- layers ----------------------------------------------------------------

namespace {
// The project-wide layer table. Unnamed layers have an empty name.
constexpr std::array<std::string_view, Layers::kCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Ladder", "Character", "Items", "", "", "TargetZone", "SpawnTrigger", "Vehicle",
    "", "RunOver", "", "", "Hitboxes", "RenderTarget_Inventory", "Buildable", "BuildableDisabled",
    "GhostPlaneLayer", "AirDropSpawnArea", "", "Constructable", "", "Rock", "", ""};
}  // namespace

// --- tags ----------------------------------------------------------------------

bool Tags::isDefined(std::string_view tag) {
  static constexpr std::array<std::string_view, 15> kTags = {
      "Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController", "Ruins",
      "Items", "Tree", "Rock", "Road", "BuildableGround", "Terrain", "Platform"};
  // The match is exact and case-sensitive: "Player" is defined, "player" is not.
  for (std::string_view t : kTags)
    if (t == tag) return true;
  return false;
}

std::string_view Layers::name(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return kLayerNames[static_cast<size_t>(layer)];
}

int Layers::fromName(std::string_view name) {
  // Unnamed slots hold empty names, so without this test an empty name would match layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (kLayerNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

// Unknown names add no bit and raise no error, so a misspelt name just leaves its layer out.
// Example: "Water" (4) and "UI" (5) give 16 + 32 = 48.
uint32_t Layers::mask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (std::string_view n : names) {
    const int l = fromName(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

// --- component -------------------------------------------------------------

Component::Component(const Component& other) : Entity(other), enabledSelf_(other.enabledSelf_) {}

Component::~Component() = default;

Handle<Object> Component::objectHandle() const { return Handle<Object>(object_); }

// The flag is stored and the structure marked in every case, but the engine is told only once the
// component has been created. Before that, the stored flag is enough: attach() reads it after
// onCreate().
void Component::setEnabled(bool enabled) {
  if (enabledSelf_ == enabled) return;
  enabledSelf_ = enabled;
  if (object_) object_->markStructureChanged();
  if (!object_ || object_->isTemplate() || !created_ || destroyed_) return;
  Engine& e = object_->engine();
  // active_ guards both ways, so enabling and disabling stay paired even when the object's own
  // activation has already switched the component.
  if (enabled && object_->activeInHierarchy() && !active_) e.enableComponent(this);
  else if (!enabled && active_) e.disableComponent(this);
}

bool Component::invoke(std::string_view method, float delaySeconds) {
  return object_ && object_->engine().invoke(this, method, delaySeconds, 0, false);
}

bool Component::invokeRepeating(std::string_view method, float delaySeconds, float periodSeconds) {
  return object_ && object_->engine().invoke(this, method, delaySeconds, periodSeconds, true);
}

void Component::cancelInvoke(std::string_view method) {
  // An empty name would reach the engine as the same call the overload without arguments makes for
  // all names, so it is ignored here. isInvoking() and stopRoutine() by name do likewise.
  if (object_ && !method.empty()) object_->engine().cancelInvoke(this, method);
}

void Component::cancelInvoke() {
  if (object_) object_->engine().cancelInvoke(this, {});
}

bool Component::isInvoking(std::string_view method) const {
  return object_ && !method.empty() && object_->engine().isInvoking(this, method);
}

bool Component::isInvoking() const { return object_ && object_->engine().isInvoking(this, {}); }

RoutineHandle Component::startRoutine(Routine routine, std::string name) {
  // A component without an object, or one already destroyed, gets a default handle and the routine
  // is dropped.
  if (!object_ || destroyed_) return {};
  return object_->engine().startRoutine(this, std::move(routine), std::move(name));
}

void Component::stopRoutine(RoutineHandle handle) {
  if (object_) object_->engine().stopRoutine(handle);
}

void Component::stopRoutine(std::string_view name) {
  if (object_ && !name.empty()) object_->engine().stopRoutines(this, name);
}

void Component::stopAllRoutines() {
  if (object_) object_->engine().stopRoutines(this, {});
}

// --- object ----------------------------------------------------------------

Object::~Object() = default;

void Object::setLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) {
    logError("Object '{}': layer {} is outside 0..31", name_, layer);
    return;
  }
  // Only a real change is listed, so setting the same layer again costs a physics sync nothing.
  if (layer_ != layer) noteWatchedMove();
  layer_ = layer;
}

void Object::setLayerRecursively(int layer) {
  setLayer(layer);
  for (Object* c : children_) c->setLayerRecursively(layer);
}

void Object::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  markStructureChanged();
  // Under an inactive parent only the object's own flag changes; it takes effect when the parent
  // becomes active.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  if (active && parentActive) engine_->activateTree(this);
  else if (!active && activeInHierarchy_) engine_->deactivateTree(this);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Object* Object::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}


// Roots are ordered in their scene's list, others in their parent's. A parentless template is in
// neither and reports 0, the same as a first sibling.
int Object::siblingIndex() const {
  const std::vector<Object*>* list = nullptr;
  if (parent_) list = &parent_->children_;
  else if (scene_) list = &scene_->roots_;
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Object::setSiblingIndex(int index) {
  std::vector<Object*>* list = nullptr;
  if (parent_) list = &parent_->children_;
  else if (scene_) list = &scene_->roots_;
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // The index counts places after the object has been taken out. Example: in A, B, C, moving A to
  // 1 leaves B, C and gives B, A, C; an index of 9 is clamped to 2 and puts it last.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
  markStructureChanged();
}

// Any index past the end is clamped, so a huge one means last.
void Object::setAsLastSibling() { setSiblingIndex(1 << 30); }

// The walk starts at the object itself, so an object counts as its own child; setParent() relies
// on that to refuse an object as its own parent.
bool Object::isChildOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void Object::removeChild(Object* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  markStructureChanged();
}

namespace {
// The assignment comes in as a function because scene_ is private: the lambda written inside
// setParent() may touch it, this free function may not.
void setSceneRecursively(Object* o, Scene* s, void (*assign)(Object*, Scene*)) {
  assign(o, s);
  for (Object* c : o->children()) setSceneRecursively(c, s, assign);
}
}  // namespace

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || destroyed_) return;
  if (parent && parent->isChildOf(this)) {
    logError("Object '{}': cannot become a child of its own descendant '{}'", name_, parent->name_);
    return;
  }
  // The world pose must be read before any relinking, since these getters go through parent_.
  // Reading it also cleans the caches, so the later dirty walk goes down to the children.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  // removeChild() marks the old parent's chain; the marking below covers the new one. Both trees
  // have changed.
  if (parent_) parent_->removeChild(this);
  else if (scene_) std::erase(scene_->roots_, this);

  // Detaching keeps the current scene. Under a template parent the scene becomes null, which turns
  // the whole subtree into templates.
  Scene* newScene = parent ? parent->scene_ : (scene_ ? scene_ : nullptr);
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  else if (newScene) newScene->roots_.push_back(this);
  subtreeChanged_ = structureChanged_ = false;  // so that the walks up start here, under the new parent
  markStructureChanged();
  if (newScene != scene_)
    setSceneRecursively(this, newScene, [](Object* o, Scene* s) { o->scene_ = s; });

  if (keepWorld) {
    // The local fields are written directly, past the setters, so the cached local matrix has to
    // be dropped by hand.
    localMatrixMade_ = false;
    if (parent) {
      const glm::mat4 inv = glm::inverse(parent->localToWorld());
      localPosition_ = glm::vec3(inv * glm::vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      const glm::vec3 ps = parent->lossyScale();
      // Scale is solved per axis, and a zero parent axis gives 0 instead of a division by zero.
      // Example: world scale (4, 4, 4) under a parent scale of (2, 1, 0) gives (2, 4, 0).
      localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  markTransformDirty();

  // activeInHierarchy_ still holds the state under the old parent, so comparing shows whether to
  // switch. This comes last, when parent, scene and pose are in place.
  const bool shouldBeActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (shouldBeActive && !activeInHierarchy_) engine_->activateTree(this);
  else if (!shouldBeActive && activeInHierarchy_) engine_->deactivateTree(this);
}

// Each part takes the first live child of that name and does not go back: if two children are
// called "a" and only the second holds "b", "a/b" gives null. An empty path gives null too, while
// a trailing slash is harmless.
Object* Object::findChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* c : cur->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Object*>(cur);
}

Object* Object::findDeepChild(std::string_view nameOrPath) const {
  if (Object* o = findChild(nameOrPath)) return o;
  for (const Object* c : children_) {
    if (c->destroyed_) continue;
    // findChild() has already tried plain names, so this catches names it cannot match: an empty
    // one, or one that itself contains a slash.
    if (c->name_ == nameOrPath) return const_cast<Object*>(c);
    if (Object* o = c->findDeepChild(nameOrPath)) return o;
  }
  return nullptr;
}

// --- transform -------------------------------------------------------------

namespace {
uint64_t g_transformEpoch = 0;
}  // namespace

uint64_t Object::transformEpoch() { return g_transformEpoch; }

void Object::markSubtreeChanged() {
  // A marked object's ancestors are marked already.
  for (Object* o = this; o && !o->subtreeChanged_; o = o->parent_) o->subtreeChanged_ = true;
}

void Object::clearSubtreeChanged() {
  if (!subtreeChanged_) return;  // nothing below is marked either
  subtreeChanged_ = false;
  // The marks below must go as well. One left behind would stop the next markSubtreeChanged() at
  // that object, and the ancestors cleared here would miss the change.
  for (Object* c : children_) c->clearSubtreeChanged();
}

void Object::markStructureChanged() {
  markSubtreeChanged();
  for (Object* o = this; o && !o->structureChanged_; o = o->parent_) o->structureChanged_ = true;
}

void Object::clearStructureChanged() {
  if (!structureChanged_) return;
  structureChanged_ = false;
  for (Object* c : children_) c->clearStructureChanged();
}

void Object::noteWatchedMove() {
  // moveListed_ keeps an object from being listed twice until whoever drains the list clears it.
  if (moveWatchers_ == 0 || moveListed_ || !engine_) return;
  moveListed_ = true;
  engine_->watchedMoves_.push_back(Handle<Object>(this));
}

inline void Object::stampMove() {
  transformStamp_ = ++g_transformEpoch;
  if (moveWatchers_) noteWatchedMove();
}

// World matrix and rotation are cached apart: reading position() cleans only the first, so both
// flags must be set before the walk may stop. Reading a child's cache refreshes its parent's
// first, which is why nothing clean lies below an object dirty in both.
void Object::markTransformDirty() {
  stampMove();
  if (worldDirty_ && rotationDirty_) return;  // a dirty object's descendants are dirty already
  worldDirty_ = true;
  rotationDirty_ = true;
  // A dirty child only needs its stamp: no call down its subtree.
  for (Object* c : children_) {
    if (c->worldDirty_ && c->rotationDirty_) c->stampMove();
    else c->markTransformDirty();
  }
}

namespace {
// A set to the very same value (bit for bit) changes nothing: no object below
// needs its world pose worked out again.
template <class T>
bool sameBits(const T& a, const T& b) {
  // Unlike ==, this tells 0.0 from -0.0 and takes a NaN with the same bits as unchanged.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Object::setLocalPosition(const glm::vec3& p) {
  if (sameBits(p, localPosition_)) return;
  localPosition_ = p;
  localMatrixMade_ = false;
  markSubtreeChanged();
  // Clearing one flag is enough, as the early return needs both.
  worldDirty_ = false;  // force the walk: children may be clean
  markTransformDirty();
}

void Object::setLocalRotation(const glm::quat& r) {
  if (sameBits(r, localRotation_)) return;
  localRotation_ = r;
  localMatrixMade_ = false;
  markSubtreeChanged();
  worldDirty_ = false;
  markTransformDirty();
}

void Object::setLocalScale(const glm::vec3& s) {
  if (sameBits(s, localScale_)) return;
  localScale_ = s;
  localMatrixMade_ = false;
  markSubtreeChanged();
  worldDirty_ = false;
  markTransformDirty();
}

// Although const, this writes the caches, so reading poses from several threads at once needs them
// clean beforehand.
const glm::mat4& Object::localToWorld() const {
  if (worldDirty_) {
    if (!localMatrixMade_) {
      // Translation, rotation and scale put straight into place (two full
      // matrix products cost four times as much).
      const glm::mat3 r = glm::mat3_cast(localRotation_);
      // Each rotation column is scaled by its own axis, so scale applies first, then rotation,
      // then translation. Example: unrotated, with scale (2, 1, 1) at (5, 0, 0), the local point
      // (1, 0, 0) lands on (7, 0, 0).
      localMatrix_ = glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                               glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
      localMatrixMade_ = true;
    }
    // The recursion climbs only to the first clean ancestor and leaves every matrix on the way
    // cached for siblings.
    localToWorld_ = parent_ ? parent_->localToWorld() * localMatrix_ : localMatrix_;
    worldDirty_ = false;
  }
  return localToWorld_;
}

glm::mat4 Object::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Object::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Object::rotation() const {
  if (rotationDirty_) {
    // Built from rotations alone, not taken out of the matrix, so scale cannot distort it.
    // Normalizing keeps rounding errors from growing down a deep chain.
    rotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationDirty_ = false;
  }
  return rotation_;
}

glm::vec3 Object::localEulerAngles() const { return eulerFromQuat(localRotation_); }
glm::vec3 Object::eulerAngles() const { return eulerFromQuat(rotation()); }
void Object::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
void Object::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

// A plain product per axis that ignores rotation between the levels. Under a parent scaled (2, 1,
// 1), a child turned 90 degrees about Y still reports (2, 1, 1), though it is its z axis that gets
// stretched. It is not cached and climbs to the root each time.
glm::vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Object::setPosition(const glm::vec3& p) {
  // Example: under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local
  // (2, 0, 0).
  if (parent_) setLocalPosition(glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)));
  else setLocalPosition(p);
}

void Object::setRotation(const glm::quat& r) {
  // Solves parent rotation * local = r for the local rotation.
  if (parent_) setLocalRotation(glm::normalize(glm::inverse(parent_->rotation()) * r));
  else setLocalRotation(r);
}

// Both setters solve in the parent's space, so neither result depends on the other.
void Object::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  setRotation(r);
  setPosition(p);
}

glm::vec3 Object::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }
glm::vec3 Object::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Object::transformVector(const glm::vec3& v) const { return glm::mat3(localToWorld()) * v; }
glm::vec3 Object::inverseTransformPoint(const glm::vec3& p) const {
  // The inverse is worked out on every call; for many points, take worldToLocal() once.
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1.0f));
}
glm::vec3 Object::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Object::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Object::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Object::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Object::translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

// --- components ------------------------------------------------------------

Component* Object::addComponent(const TypeInfo& type) {
  // The cast below is unchecked, so only types flagged as components may get that far.
  if (!(type.flags & kTypeComponent) || !type.create) {
    logError("Object '{}': '{}' is no component type that can be created", name_, type.name);
    return nullptr;
  }
  auto* c = static_cast<Component*>(type.create());
  attach(std::unique_ptr<Component>(c));
  return c;
}

void Object::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->seq_ = engine_->nextSeq_++;
  components_.push_back(std::move(c));
  markStructureChanged();
  // No hook runs here for a template or an inactive object; created_ stays false.
  if (isTemplate() || !activeInHierarchy_ || destroyed_) return;
  // onCreate() may destroy the component, so the handle is tested before raw is touched again.
  Handle<Component> h(raw);
  // Set before the hook, so that a setEnabled() call made inside it takes effect at once.
  raw->created_ = true;
  raw->onCreate();
  if (!h || raw->destroyed_) return;
  // Everything is tested afresh, because onCreate() may have disabled the component, deactivated
  // the object or already enabled it.
  if (raw->enabledSelf_ && activeInHierarchy_ && !raw->active_) engine_->enableComponent(raw);
}

void Object::refreshActiveInHierarchy() {
  // Parents are settled before their children, which read the flag just written. Only flags change
  // here; no hook is called.
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (Object* c : children_) c->refreshActiveInHierarchy();
}

}  // namespace eng
