// Which pairs collide, and the contact and trigger hooks after each step:
// this step's touching pairs against the last step's, once per event.
#include "engine/physics/joints.h"
#include "engine/physics/world_internal.h"

#include <algorithm>
#include <functional>

namespace eng::physics_detail {

namespace {
constexpr float kSolidTouch = 0.01f;  // a resting contact may float this far apart
// Stricter than the solid limit: a gap of 0.005 still counts as touching between solid colliders,
// but a trigger pair needs a distance of zero or less.
constexpr float kTriggerTouch = 0.0f;
}  // namespace


namespace {
// One half of a pair as the filter judges it. The object stays null when the side is a whole body,
// so code that reads it has to test it and fall back on the body.
struct PairSide {
  PairKind kind = PairKind::None;
  int layer = 0;
  const BodyState* body = nullptr;
  const Object* object = nullptr;  // a collider's own object
};

// The rider flag is tested first and hides both motion and trigger state, so a rider has one kind
// whatever it is attached to.
PairKind kindOf(Motion m, bool trigger, bool rider) {
  if (rider) return PairKind::Rider;
  switch (m) {
    case Motion::Static: return trigger ? PairKind::StaticTrigger : PairKind::Static;
    case Motion::Kinematic: return trigger ? PairKind::KinematicTrigger : PairKind::Kinematic;
    case Motion::Dynamic: return trigger ? PairKind::DynamicTrigger : PairKind::Dynamic;
    case Motion::Controller: return trigger ? PairKind::ControllerTrigger : PairKind::Controller;
  }
  return PairKind::None;
}

// The user index tells which type the user pointer has, so it must be checked before the cast. An
// object with any other index keeps kind None, and kindRule refuses that against everything.
PairSide sideOf(const btCollisionObject* o) {
  PairSide s;
  if (o->getUserIndex() == kUserBody) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    // A body without members also gets None, and a body side is never a trigger here, since only
    // the collider branch asks isTrigger.
    s.kind = b->members.empty() ? PairKind::None : kindOf(b->motion(), false, false);
    s.layer = b->rb->object()->layer();
    s.body = b;
  } else if (o->getUserIndex() == kUserCollider) {
    auto* c = static_cast<const ColliderState*>(o->getUserPointer());
    s.kind = kindOf(c->motion(), c->collider->isTrigger(), c->ridesController);
    s.layer = c->layer();
    s.body = c->attached;
    s.object = c->collider->object();
  }
  return s;
}

struct KindTraits {
  Motion motion;
  bool trigger, rider;
};

// Undoes kindOf so that kindRule can reason about motion and trigger separately. A kind added to
// one switch needs its match in the other. None gets filler values, which kindRule never reads
// because it returns before calling this.
KindTraits traitsOf(PairKind k) {
  switch (k) {
    case PairKind::Static: return {Motion::Static, false, false};
    case PairKind::Kinematic: return {Motion::Kinematic, false, false};
    case PairKind::Dynamic: return {Motion::Dynamic, false, false};
    case PairKind::Controller: return {Motion::Controller, false, false};
    case PairKind::StaticTrigger: return {Motion::Static, true, false};
    case PairKind::KinematicTrigger: return {Motion::Kinematic, true, false};
    case PairKind::DynamicTrigger: return {Motion::Dynamic, true, false};
    case PairKind::ControllerTrigger: return {Motion::Controller, true, false};
    case PairKind::Rider: return {Motion::Kinematic, true, true};
    case PairKind::None: break;
  }
  return {Motion::Static, false, false};
}

// Which kinds of sides may meet, whatever their layers and objects.
bool kindRule(PairKind ka, PairKind kb) {
  if (ka == PairKind::None || kb == PairKind::None) return false;
  const KindTraits a = traitsOf(ka), b = traitsOf(kb);
  if (a.rider || b.rider) {
    // It meets what its controller cannot, solid colliders (static ones too);
    // triggers the controller meets itself.
    const KindTraits& other = a.rider ? b : a;
    return !other.trigger && !other.rider && other.motion != Motion::Controller;
  }
  // This has to come before the trigger test: a static trigger and a static collider never meet,
  // while a static trigger and a kinematic collider pass on the next line.
  if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
  if (a.trigger || b.trigger) return true;
  // From here on both sides are solid. A controller pairs with dynamic sides only, a dynamic side
  // with anything left, and two kinematic sides with each other; kinematic against static is
  // refused.
  if (a.motion == Motion::Controller) return b.motion == Motion::Dynamic;
  if (b.motion == Motion::Controller) return a.motion == Motion::Dynamic;
  if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic) return true;
  return a.motion == Motion::Kinematic && b.motion == Motion::Kinematic;
}

