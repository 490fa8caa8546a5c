/*
 * Keeps one link record in the NavWorld in step with the component's fields. The setters store a
 * value and end in apply, which does nothing while the component is inactive; otherwise it builds
 * a world-space record, checks it, and adds or updates it. id_ is the world's handle, 0 while
 * nothing is registered. A record that fails a check is withdrawn through onDisable, so an earlier
 * registration does not linger at its old place.
 */
#include "engine/nav/nav_link.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_tile_process.h"
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng {

// id_ is not copied and stays 0, so the copy cannot update or remove the link of the original.
NavMeshLink::NavMeshLink(const NavMeshLink& o)
    : Component(o),
      start_(o.start_),
      end_(o.end_),
      width_(o.width_),
      cost_(o.cost_),
      bidirectional_(o.bidirectional_),
      area_(o.area_) {}

void NavMeshLink::setStartPoint(const glm::vec3& local) {
  start_ = local;
  apply();
}

void NavMeshLink::setEndPoint(const glm::vec3& local) {
  end_ = local;
  apply();
}

void NavMeshLink::setPoints(const glm::vec3& localStart, const glm::vec3& localEnd) {
  start_ = localStart;
  end_ = localEnd;
  apply();
}

void NavMeshLink::setWidth(float w) {
  width_ = std::isfinite(w) && w > 0 ? w : 0;
  apply();
}

void NavMeshLink::setCostModifier(float cost) {
  cost_ = std::isfinite(cost) ? cost : -1;
  apply();
}

void NavMeshLink::setBidirectional(bool twoWay) {
  bidirectional_ = twoWay;
  apply();
}

void NavMeshLink::setArea(int area) {
  if (area < 0 || area >= kNavAreaCount) {
    logWarning("Navigation: link area {} is outside 0..23; area 0 is used", area);
    area = 0;
  }
  area_ = area;
  apply();
}

void NavMeshLink::updateLink() { apply(); }

void NavMeshLink::onEnable() { apply(); }

void NavMeshLink::onDisable() {
  if (!id_) return;
  // Without a world there is nothing to remove, and only the handle is dropped.
  if (NavWorld* world = NavWorld::find(object()->engine())) world->removeLink(id_);
  id_ = 0;
}

void NavMeshLink::apply() {
  if (!isActiveAndEnabled()) return;
  NavWorld& world = NavWorld::of(object()->engine());
  const glm::vec3 p = object()->position();
  const glm::quat r = object()->rotation();
  nav::LinkRecord rec;
  rec.start = p + r * start_;
  rec.end = p + r * end_;
  // With an agent radius of 0.5, a width of 1 gives max(0.75, 0.5) = 0.75 and a width of 3 gives
  // 1.5.
  rec.radius = std::max(world.settings().agentRadius + 0.25f, width_ * 0.5f);
  rec.area = area_;
  rec.cost = cost_;
  rec.bidirectional = bidirectional_;
  // This must precede the tile check, which converts coordinates to integers and needs finite
  // values.
  if (!navWithinWorld(rec.start) || !navWithinWorld(rec.end) || !std::isfinite(rec.radius)) {
    logWarning("Navigation: link on {} has a point that is not finite or beyond 100 km; it is not registered",
               object()->name());
    onDisable();
    return;
  }
  // Detour joins a link only to the tiles around its start, so an end beyond
  // them would be a link no agent can ever take.
  const float tile = world.settings().tileWorldSize();
  // floor keeps tiles on both sides of zero apart: with 10 m tiles, -1 falls in tile -1 and 1 in
  // tile 0. A start at 9 may end at 19 (tile 1) but not at 21 (tile 2).
  auto tileIndex = [tile](float v) { return static_cast<long long>(std::floor(v / tile)); };
  if (std::llabs(tileIndex(rec.end.x) - tileIndex(rec.start.x)) > 1 ||
      std::llabs(tileIndex(rec.end.z) - tileIndex(rec.start.z)) > 1) {
    logWarning("Navigation: link on {} ends beyond the tiles next to its start; it is not registered",
               object()->name());
    onDisable();
    return;
  }
  if (id_) world.updateLink(id_, rec);
  else id_ = world.addLink(rec);
}

}  // namespace eng
