// A* over the authored cell graph and the flyer that uses it. Costs are
// straight-line distances in all three axes; a graph with missing links,
// self-links or no cells gives no path rather than a wrong one.
#include "bots/grid_nav.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <limits>

// Each direction is checked on its own, so a link authored one way only gains its missing half and
// a repeated call adds nothing.
void GridCell::connectTo(GridCell* o) {
  if (!o || o == this) return;
  if (!isConnectedTo(o)) neighbs.emplace_back(o);
  if (!o->isConnectedTo(this)) o->neighbs.emplace_back(this);
}

bool GridCell::isConnectedTo(const GridCell* gc) const {
  return std::any_of(neighbs.begin(), neighbs.end(), [gc](const eng::Handle<GridCell>& h) { return h.get() == gc; });
}

void Nav3D::onStart() { Singleton = this; }

void Nav3D::onDestroy() {
  // A later Nav3D may have taken the slot in its own onStart, so only the current holder clears
  // it.
  if (Singleton == this) Singleton = nullptr;
}

// Cells are found through their colliders, but ranked by the distance to their own position, not
// to the collider's surface.
GridCell* Nav3D::findCell(const glm::vec3& p) const {
  const uint32_t mask = 1u << NODE_LAYER;
  std::vector<eng::Collider*> cols = eng::Physics::overlapSphere(p, 32, mask);
  if (cols.empty()) cols = eng::Physics::overlapSphere(p, 64, mask);
  GridCell* best = nullptr;
  // Compared with squared distances: a cell 64 m away measures 4096, well below this start value.
  float bestD = 99999;
  for (eng::Collider* c : cols) {
    auto* cell = c->object()->getComponent<GridCell>();
    if (!cell) continue;
    const glm::vec3 d = cell->pos() - p;
    const float d2 = glm::dot(d, d);
    if (d2 < bestD) {
      bestD = d2;
      best = cell;
    }
  }
  return best;
}

std::vector<GridCell*> Nav3D::search(const glm::vec3& start, const glm::vec3& goal) {
  return search(findCell(start), findCell(goal));
}

float Nav3D::heuristic_cost_estimate(const GridCell* a, const GridCell* b) { return glm::distance(a->pos(), b->pos()); }

float Nav3D::dist_between(const GridCell* a, const GridCell* b) { return glm::distance(a->pos(), b->pos()); }

GridCell* Nav3D::findLowestF(const std::vector<GridCell*>& list) {
  GridCell* best = nullptr;
  for (GridCell* c : list)
    if (!best || c->f < best->f) best = c;
  return best;
}

// Follows cameFrom from the given cell back to the one without a predecessor, then reverses the
// list so that the start comes first.
std::vector<GridCell*> Nav3D::reconstruct_path(GridCell* node) {
  std::vector<GridCell*> path;
  for (GridCell* c = node; c; c = c->cameFrom.get()) {
    // A predecessor chain never revisits a cell; stop rather than loop if it did.
    if (path.size() > 1000000) break;
    path.push_back(c);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// A* from start to goal. A cell belongs to the open or closed list only while its stamp equals
// this search's number, so old marks need no clearing. Equal start and goal give a path of one
// cell.
std::vector<GridCell*> Nav3D::search(GridCell* start, GridCell* goal) {
  // 1.
  if (!start || !goal || start->neighbs.empty() || goal->neighbs.empty()) return {};
  // 2. - 3. The lists grow with the graph; stamps mark membership.
  const unsigned stamp = ++stamp_;
  open_.clear();
  constexpr float kMax = std::numeric_limits<float>::max();
  for (const auto& h : nodes)
    if (GridCell* c = h.get()) {
      c->cameFrom.reset();
      c->g = kMax;
      c->f = kMax;
    }
  // The start needs no entry in nodes, so its link is cleared here too; reconstruct_path relies on
  // it to end the chain.
  start->cameFrom.reset();
  start->g = 0;
  start->f = heuristic_cost_estimate(start, goal);
  open_.push_back(start);
  start->openStamp = stamp;
  // 4.
  while (!open_.empty()) {
    GridCell* current = findLowestF(open_);
    // Tested when the goal is taken out, not when it is first reached, since a cheaper way to it
    // may still be waiting in the open list.
    if (current == goal) return reconstruct_path(current);
    open_.erase(std::find(open_.begin(), open_.end(), current));
    current->openStamp = 0;
    current->closedStamp = stamp;
    for (const auto& h : current->neighbs) {
      GridCell* n = h.get();
      // The straight-line estimate never exceeds the real remaining cost, so a closed cell already
      // has its cheapest g and is not reopened.
      if (!n || n->closedStamp == stamp) continue;
      const float tentative = current->g + dist_between(current, n);
      if (n->openStamp != stamp) {
        open_.push_back(n);
        n->openStamp = stamp;
      } else if (tentative >= n->g) {
        continue;
      }
      // Reached by a new cell or a cheaper way. With g 10 at current and a link of 5, an open
      // neighbour at 18 drops to 15, while one at 15 keeps its predecessor.
      n->cameFrom = current;
      n->g = tentative;
      n->f = tentative + heuristic_cost_estimate(n, goal);
    }
  }
  // 5.
  return {};
}

void NavTester1::describe(eng::TypeBuilder<NavTester1>& b) { b.field("speed", &NavTester1::speed); }

// Searches again only once the camera is over 2 m from the last target; between searches it flies
// along the stored path.
void NavTester1::update() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* cam = eng::Camera::main(engine);
  Nav3D* nav = Nav3D::Singleton;
  if (!cam || !nav) return;
  eng::Object* o = object();
  // 1.
  const glm::vec3 camPos = cam->object()->position();
  if (glm::distance(camPos, tg) > 2) {
    tg = camPos;
    path.clear();
    for (GridCell* c : nav->search(o->position(), tg)) path.emplace_back(c);
    if (path.size() > 1) {
      const glm::vec3 d0 = glm::normalize(path[0]->pos() - o->position());
      const glm::vec3 d1 = glm::normalize(path[1]->pos() - o->position());
      // The first cell lies behind: go on to the second unless the way there is blocked.
      if (glm::dot(d0, d1) < -0.1f && !eng::Physics::linecast(o->position(), path[1]->pos(), nullptr,
                                                               eng::Layers::mask({"Default"})))
        path.erase(path.begin());
    }
  }
  // 2.
  std::erase_if(path, [](const eng::Handle<GridCell>& h) { return !h.get(); });
  if (path.empty()) return;
  o->setPosition(eng::moveTowards(o->position(), path[0]->pos(), speed * engine.time().deltaTime));
  const glm::vec3 left = path[0]->pos() - o->position();
  // The limit is squared, so a cell counts as reached within 0.1 m, and the next frame heads for
  // the one after it.
  if (glm::dot(left, left) < 0.01f) path.erase(path.begin());
}