// Works out kindRule once for every combination, so that the broadphase test is a single lookup.
// Enumerator values serve as indices and must stay within 0 to kPairKinds - 1.
struct KindTable {
  bool meet[kPairKinds][kPairKinds];
  KindTable() {
    for (int a = 0; a < kPairKinds; ++a)
      for (int b = 0; b < kPairKinds; ++b) meet[a][b] = kindRule(static_cast<PairKind>(a), static_cast<PairKind>(b));
  }
};
const KindTable kKinds;
}  // namespace

PairKind pairKind(const btCollisionObject* o) { return sideOf(o).kind; }

bool kindsMeet(PairKind a, PairKind b) { return kKinds.meet[static_cast<int>(a)][static_cast<int>(b)]; }

// Runs from the cheapest test to the dearest, and a pair has to pass them all. The groups hold the
// layer plus one, hence the subtraction: group 4 means layer 3.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Every pair let through has layers that collide: most overlaps of a
  // frame (a figure's hit boxes among themselves) end at this test, which
  // reads the layers the step's sync left in the proxies' groups.
  if (!world->layersCollide(p0->m_collisionFilterGroup - 1, p1->m_collisionFilterGroup - 1)) return false;
  const PairSide a = sideOf(o0);
  const PairSide b = sideOf(o1);
  if (!kindsMeet(a.kind, b.kind)) return false;
  // Colliders of one body never meet each other. The null test matters, because two sides without
  // a body would otherwise compare equal and be dropped.
  if (a.body && a.body == b.body) return false;
  if (a.kind == PairKind::Rider || b.kind == PairKind::Rider) {
    // Its own body's parts never.
    const PairSide& rider = a.kind == PairKind::Rider ? a : b;
    const PairSide& other = a.kind == PairKind::Rider ? b : a;
    // A collider side is judged by its own object; a side that has a body is also judged by where
    // that body's object sits below the rider.
    if (other.object && (other.object == rider.object || other.object->isChildOf(rider.object))) return false;
    if (other.body && other.body->rb->object()->isChildOf(rider.object)) return false;
  }
  // Checks the layers again, this time as the body or collider reports them now, which can differ
  // from what the proxies were given at the last sync.
  return world->layersCollide(a.layer, b.layer);
}

namespace {
// Orders by first id, then second: (1,9), (2,3), (2,5). The binary search, the merging of
// duplicates and the walk in dispatchContacts all rely on this same order.
bool pairBefore(const PairInfo& x, const PairInfo& y) { return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb); }
}  // namespace

// Needs `touching` sorted by pairBefore and the ids passed smaller first, the way collectContacts
// stores them; a swapped pair would not be found.
bool WorldImpl::wasTouching(uint64_t ka, uint64_t kb) const {
  PairInfo probe;
  probe.ka = ka;
  probe.kb = kb;
  auto it = std::lower_bound(touching.begin(), touching.end(), probe, pairBefore);
  return it != touching.end() && it->ka == ka && it->kb == kb;
}

