/*
 * Keeps a per-team list of the live goal points, from which bots and rewards get a random one;
 * each point enters itself on creation and leaves on destruction.
 */
#include "modes/goal_point.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

void GoalPoint::describe(eng::TypeBuilder<GoalPoint>& b) { b.field("team", &GoalPoint::team); }

GoalPoint* GoalPoint::GetRandomGoalPointForTeam(AITeam team) {
  auto it = dict.find(team);
  if (it == dict.end() || it->second.empty()) return nullptr;
  const std::vector<GoalPoint*>& list = it->second;
  return list[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(list.size())))];
}

void GoalPoint::onCreate() {
  eng::Object* o = object();
  eng::Engine& engine = o->engine();
  if (auto* r = o->getComponent<eng::MeshRenderer>()) {
    r->setEnabled(false);
    engine.destroy(r);
  }
  dict[team].push_back(this);
  listed_ = true;
  // Remembers the list it joined, because team is public and may change later; onDestroy must
  // search the old list, or a dangling pointer would stay in dict.
  listedTeam_ = team;
  if (auto* c = o->getComponent<eng::Collider>()) {
    c->setEnabled(false);
    engine.destroy(c);
  }
}

void GoalPoint::onDestroy() {
  if (!listed_) return;
  listed_ = false;
  auto it = dict.find(listedTeam_);
  if (it != dict.end()) std::erase(it->second, this);
}
