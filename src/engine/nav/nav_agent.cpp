/*
 * Walks an object over the navigation mesh by moving a Detour path corridor along with it. A
 * destination request snaps the target to the mesh and either slides the end of the current path
 * or marks a new path as pending. The per-frame step then checks the corridor against mesh
 * changes, takes in outside moves of the object, plans if the path budget allows, steers or
 * crosses a link, and writes position and heading back. During a crossing the corridor already
 * waits at the far side, and position_ catches up on landing.
 */
#include "engine/nav/nav_agent.h"

#include "engine/engine.h"
#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// Capacity of both the corridor and the search buffer; a path that fills it short of the target is
// marked truncated and continued later.
constexpr int kCorridorPolys = 1024;
constexpr int kCorners = 8;
constexpr float kArrived = 0.01f;          // metres short of the stopping point that count as there
constexpr float kExternalMove = 1e-3f;     // an object moved by someone else by more than this is re-seated
constexpr float kSlideLimit = 1.0f;        // up to this the agent slides along the mesh to a moved object
constexpr float kFacingSpeed = 0.05f;      // slower than this the agent keeps its heading

// Steering works on the ground plane; the height comes back from the corridor after each move.
glm::vec3 flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

// Returns the target itself once it is within reach, so a velocity settles exactly on the wanted
// value; the zero-length test keeps the division valid.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDelta) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxDelta || len <= 0) return to;
  return from + d * (maxDelta / len);
}

// What a kept answer was worked out over, bit for bit: the mesh (whose every
// change moves the world's version), the area mask, one point, and the
// corridor's target and polygons.
struct CorridorKey {
  uint64_t meshVersion = 0;
  uint32_t areaMask = 0;
  float point[3] = {0, 0, 0};
  float target[3] = {0, 0, 0};
  std::vector<dtPolyRef> path;

  // The length is compared before the polygons so that memcmp never reads past the corridor's
  // current path.
  bool sameCorridor(const dtPathCorridor& c) const {
    return std::memcmp(target, c.getTarget(), sizeof target) == 0 &&
           path.size() == static_cast<size_t>(c.getPathCount()) &&
           std::memcmp(path.data(), c.getPath(), sizeof(dtPolyRef) * path.size()) == 0;
  }
  bool same(uint64_t version, uint32_t mask, const float* p, const dtPathCorridor& c) const {
    return meshVersion == version && areaMask == mask && std::memcmp(point, p, sizeof point) == 0 && sameCorridor(c);
  }
  // Copies everything, because the corridor changes its own arrays in place and a pointer to them
  // would always compare equal.
  void take(uint64_t version, uint32_t mask, const float* p, const dtPathCorridor& c) {
    meshVersion = version;
    areaMask = mask;
    std::memcpy(point, p, sizeof point);
    std::memcpy(target, c.getTarget(), sizeof target);
    path.assign(c.getPath(), c.getPath() + c.getPathCount());
  }
};

}  // namespace

struct NavMeshAgent::Corners {
  bool valid = false;
  CorridorKey key;  // the point: the corridor's position
  // What the search found.
  int count = 0;
  float verts[kCorners * 3] = {};
  unsigned char flags[kCorners] = {};
  dtPolyRef refs[kCorners] = {};
};

struct NavMeshAgent::Slide {
  // The last slide that left the corridor as it was.
  bool unchanged = false;
  CorridorKey key;  // the point: where the end was slid to
};

NavMeshAgent::NavMeshAgent() = default;

// A copy starts with no world, corridor, path or stopped flag; it gets its place on the mesh when
// it is enabled.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o),
      speed_(o.speed_),
      acceleration_(o.acceleration_),
      angularSpeed_(o.angularSpeed_),
      stoppingDistance_(o.stoppingDistance_),
      autoRepath_(o.autoRepath_),
      areaMask_(o.areaMask_) {}

NavMeshAgent::~NavMeshAgent() = default;

// Needs world_ to be set. The filter is refilled on each call because the area mask can change
// between calls.
const dtQueryFilter& NavMeshAgent::queryFilter() {
  if (!filter_) filter_ = std::make_unique<dtQueryFilter>();
  // The same as a fresh filter: the world sets every value it changes from the
  // defaults, and the link costs it sets only ever gain entries.
  world_->makeFilter(areaMask_, *filter_);
  return *filter_;
}