// Reduces Bullet's manifolds to one sorted entry per touching pair of colliders. It must run
// before dispatchContacts in a step, because `touching` still has to hold the previous step's
// pairs when freshness is decided.
void WorldImpl::collectContacts(std::vector<PairInfo>& out) {
  out.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Resolved per point and not per manifold, since the point's index can select a different
      // collider of the same object.
      ColliderState* s0 = resolve(o0, pt.m_index0);
      ColliderState* s1 = resolve(o1, pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      const bool trigger = s0->collider->isTrigger() || s1->collider->isTrigger();
      if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      // Solid contacts that involve a controller are not reported from here; its trigger contacts
      // go through.
      if (!trigger && (s0->isController() || s1->isController())) continue;
      // The smaller id always becomes side A, so a pair has the same key in whichever order Bullet
      // lists the bodies: ids 7 and 3 are stored as (3,7).
      const bool zeroFirst = s0->id < s1->id;
      ColliderState* a = zeroFirst ? s0 : s1;
      ColliderState* b = zeroFirst ? s1 : s0;
      // Points of one manifold mostly belong to one pair: extend the last entry.
      if (out.empty() || out.back().ka != a->id || out.back().kb != b->id) {
        out.emplace_back();
        PairInfo& info = out.back();
        info.ka = a->id;
        info.kb = b->id;
        info.a = a;
        info.b = b;
        info.trigger = trigger;
        info.fresh = !trigger && !wasTouching(info.ka, info.kb);
      }
      if (trigger) continue;
      PairInfo& info = out.back();
      // Bullet's normal points from its second body towards its first. When the ids swapped the
      // sides it is negated, so that it points towards A in both cases.
      const btVector3 towardA = zeroFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      info.impulseOnA += towardA * pt.getAppliedImpulse();
      // Contact points are only reported on enter.
      if (info.fresh) {
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        info.points.push_back(ContactPoint{toGlm(mid), toGlm(towardA), pt.getDistance(), a->collider, b->collider});
      }
    }
  }
  // Stable, so the points of a pair keep the order they were found in, and makeCollision takes the
  // first one as the place to measure velocity.
  std::stable_sort(out.begin(), out.end(), pairBefore);
  // Merge entries of the same pair (compound bodies, several manifolds).
  size_t w = 0;
  // Compacts in place, with w counting the entries kept. Keys (1,2), (1,2), (1,4) become two
  // entries: the second adds its impulse and points to the first, and the third moves down to
  // index 1.
  for (size_t r = 0; r < out.size(); ++r) {
    if (w > 0 && out[w - 1].ka == out[r].ka && out[w - 1].kb == out[r].kb) {
      out[w - 1].impulseOnA += out[r].impulseOnA;
      out[w - 1].points.insert(out[w - 1].points.end(), out[r].points.begin(), out[r].points.end());
    } else {
      if (w != r) out[w] = std::move(out[r]);
      ++w;
    }
  }
  out.resize(w);
}

