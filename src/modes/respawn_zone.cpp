/*
 * Picks where a character reappears. The far-from-others choice draws from the team's spawn
 * points, or from anybody's when the team has none, and keeps the draw with the greatest distance
 * to any character. Only if there are no points at all does it sample spots over the zone held in
 * Singleton.
 */
#include "modes/respawn_zone.h"

#include "modes/spawn_point.h"

#include "characters/body/character.h"

#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

namespace {

// Layers 0 to 23: the ground and everything standing on it.
constexpr uint32_t kGroundLayers = (1u << 24) - 1;

// A point of the team, else of anybody; active or not.
SpawnPoint* drawPoint(AITeam team) {
  if (SpawnPoint* p = SpawnPoint::GetRandomSpawnPointObjForTeam(team)) return p;
  return SpawnPoint::GetRandomSpawnPointObjForTeam(AITeam::None);
}

}  // namespace

// The zone created last is the one the static functions use.
void RespawnZone::onCreate() { Singleton = this; }

void RespawnZone::onStart() {
  if (auto* r = object()->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
}

glm::vec3 RespawnZone::getRandomSpawnPoint_Any() {
  eng::Random& rnd = eng::random();
  const RespawnZone* zone = Singleton.get();
  if (!zone || zone->isDestroyed()) return {rnd.range(490, 510), 200, rnd.range(490, 510)};
  const glm::vec3 p = zone->object()->position();
  const glm::vec3 s = zone->object()->localScale();
  const glm::vec3 u = rnd.insideUnitSphere();
  // The sphere sample lies within -1 to 1, so a zone at x 100 with scale 40 gives x from 80 to
  // 120. Only its x and z are used, so spots fill an ellipse and miss the box's corners.
  return {p.x + s.x * u.x * 0.5f, 2 * s.y + 2 * p.y, p.z + s.z * u.z * 0.5f};
}

bool RespawnZone::isDirectlyOnTerrain(const glm::vec3& p) {
  eng::RaycastHit hit;
  // The ray starts 100 above p and runs 2000 down, so it reaches 1900 below p.
  if (!eng::Physics::raycast(p + glm::vec3(0, 100, 0), {0, -1, 0}, &hit, 2000, kGroundLayers)) return false;
  const eng::Object* o = hit.object();
  return o && (o->compareTag("Terrain") || o->compareTag("Road"));
}

glm::vec3 RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam team) {
  if (drawPoint(team)) {
    const SpawnPoint* kept = nullptr;
    // A squared distance is not negative, so the first draw beats -1 and kept is set before it is
    // read.
    float best = -1;
    for (int i = 0; i < kDraws; ++i) {
      const SpawnPoint* p = drawPoint(team);
      const float d = Character::findMinDistXZSQUAREToAnyChar(p->object()->position());
      if (d > best) {
        best = d;
        kept = p;
      }
    }
    return kept->object()->position();
  }
  // No spawn points at all: spots over the zone, first only over open ground.
  glm::vec3 kept(0.0f);
  float best = -1;
  auto draw = [&](bool onTerrainOnly) {
    for (int i = 0; i < kDraws; ++i) {
      const glm::vec3 p = getRandomSpawnPoint_Any();
      if (onTerrainOnly && !isDirectlyOnTerrain(p)) continue;
      const float d = Character::findMinDistSQUAREToAnyChar(p);
      if (d > best) {
        best = d;
        kept = p;
      }
    }
  };
  draw(true);
  // Below 1 means that no draw lay over open ground (best is still -1) or that the best one was
  // less than 1 unit from a character. The second round goes on from the same best, so it can only
  // improve the spot.
  if (best < 1) draw(false);
  return kept;
}