void NavMeshAgent::slideTarget(const glm::vec3& to, const dtQueryFilter& filter) {
  if (!slide_) slide_ = std::make_unique<Slide>();
  Slide& s = *slide_;
  // Detour's slide is a search over the mesh from the corridor's end polygon
  // and target towards `to`, then a merge into the corridor's polygons: the
  // same inputs give the same outcome, and one that changed nothing before
  // changes nothing again.
  if (s.unchanged && s.key.same(world_->version(), areaMask_, &to.x, *corridor_)) return;
  // The key must be taken before the slide: it records the inputs, and comparing it with the
  // corridor afterwards shows whether the slide changed anything.
  s.key.take(world_->version(), areaMask_, &to.x, *corridor_);
  corridor_->moveTargetPosition(&to.x, world_->query(), &filter);
  s.unchanged = s.key.sameCorridor(*corridor_);
}

// The reference points at storage that the next search overwrites, so a caller that moves the
// corridor must copy what it still needs.
const NavMeshAgent::Corners& NavMeshAgent::corners(const dtQueryFilter& filter) {
  if (!corners_) corners_ = std::make_unique<Corners>();
  Corners& c = *corners_;
  // The search depends on these alone.
  if (c.valid && c.key.same(world_->version(), areaMask_, corridor_->getPos(), *corridor_)) return c;
  c.count = corridor_->findCorners(c.verts, c.flags, c.refs, kCorners, world_->query(), &filter);
  c.valid = true;
  c.key.take(world_->version(), areaMask_, corridor_->getPos(), *corridor_);
  return c;
}

// The corridor is allocated on the first enable and reused after that. If placing fails the agent
// stays registered, and simulate tries again.
void NavMeshAgent::onEnable() {
  world_ = &NavWorld::of(object()->engine());
  if (!corridor_) {
    corridor_ = std::make_unique<dtPathCorridor>();
    corridor_->init(kCorridorPolys);
  }
  clearState();
  world_->addAgent(this);
  world_->flush();
  tryPlace(object()->position());
}

void NavMeshAgent::onDisable() {
  if (world_) world_->removeAgent(this);
  clearState();
}

// Leaves the settings, the stopped flag, destination_ and position_ alone; simulate relies on this
// when it re-seats an agent and restores its goal.
void NavMeshAgent::clearState() {
  placed_ = false;
  hasDestination_ = hasPath_ = pathPending_ = truncated_ = false;
  pathStatus_ = NavPathStatus::Invalid;
  velocity_ = glm::vec3(0.0f);
  remaining_ = 0;
  onLink_ = justLeftLink_ = false;
}

bool NavMeshAgent::tryPlace(const glm::vec3& p) {
  dtQueryFilter filter;
  world_->makeFilter(areaMask_, filter);
  glm::vec3 onMesh;
  const dtPolyRef ref = world_->nearestPoly(p, filter, onMesh);
  // Recorded even when the search fails, so that simulate does not repeat a hopeless search every
  // frame over an unchanged mesh.
  seenVersion_ = world_->version();
  if (!ref) return false;
  corridor_->reset(ref, &onMesh.x);
  placed_ = true;
  position_ = onMesh;
  object()->setPosition(onMesh);
  return true;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  if (!world_ || !isActiveAndEnabled() || !placed_) return false;
  world_->flush();
  const dtQueryFilter& filter = queryFilter();
  glm::vec3 snapped;
  if (!world_->cachedNearest(target, areaMask_, filter, snapped)) return false;
  // Sliding is allowed only on a settled, complete path: a partial or truncated one does not end
  // at the old destination, so moving its end would prove nothing about reaching the new one.
  const bool small = hasPath_ && !pathPending_ && !truncated_ && pathStatus_ == NavPathStatus::Complete && !onLink_ &&
                     glm::distance(snapped, destination_) < 1.0f;
  destination_ = snapped;
  hasDestination_ = true;
  if (small) {
    // A small move of the target slides the corridor's end; a blocked slide re-plans.
    slideTarget(snapped, filter);
    if (glm::distance(glm::vec3(corridor_->getTarget()[0], corridor_->getTarget()[1], corridor_->getTarget()[2]),
                      snapped) < 0.01f) {
      updateRemaining(filter);
      return true;
    }
  }
  // An existing path stays in place and is still followed until the new one has been computed.
  pathPending_ = true;
  return true;
}

// Velocity is kept, so a moving agent slows down at its acceleration instead of stopping dead. The
// corridor shrinks to the polygon under the agent.
void NavMeshAgent::resetPath() {
  hasDestination_ = hasPath_ = pathPending_ = truncated_ = false;
  pathStatus_ = NavPathStatus::Invalid;
  remaining_ = 0;
  if (placed_ && corridor_->getFirstPoly()) corridor_->reset(corridor_->getFirstPoly(), &position_.x);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
  if (!world_ || !isActiveAndEnabled()) return false;
  world_->flush();
  dtQueryFilter filter;
  world_->makeFilter(areaMask_, filter);
  glm::vec3 onMesh;
  // Checked before any state is cleared, so a failed warp leaves the current path running.
  if (!world_->nearestPoly(position, filter, onMesh)) return false;
  clearState();
  return tryPlace(onMesh);
}

