/*
 * Turns an obstacle component into a world-space cut and keeps that cut registered with the
 * NavWorld. Setters, enabling, disabling and the late update all lead to apply, which decides
 * whether a cut is wanted, builds its shape, and adds, moves or removes it. id_ is the world's
 * handle, 0 while nothing is cut, and current_ is the shape last sent, against which movement is
 * measured.
 */
#include "engine/nav/nav_obstacle.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_surface_data.h"
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kMoveThreshold = 0.05f;    // metres before a moving cut follows
constexpr float kTurnThreshold = 0.0175f;  // radians
constexpr float kMaxCut = 500.0f;          // metres across; a cut touches at most a few tiles anyway

// True when two shapes differ too little to be worth moving the cut, which would rebuild tiles.
bool near(const nav::ObstacleShape& a, const nav::ObstacleShape& b) {
  if (a.type != b.type) return false;
  return glm::distance(a.a, b.a) < kMoveThreshold && glm::distance(a.b, b.b) < kMoveThreshold &&
         std::fabs(a.radius - b.radius) < kMoveThreshold && std::fabs(a.height - b.height) < kMoveThreshold &&
         std::fabs(a.yaw - b.yaw) < kTurnThreshold;
}

}  // namespace

namespace nav {

void ObstacleShape::bounds(glm::vec3& bmin, glm::vec3& bmax) const {
  switch (type) {
    case Type::Cylinder:
      bmin = a - glm::vec3(radius, 0, radius);
      bmax = a + glm::vec3(radius, height, radius);
      return;
    case Type::Box:
      bmin = a;
      bmax = b;
      return;
    case Type::OrientedBox: {
      // The half diagonal covers the box at any yaw: half extents of 3 and 4 give 5.
      const float r = std::sqrt(b.x * b.x + b.z * b.z);
      bmin = a - glm::vec3(r, b.y, r);
      bmax = a + glm::vec3(r, b.y, r);
      return;
    }
  }
}

}  // namespace nav

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& o)
    : Component(o),
      shape_(o.shape_),
      center_(o.center_),
      size_(o.size_),
      radius_(o.radius_),
      height_(o.height_),
      carving_(o.carving_) {}

void NavMeshObstacle::setBox(const glm::vec3& center, const glm::vec3& size) {
  shape_ = Shape::Box;
  center_ = center;
  // Negative sizes are mirrored, since apply relies on half extents that are not negative.
  size_ = glm::abs(size);
  apply();
}

void NavMeshObstacle::setCapsule(const glm::vec3& center, float radius, float height) {
  shape_ = Shape::Capsule;
  center_ = center;
  radius_ = std::fabs(radius);
  height_ = std::fabs(height);
  apply();
}

void NavMeshObstacle::setCarving(bool on) {
  carving_ = on;
  apply();
}

void NavMeshObstacle::onEnable() { apply(); }
// The cut is removed only if isActiveAndEnabled already reports false here.
void NavMeshObstacle::onDisable() { apply(); }
void NavMeshObstacle::lateUpdate() {
  // Only a registered cut follows its object. A rejected shape is tried again by a setter or
  // onEnable, so its warning does not repeat every frame.
  if (id_) apply();
}

void NavMeshObstacle::apply() {
  NavWorld* world = NavWorld::find(object()->engine());
  const bool want = carving_ && isActiveAndEnabled();
  if (!want) {
    if (id_ && world) world->removeObstacle(id_);
    id_ = 0;
    return;
  }
  if (!world) world = &NavWorld::of(object()->engine());

  // The cut is widened by the agent's radius and reaches down a step, so
  // that a shape standing on the ground cuts the ground's mesh.
  const NavSettings& s = world->settings();
  const Object& o = *object();
  const glm::vec3 scale = glm::abs(o.lossyScale());
  const glm::vec3 c = o.transformPoint(center_);
  nav::ObstacleShape shape;
  if (shape_ == Shape::Capsule) {
    const float h = height_ * scale.y;
    shape.type = nav::ObstacleShape::Type::Cylinder;
    shape.radius = radius_ * std::max(scale.x, scale.z) + s.agentRadius;
    // The base drops by the climb height while the top stays: height 2 and climb 0.4 put the base
    // 1.4 below the centre, and the height of 2.4 ends 1 above it.
    shape.a = c - glm::vec3(0, h * 0.5f + s.agentMaxClimb, 0);
    shape.height = h + s.agentMaxClimb;
  } else {
    const glm::vec3 half = size_ * scale * 0.5f;
    const glm::quat r = o.rotation();
    const glm::vec3 up = r * glm::vec3(0, 1, 0);
    // Up to about 2.5 degrees of tilt still counts as upright and keeps the tighter yawed box.
    if (up.y > 0.999f) {
      const glm::vec3 f = r * glm::vec3(0, 0, 1);
      shape.type = nav::ObstacleShape::Type::OrientedBox;
      // Lowering the centre and growing the half height by half a climb each leaves the top in
      // place and moves the bottom down by a full climb.
      shape.a = c - glm::vec3(0, s.agentMaxClimb * 0.5f, 0);
      shape.b = half + glm::vec3(s.agentRadius, s.agentMaxClimb * 0.5f, s.agentRadius);
      shape.yaw = std::atan2(f.x, f.z);
    } else {
      // A tilted box cuts its world-aligned bounds.
      glm::vec3 ext(0.0f);
      // Summing the absolute rotated half axes gives the half size of the enclosing box: a 1 by 1
      // half square turned 45 degrees reaches 0.707 + 0.707 = 1.414.
      for (int k = 0; k < 3; ++k) ext += glm::abs(r * (glm::vec3(k == 0, k == 1, k == 2) * half));
      shape.type = nav::ObstacleShape::Type::Box;
      shape.a = c - ext - glm::vec3(s.agentRadius, s.agentMaxClimb, s.agentRadius);
      shape.b = c + ext + glm::vec3(s.agentRadius, 0, s.agentRadius);
    }
  }
  glm::vec3 bmin, bmax;
  shape.bounds(bmin, bmax);
  const glm::vec3 extent = bmax - bmin;
  // The extent test is negated so that NaN, which fails every comparison, is rejected too.
  if (!navWithinWorld(bmin) || !navWithinWorld(bmax) || !(extent.x <= kMaxCut && extent.z <= kMaxCut)) {
    logWarning("Navigation: obstacle on {} is not finite, too far or wider than {} m; it does not carve", o.name(), kMaxCut);
    if (id_) world->removeObstacle(id_);
    id_ = 0;
    return;
  }
  if (!id_) {
    id_ = world->addObstacle(shape);
    current_ = shape;
  } else if (!near(shape, current_)) {
    world->moveObstacle(id_, shape);
    // Updated only when the cut is sent, so slow drift adds up: at 0.02 m a frame the third frame
    // reaches 0.06 and moves it.
    current_ = shape;
  }
}

}  // namespace eng