namespace {
// Velocity of the body's material at a world point, from the saved pre values: linear plus angular
// cross offset. Turning at (0,0,2) with the point 3 along X from the centre adds (0,6,0). A
// collider without a body in the world counts as still.
glm::vec3 velocityAt(const ColliderState* s, const glm::vec3& p) {
  if (!s->attached || !s->attached->inWorld) return glm::vec3(0.0f);
  const BodyState& b = *s->attached;
  return toGlm(b.preLinear + b.preAngular.cross(toBt(p) - b.preCom));
}

enum class EventKind { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

// The handles notice a destroyed collider. The raw state pointers are compared with the collider's
// current state before `info` is used, because makeCollision follows the same pointers inside it.
struct PendingEvent {
  EventKind kind;
  Handle<Collider> a, b;
  ColliderState* sa;
  ColliderState* sb;
  PairInfo info;
};

// Objects that hear about a collider's contacts: its own and its body's.
void sendToSide(Collider* self, const std::function<void(Component*)>& fn) {
  Object* own = self->object();
  forEachComponent(own, fn);
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->object() != own) forEachComponent(rb->object(), fn);
}

// Tells the contact from one side. Entries are stored from A's view, so for B the impulse and
// normals change sign and the colliders of each point swap.
Collision makeCollision(const PairInfo& info, bool forA, bool exit) {
  Collision c;
  const ColliderState* self = forA ? info.a : info.b;
  const ColliderState* other = forA ? info.b : info.a;
  c.collider = other->collider;
  c.thisCollider = self->collider;
  c.object = other->collider->object();
  c.rigidbody = other->attached ? other->attached->rb : nullptr;
  // Fallback for a pair without points, as on exit: velocities are then compared at this
  // collider's own object position.
  glm::vec3 at = self->collider->object()->position();
  if (!info.points.empty()) at = info.points.front().point;
  c.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
  if (exit) return c;
  c.impulse = toGlm(forA ? info.impulseOnA : -info.impulseOnA);
  c.contacts.reserve(info.points.size());
  for (const ContactPoint& p : info.points) {
    ContactPoint q = p;
    if (!forA) {
      q.normal = -p.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    c.contacts.push_back(q);
  }
  return c;
}
}  // namespace

// Walks two sorted lists in step. With (1,2), (1,4) before and (1,2), (3,5) now, (1,2) continues,
// (1,4) exits and (3,5) enters. Events are queued first and sent afterwards, so handlers cannot
// disturb the walk. Entries in `touching` must still point at live states here.
void WorldImpl::dispatchContacts(std::vector<PairInfo>& now) {
  std::vector<PendingEvent> events;
  size_t j = 0;  // walks the previous pairs alongside
  for (PairInfo& info : now) {
    while (j < touching.size() && pairBefore(touching[j], info)) {
      const PairInfo& gone = touching[j++];
      events.push_back({gone.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, gone.a->handle,
                        gone.b->handle, gone.a, gone.b, gone});
    }
    const bool was = j < touching.size() && touching[j].ka == info.ka && touching[j].kb == info.kb;
    if (was) ++j;
    if (info.trigger) {
      events.push_back({was ? EventKind::TriggerStay : EventKind::TriggerEnter, info.a->handle, info.b->handle, info.a,
                        info.b, {}});
    } else if (!was) {
      // A solid pair that keeps touching queues nothing; only triggers have a stay event.
      events.push_back({EventKind::CollisionEnter, info.a->handle, info.b->handle, info.a, info.b, info});
    }
  }
  for (; j < touching.size(); ++j) {
    const PairInfo& gone = touching[j];
    events.push_back({gone.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, gone.a->handle,
                      gone.b->handle, gone.a, gone.b, gone});
  }
  // Done before any handler runs, so `touching` already describes this step. The queued events
  // hold their own copies and keep their points when these are cleared.
  std::swap(touching, now);
  for (PairInfo& p : touching) p.points.clear();  // only needed for this step's enter events
  for (PendingEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // A handler may have destroyed or switched off a collider of a later event.
    if (!a || !b || a->isDestroyed() || b->isDestroyed() || a->state() != e.sa || b->state() != e.sb) continue;
    switch (e.kind) {
      case EventKind::TriggerEnter:
        sendToSide(a, [b](Component* c) { c->onTriggerEnter(b); });
        // Both handles are read again because the first side's handlers may have destroyed either
        // collider.
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerEnter(a); });
        break;
      case EventKind::TriggerStay:
        sendToSide(a, [b](Component* c) { c->onTriggerStay(b); });
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerStay(a); });
        break;
      case EventKind::TriggerExit:
        sendToSide(a, [b](Component* c) { c->onTriggerExit(b); });
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerExit(a); });
        break;
      case EventKind::CollisionEnter:
      case EventKind::CollisionExit: {
        const bool exit = e.kind == EventKind::CollisionExit;
        // Both records are built before anyone is told, since A's handlers may change or remove
        // the states that makeCollision reads.
        const Collision forA = makeCollision(e.info, true, exit);
        const Collision forB = makeCollision(e.info, false, exit);
        sendToSide(a, [&](Component* c) { exit ? c->onCollisionExit(forA) : c->onCollisionEnter(forA); });
        if ((a = e.a.get()) && (b = e.b.get()) && b->state() == e.sb)
          sendToSide(b, [&](Component* c) { exit ? c->onCollisionExit(forB) : c->onCollisionEnter(forB); });
        break;
      }
    }
  }
}

void WorldImpl::checkJointBreaks(float) {
  struct Notice {
    Handle<Joint> joint;
    float force;
  };
  // Breaks are gathered first and reported after the loop, so that handlers which add or remove
  // joints cannot upset the iteration.
  std::vector<Notice> notices;
  for (auto& js : joints) {
    if (!js->constraint || js->broken) continue;
    Joint* j = js->joint;
    const float force = js->feedback.m_appliedForceBodyA.length();
    const float torque = js->feedback.m_appliedTorqueBodyA.length();
    // Strictly greater: with a limit of 100, a force of 100 holds and 100.5 breaks. The default
    // limit of infinity is never exceeded. Either limit is enough, but the notice carries the
    // force even when the torque broke the joint.
    if (force > j->breakForce() || torque > j->breakTorque()) {
      // The world keeps a plain pointer, so the constraint leaves it before being freed. The
      // broken flag then stops later setters from bringing the joint back through rebuild.
      world->removeConstraint(js->constraint.get());
      js->constraint.reset();
      js->broken = true;
      notices.push_back({js->handle, force});
    }
  }
  for (Notice& n : notices)
    if (Joint* j = n.joint.get()) j->reportBreak(n.force);
}

}  // namespace eng::physics_detail