// Runs when the mesh version has moved on. It first makes sure the corridor's first polygon still
// exists and passes the filter, then checks the rest of the path; either failure re-plans or drops
// the path, depending on autoRepath_.
void NavMeshAgent::revalidate(const dtQueryFilter& filter) {
  seenVersion_ = world_->version();
  const dtNavMesh* mesh = world_->navMesh();
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  const dtPolyRef first = corridor_->getFirstPoly();
  if (dtStatusFailed(mesh->getTileAndPolyByRef(first, &tile, &poly)) || !(poly->flags & filter.getIncludeFlags()) ||
      (poly->flags & filter.getExcludeFlags())) {
    // The polygon under the agent was rebuilt or removed: find the one there now.
    glm::vec3 onMesh;
    // During a crossing the corridor starts beyond the link, so the search is made around the
    // landing point and not around the agent in mid-link.
    const dtPolyRef ref = world_->nearestPoly(onLink_ ? linkEnd_ : position_, filter, onMesh);
    if (!ref) {
      const bool keepLink = onLink_;
      clearState();
      onLink_ = keepLink;  // a crossing in progress still lands
      return;
    }
    corridor_->reset(ref, &onMesh.x);
    if (hasPath_ || pathPending_) {
      hasPath_ = false;
      pathPending_ = hasDestination_ && autoRepath_;
      if (!pathPending_) resetPath();
    }
    return;
  }
  if (!hasPath_) return;
  if (!corridor_->isValid(corridor_->getPathCount(), world_->query(), &filter)) {
    // Keeps the agent's own polygon, which was just found valid, and drops the rest of the path.
    corridor_->reset(corridor_->getFirstPoly(), corridor_->getPos());
    hasPath_ = false;
    if (autoRepath_) pathPending_ = true;
    else resetPath();
  } else if (pathStatus_ == NavPathStatus::Partial && autoRepath_) {
    pathPending_ = true;  // the mesh changed: the destination may be reachable now
  }
}

// The destination is snapped again because the mesh may have changed since it was set. On failure
// the corridor is left as it was and hasDestination_ stays set.
void NavMeshAgent::computePath(const dtQueryFilter& filter) {
  pathPending_ = false;
  dtNavMeshQuery* query = world_->query();
  glm::vec3 target;
  const dtPolyRef targetRef = world_->nearestPoly(destination_, filter, target);
  const dtPolyRef startRef = corridor_->getFirstPoly();
  // One buffer shared by all agents; its contents matter only until setCorridor copies them, so
  // two calls must not overlap.
  static std::vector<dtPolyRef> polys(kCorridorPolys);
  int n = 0;
  if (!targetRef || !startRef ||
      dtStatusFailed(query->findPath(startRef, targetRef, corridor_->getPos(), &target.x, &filter, polys.data(), &n,
                                     kCorridorPolys)) ||
      n == 0) {
    hasPath_ = false;
    pathStatus_ = NavPathStatus::Invalid;
    remaining_ = 0;
    return;
  }
  // Detour returns a path to the closest polygon it reached when the target is out of reach, so
  // only the last polygon tells a complete path from a partial one.
  const bool complete = polys[static_cast<size_t>(n - 1)] == targetRef;
  truncated_ = !complete && n == kCorridorPolys;
  glm::vec3 end = target;
  // A partial path ends at the point of its last polygon closest to the target, since the target
  // itself lies outside the corridor.
  if (!complete) query->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], &target.x, &end.x, nullptr);
  corridor_->setCorridor(&end.x, polys.data(), n);
  hasPath_ = true;
  pathStatus_ = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  updateRemaining(filter);
}

