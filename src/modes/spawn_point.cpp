/*
 * Keeps the per-team lists of spawn points in dict and answers the random, far and nearest queries
 * from them. The lists hold raw pointers, so a point must leave its list before it is gone:
 * listed_ records whether it is in one, and team names which one. Creation, destruction, a team
 * change and the clearing of a team must therefore keep the two in step with dict.
 */
#include "modes/spawn_point.h"

#include "modes/modes_hooks.h"

#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>

namespace {

constexpr float kNavSearchDistance = 10000;

void logMissing(AITeam team) { eng::logWarning("Failed to find spawn for {}", teamName(team)); }

// The team's list, or null (logged) when the team never had a point.
std::vector<SpawnPoint*>* listOf(AITeam team, bool logWhenMissing = true) {
  // Looks up with find because dict[team] would create an empty entry, and a team that never had a
  // point would no longer be reported as missing.
  auto it = SpawnPoint::dict.find(team);
  if (it == SpawnPoint::dict.end()) {
    if (logWhenMissing) logMissing(team);
    return nullptr;
  }
  return &it->second;
}

bool isUsable(const SpawnPoint* p) { return p && !p->isDestroyed() && p->object()->activeInHierarchy(); }

}  // namespace

void SpawnPoint::describe(eng::TypeBuilder<SpawnPoint>& b) { b.field("team", &SpawnPoint::team); }

SpawnPoint* SpawnPoint::place(eng::Engine& engine, const glm::vec3& p, AITeam team, eng::Object* parent) {
  eng::Object* o = engine.createObject("SpawnPoint", parent);
  // The object stays inactive until team is set, because onCreate files the point under the team
  // it finds; otherwise the point would be listed under None.
  o->setActive(false);
  o->setPosition(p);
  auto* sp = o->addComponent<SpawnPoint>();
  sp->team = team;
  o->setActive(true);
  return sp;
}

void SpawnPoint::onCreate() {
  eng::Object* o = object();
  // The search for the navigation mesh starts 1 unit above the marker. A hit replaces the raised
  // position; without one the point stays raised.
  o->setPosition(o->position() + glm::vec3(0, 1, 0));
  dict[team].push_back(this);
  listed_ = true;
  eng::NavHit hit;
  if (eng::NavWorld::of(o->engine()).samplePosition(o->position(), kNavSearchDistance, eng::kNavAllAreas, hit))
    o->setPosition(hit.position);
}

void SpawnPoint::onStart() {
  eng::Object* o = object();
  if (auto* r = o->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
  if (auto* c = o->getComponent<eng::Collider>()) {
    c->setEnabled(false);
    o->engine().destroy(c);
  }
  const std::string& map = Scene_Play::requestedMapName;
  if ((map == "NewMap" || map == "Pizzeria") && ModesBotHooks::addRandomTarget) ModesBotHooks::addRandomTarget(o);
}

void SpawnPoint::onDestroy() {
  // A point already taken off by removeAllSpawnpointsOfTeam has no entry left to erase.
  if (!listed_) return;
  listed_ = false;
  if (auto* list = listOf(team, false)) std::erase(*list, this);
}

glm::vec3 SpawnPoint::GetRandomSpawnPointForTeam(AITeam team) {
  std::vector<SpawnPoint*>* list = listOf(team);
  // A list that has been emptied gives the zero vector without a warning, since listOf logs only a
  // team that is absent from dict.
  if (!list || list->empty()) return glm::vec3(0.0f);
  const size_t n = list->size();
  const size_t r = static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(n)));
  for (size_t i = 0; i < n; ++i) {
    // Visits each entry once from the random start: with 5 points and r = 3 the order is 3, 4, 0,
    // 1, 2. Unusable points are passed over, so one that follows them is drawn more often.
    const SpawnPoint* p = (*list)[(r + i) % n];
    if (isUsable(p)) return p->object()->position();
  }
  return glm::vec3(0.0f);
}

SpawnPoint* SpawnPoint::GetRandomSpawnPointObjForTeam(AITeam team) {
  std::vector<SpawnPoint*>* list = listOf(team, false);
  if (!list || list->empty()) return nullptr;
  return (*list)[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(list->size())))];
}

SpawnPoint* SpawnPoint::GetRandomAnySpawnPointFarFrom(const glm::vec3& pt, float rad, int maxTries) {
  std::vector<SpawnPoint*>* list = listOf(AITeam::None);
  if (!list || list->empty() || maxTries <= 0) return nullptr;
  const size_t r = static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(list->size())));
  const size_t tries = std::min(static_cast<size_t>(maxTries), list->size());
  const float rad2 = rad * rad;
  // Entries can be erased inside the loop, so emptiness is tested again before the modulo by the
  // list's size. An erased entry still uses up one try.
  for (size_t i = 0; i < tries && !list->empty(); ++i) {
    const size_t at = (r + i) % list->size();
    SpawnPoint* p = (*list)[at];
    if (p->isDestroyed()) {
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    if (isUsable(p) && glm::distance2(p->object()->position(), pt) > rad2) return p;
  }
  return nullptr;
}

glm::vec3 SpawnPoint::GetNearestSpawnPointForTeam(const glm::vec3& toPoint, AITeam team) {
  std::vector<SpawnPoint*>* list = listOf(team);
  if (!list) return glm::vec3(0.0f);
  // Destroyed entries go first, so the fallback to front() below cannot return one of them; it may
  // still be inactive.
  std::erase_if(*list, [](const SpawnPoint* p) { return p->isDestroyed(); });
  if (list->empty()) return glm::vec3(0.0f);
  const size_t n = list->size();
  const size_t r = static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(n)));
  const SpawnPoint* best = nullptr;
  float bestDist = 0;
  for (size_t i = 0; i < n; ++i) {
    const SpawnPoint* p = (*list)[(r + i) % n];
    if (!isUsable(p)) continue;
    const float d = glm::distance2(p->object()->position(), toPoint);
    // The strict comparison keeps the first of equally near points, and the random start decides
    // which of them comes first.
    if (!best || d < bestDist) {
      best = p;
      bestDist = d;
    }
  }
  return (best ? best : list->front())->object()->position();
}

void SpawnPoint::removeAllSpawnpointsOfTeam(AITeam team) {
  std::vector<SpawnPoint*>* list = listOf(team);
  if (!list) return;
  // The points themselves live on. With the flag cleared, their destruction skips the list, and
  // setSpawnpointTeam can list them again.
  for (SpawnPoint* p : *list) p->listed_ = false;
  list->clear();
}

void SpawnPoint::setSpawnpointTeam(AITeam nt) {
  // The old entry must go while team still names its list; after the change it could no longer be
  // found and the point would stand in two lists. A point that was not listed simply joins the new
  // team.
  if (listed_)
    if (auto* list = listOf(team, false)) std::erase(*list, this);
  team = nt;
  dict[team].push_back(this);
  listed_ = true;
}
