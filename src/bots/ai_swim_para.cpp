// The two ways off the navigation mesh: gliding down under a parachute to a
// landing point on the island above the water, and forced swimming, where the
// bot probes nine directions, steers clear of obstacles, is drawn towards its
// enemy and fires as it swims.

#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

namespace {

constexpr float kMeshSearch = 10000;
constexpr float kGlideSpeed = 15;
constexpr float kProbeLength = 8;
constexpr float kProbeSpread = 0.35f;
constexpr float kEnemyPull = 2.5f;
constexpr float kNoHit = 999999;

}  // namespace

// --- parachute ------------------------------------------------------------------------------------

void CharacterAI::updateParachute() {
  Character* c = ch.get();
  if (!c) return;
  eng::Object* body = c->object();
  eng::Engine& engine = object()->engine();
  // 1.
  paraVel = body->position() - paraTarget;
  // 2. Down to the landing point's height: on the mesh, or dead without one.
  // A glide that ends exactly at that height lands too (it would stand still there).
  if (paraVel.y <= 0) {
    eng::NavHit hit;
    if (eng::NavWorld::of(engine).samplePosition(body->position(), kMeshSearch, eng::kNavAllAreas, hit)) {
      if (eng::NavMeshAgent* a = agent.get()) {
        a->warp(hit.position);
        body->setLocalPosition(glm::vec3(0.0f));
      } else {
        body->setPosition(hit.position);
      }
      eng::logInfo("{} lands by parachute at ({:.1f}, {:.1f}, {:.1f})", c->logName(), hit.position.x,
                   hit.position.y, hit.position.z);
    } else {
      eng::logInfo("{} lands by parachute with no island within {:.0f} m", c->logName(), kMeshSearch);
      c->applyDamage_offline(nullptr, 1000000, ItemType::Zone, body->position());
    }
    currentTask = AITask::None;
    c->detachParachute();
    return;
  }
  // 3. The glide heads for the landing point in world axes (whatever way the body faces).
  paraVel = eng::normalizeSafe(paraVel);
  body->setPosition(body->position() - kGlideSpeed * engine.time().deltaTime * paraVel);
  if (currentTask != AITask::Parachute) {
    currentTask = AITask::Parachute;
    findParaTargetPos();
  }
}

void CharacterAI::findParaTargetPos() {
  const Character* c = ch.get();
  if (!c) return;
  eng::Engine& engine = object()->engine();
  const glm::vec3 p = c->object()->position();
  // 1.
  const float h = System_Water::getWaterLevel();
  static const uint32_t mask = eng::Layers::mask({"Default", "Rock", "Buildable"});
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  // 2. Rings ever wider around the drop, a random point on each.
  for (int r = 50; r < 800; r += 5) {
    const glm::vec3 u = eng::random().insideUnitSphere();
    const glm::vec3 from(p.x + u.x * static_cast<float>(r), p.y, p.z + u.z * static_cast<float>(r));
    eng::RaycastHit ray;
    if (!eng::Physics::raycast(from, glm::vec3(0, -1, 0), &ray, 2000, mask)) continue;
    eng::NavHit hit;
    if (nav.samplePosition(ray.point, kMeshSearch, eng::kNavAllAreas, hit) && hit.position.y > h) {
      paraTarget = hit.position;
      return;
    }
  }
  // 3.
  findParaTargetPos_Primitive();
}

void CharacterAI::findParaTargetPos_Primitive() {
  const Character* c = ch.get();
  if (!c) return;
  const glm::vec3 p = c->object()->position();
  const glm::vec3 u = eng::random().insideUnitSphere();
  eng::NavHit hit;
  if (eng::NavWorld::of(object()->engine())
          .samplePosition({p.x + 200 * u.x, p.y, p.z + 200 * u.z}, kMeshSearch, eng::kNavAllAreas, hit))
    paraTarget = hit.position;
}

// --- swimming -------------------------------------------------------------------------------------

void CharacterAI::enableFlyingMode() {
  if (Character* c = ch.get()) c->bForceSwimming = true;
  if (eng::NavMeshAgent* a = agent.get()) a->setEnabled(false);
}

float CharacterAI::sampleDir(const glm::vec3& d, float rayD) {
  const Character* c = ch.get();
  if (!c) return kNoHit;
  static const uint32_t mask = eng::Layers::mask({"Default", "Rock"});
  eng::RaycastHit hit;
  if (eng::Physics::raycast(c->object()->position(), eng::normalizeSafe(d), &hit, rayD, mask)) return hit.distance;
  return kNoHit;
}

void CharacterAI::updateAISwimming() {
  Character* c = ch.get();
  if (!c) return;
  // 1.
  updateLookInterval();
  if (eng::NavMeshAgent* a = agent.get()) a->setEnabled(false);
  // 2.
  const eng::Object* body = c->object();
  const glm::vec3 F = body->forward(), R = kProbeSpread * body->right(), U = kProbeSpread * body->up();
  swimDirs = {F, F + R, F - R, F + U, F - U, F + U + R, F - U - R, F + U - R, F - U + R};
  // 3.
  glm::vec3 steer(0.0f);
  float total = 0, obstacles = 0;
  for (size_t i = 0; i < swimDirs.size(); ++i) {
    swimDirs[i] = eng::normalizeSafe(swimDirs[i]);
    const float d = swimDists[i] = sampleDir(swimDirs[i], kProbeLength);
    const float free = d > kProbeLength ? 2.5f : d / kProbeLength;
    obstacles += d > kProbeLength ? 0.0f : 1 - d / kProbeLength;
    steer += swimDirs[i] * free;
    total += free;
  }
  // 4. Near obstacles weaken the pull towards the enemy.
  if (const Character* e = enemy.get()) {
    const float pull = kEnemyPull - obstacles;
    if (pull > 0) {
      steer += eng::normalizeSafe(e->object()->position() - body->position()) * pull;
      total += pull;
    }
  }
  lastSwimPull = enemy ? kEnemyPull - obstacles : 0;
  // 5.
  swimTowards(body->position() + (total > 0 ? 5.0f * steer / total : glm::vec3(0.0f)));
}

void CharacterAI::swimTowards(const glm::vec3& p) {
  Character* c = ch.get();
  if (!c) return;
  eng::Object* body = c->object();
  const eng::Time& time = object()->engine().time();
  // 1. One fixed step's length for every 1/60 s of frame time, so the pace
  // does not depend on the frame rate.
  const float step = time.fixedDeltaTime * time.deltaTime * 60.0f;
  const glm::vec3 d = p - body->position();
  body->setPosition(eng::moveTowards(body->position(), p, step));
  // 2.
  if (glm::dot(d, d) > 1e-10f) body->setRotation(eng::lookRotation(d));
  // 3.
  makeSureThatAIHasWeapon();
  // 4.
  CharacterInput* in = ci.get();
  if (!in) return;
  if (enemy) {
    in->bAttack = true;
    aimTowards(p, 90);
  } else {
    in->bAttack = false;
  }
}