// Sums the unfinished part of a link, the legs between the known corners and, if the corners stop
// short of the end, a straight line to the target. That last part can understate a winding path
// until the agent gets closer.
void NavMeshAgent::updateRemaining(const dtQueryFilter& filter) {
  if (!hasPath_) {
    remaining_ = 0;
    return;
  }
  const Corners& corners = this->corners(filter);
  const int n = corners.count;
  const float* verts = corners.verts;
  const unsigned char* flags = corners.flags;
  glm::vec3 at = onLink_ ? linkEnd_ : glm::vec3(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]);
  float d = 0;
  if (onLink_) {
    const float link = glm::distance(linkFrom_, linkStart_) + glm::distance(linkStart_, linkEnd_);
    // With 0.5 m to the link's start, a 4 m link and 1.5 m travelled, 3 m of the crossing remain;
    // the corners are then measured from the link's end.
    d += std::max(0.0f, link - linkTravelled_);
  }
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    d += glm::distance(at, c);
    at = c;
  }
  // No corner left: within a centimetre of the end (Detour drops closer corners).
  if (n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
    const float* t = corridor_->getTarget();
    d += glm::distance(at, glm::vec3(t[0], t[1], t[2]));
  }
  remaining_ = d;
}

// Picks a wanted velocity towards the next corner, approaches it within the acceleration limit,
// and lets the corridor keep the resulting step on the mesh. Without a path, or when stopped, the
// wanted velocity is zero and the agent brakes.
void NavMeshAgent::steer(float dt, const dtQueryFilter& filter) {
  dtNavMeshQuery* query = world_->query();
  // A copy: the corridor moves below, and the kept search with it.
  float verts[kCorners * 3];
  unsigned char flags[kCorners];
  dtPolyRef refs[kCorners];
  int n = 0;
  glm::vec3 desired(0.0f);
  bool finalLeg = false;
  if (hasPath_) {
    const Corners& found = corners(filter);
    n = found.count;
    std::memcpy(verts, found.verts, sizeof verts);
    std::memcpy(flags, found.flags, sizeof flags);
    std::memcpy(refs, found.refs, sizeof refs);
    updateRemaining(filter);
    if (n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && !stopped_) {
      const glm::vec3 linkCorner(verts[(n - 1) * 3], verts[(n - 1) * 3 + 1], verts[(n - 1) * 3 + 2]);
      // At least one frame's travel, so a fast agent cannot step past the link's start: 10 m/s
      // over 0.1 s gives a trigger of 1 m even for a narrower agent.
      const float trigger = std::max(world_->settings().agentRadius, speed_ * dt);
      if (glm::length(flat(linkCorner - position_)) <= trigger) {
        dtPolyRef linkRefs[2];
        // Moves the corridor to the far side at once and fills in both link ends; from here
        // traverseLink moves the agent alone.
        if (corridor_->moveOverOffmeshConnection(refs[n - 1], linkRefs, &linkStart_.x, &linkEnd_.x, query)) {
          onLink_ = true;
          linkFrom_ = position_;
          linkTravelled_ = 0;
          traverseLink(dt);
          return;
        }
      }
    }
    const float toStop = remaining_ - stoppingDistance_;
    if (toStop <= kArrived || (n > 0 && (flags[0] & DT_STRAIGHTPATH_END) && remaining_ <= kArrived)) {
      velocity_ = glm::vec3(0.0f);  // arrived
      return;
    }
    if (!stopped_ && n > 0) {
      const glm::vec3 corner(verts[0], verts[1], verts[2]);
      glm::vec3 dir = flat(corner - position_);
      const float len = glm::length(dir);
      if (len > 1e-5f) {
        dir /= len;
        // Brake so as to stand still at the stopping point.
        const float brake = std::sqrt(2.0f * std::max(acceleration_, 0.01f) * toStop);
        // The braking speed is sqrt(2 * a * d): at 8 m/s² with 0.25 m left it is 2 m/s, and a 3.5
        // m/s agent starts to slow about 0.77 m before its stopping point.
        desired = dir * std::min(speed_, brake);
      }
      finalLeg = (flags[0] & DT_STRAIGHTPATH_END) != 0;
    }
  }
  velocity_ = moveTowards(velocity_, desired, acceleration_ * dt);
  glm::vec3 step = flat(velocity_) * dt;
  if (finalLeg) {
    // Never overshoot the stopping point on the last straight leg.
    const float maxStep = std::max(0.0f, remaining_ - stoppingDistance_);
    const float len = glm::length(step);
    if (len > maxStep && len > 0) step *= maxStep / len;
  }
  if (glm::dot(step, step) <= 0) return;
  const glm::vec3 next = position_ + step;
  // The corridor may slide the step along a wall, so the position is read back from it instead of
  // using next.
  corridor_->movePosition(&next.x, query, &filter);
  position_ = glm::vec3(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]);
  // Aims at the second corner to cut needless polygons from the corridor; this needs the copied
  // corners, as the move above may have made the kept ones stale.
  if (hasPath_ && n > 1) corridor_->optimizePathVisibility(&verts[3], 30.0f * world_->settings().agentRadius, query, &filter);
  if (hasPath_) updateRemaining(filter);
}

// Crosses at constant speed, without acceleration, along two straight segments. With 0.5 m to the
// start, a 4 m link and 1.5 m travelled, the agent is 1 m into the second segment, a quarter of
// the way over.
void NavMeshAgent::traverseLink(float dt) {
  const float first = glm::distance(linkFrom_, linkStart_);
  const float total = first + glm::distance(linkStart_, linkEnd_);
  // A stopped agent waits in mid-link and carries on from the same point when released.
  if (stopped_ || speed_ <= 0) {
    velocity_ = glm::vec3(0.0f);
    return;
  }
  linkTravelled_ = std::min(total, linkTravelled_ + speed_ * dt);
  glm::vec3 a = linkFrom_, b = linkStart_;
  float along = linkTravelled_;
  if (along > first) {
    a = linkStart_;
    b = linkEnd_;
    along -= first;
  }
  const float seg = glm::distance(a, b);
  position_ = seg > 0 ? a + (b - a) * (along / seg) : b;
  velocity_ = seg > 0 ? (b - a) * (speed_ / seg) : glm::vec3(0.0f);
  if (linkTravelled_ >= total) {
    onLink_ = false;
    justLeftLink_ = true;
    // Lands on the corridor's position and not on linkEnd_, because revalidate may have re-seated
    // the corridor during the crossing.
    position_ = glm::vec3(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]);
  }
}

void NavMeshAgent::faceTravel(float dt) {
  const glm::vec3 v = flat(velocity_);
  if (glm::length(v) < kFacingSpeed) return;
  const glm::vec3 f = object()->rotation() * glm::vec3(0, 0, 1);
  const float current = glm::degrees(std::atan2(f.x, f.z));
  const float wanted = glm::degrees(std::atan2(v.x, v.z));
  // Wraps the turn to the short way round: from 170 to -170 degrees, 200 modulo 360 minus 180
  // gives +20. Adding 540 keeps the fmod argument positive.
  float delta = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
  const float maxTurn = angularSpeed_ * dt;
  delta = std::clamp(delta, -maxTurn, maxTurn);
  // Built from yaw alone, so any pitch or roll the object had is dropped.
  object()->setRotation(glm::angleAxis(glm::radians(current + delta), glm::vec3(0, 1, 0)));
}

// The order matters: the corridor must be valid before it is moved, and the agent placed before a
// path is computed from its polygon.
void NavMeshAgent::simulate(float dt) {
  justLeftLink_ = false;
  const dtQueryFilter& filter = queryFilter();
  Object* obj = object();

  if (placed_ && seenVersion_ != world_->version()) revalidate(filter);
  // Skipped on a link, where outside moves are simply overwritten by the crossing.
  if (placed_ && !onLink_) {
    const glm::vec3 at = obj->position();
    if (glm::distance(at, position_) > kExternalMove) {
      // Someone moved the object: slide there along the mesh, or re-seat the agent.
      if (glm::length(flat(at - position_)) <= kSlideLimit && std::fabs(at.y - position_.y) <= kSlideLimit) {
        corridor_->movePosition(&at.x, world_->query(), &filter);
        position_ = glm::vec3(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]);
      } else {
        // Read before clearState, which clears the flag; the goal is then planned afresh from the
        // new place.
        const bool replan = hasDestination_;
        const glm::vec3 dest = destination_;
        clearState();
        if (tryPlace(at) && replan) {
          destination_ = dest;
          hasDestination_ = pathPending_ = true;
        }
      }
    }
  }
  if (!placed_ && !onLink_) {
    // Nothing has changed since the last failed placement, neither the mesh nor the object, so
    // another search would fail too.
    if (seenVersion_ == world_->version() && glm::distance(obj->position(), position_) <= kExternalMove) return;
    if (!tryPlace(obj->position())) {
      position_ = obj->position();
      return;
    }
  }

  // The budget is asked for only when a path is wanted; if it is refused, the request stays
  // pending for a later step.
  if (pathPending_ && world_->takePathBudget()) computePath(filter);
  // Near the end of a truncated path the next stretch is requested, to be planned from the
  // following step on.
  if (truncated_ && hasPath_ && !onLink_ && remaining_ <= stoppingDistance_ + 0.5f && autoRepath_) pathPending_ = true;

  if (onLink_) {
    traverseLink(dt);
    if (hasPath_) updateRemaining(filter);
  } else {
    steer(dt, filter);
  }
  // Leaves the object at position_, so a difference at the next step means something else moved
  // it.
  obj->setPosition(position_);
  faceTravel(dt);
}

}  // namespace eng
