/*
 * Keeps track of whether a living character is in a box-shaped room and which bot markers belong
 * to it. onStart() prepares the box and collects the markers; after that, both the per-frame scan
 * and the physics contact callback stamp the same time, which the gate compares with the clock
 * before closing. The point tests share one helper that works in the box's own frame, so turned
 * and scaled rooms need no special case. A separate component supplies the map's enemy count.
 */
#include "modes/arena_trigger.h"

#include "bots/bot_markers.h"
#include "characters/body/character.h"

#include "engine/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

// The point, brought into the box's space, lies strictly within half of its size round its centre.
bool insideLocal(const glm::mat4& toLocal, const glm::vec3& point, const eng::BoxCollider& box, const glm::vec3& half) {
  // The matrix is passed in so that update() computes it once for all characters. It also undoes
  // the object's scale, which is why the unscaled collider size is the right measure.
  const glm::vec3 d = glm::abs(glm::vec3(toLocal * glm::vec4(point, 1.0f)) - box.center());
  return d.x < half.x && d.y < half.y && d.z < half.z;
}

bool insideHalfSize(const glm::vec3& point, const eng::BoxCollider& box, const glm::vec3& half) {
  return insideLocal(box.object()->worldToLocal(), point, box, half);
}

}  // namespace

bool ArenaTrigger::PointInOABB(const glm::vec3& point, const eng::BoxCollider& box) {
  return insideHalfSize(point, box, box.size() * 0.5f);
}

bool ArenaTrigger::PointInOABBExtendY(const glm::vec3& point, const eng::BoxCollider& box, float extendY) {
  const glm::vec3 s = box.size();
  // The extra height is split between top and bottom: a size of 4 grown by 2 reaches 3 from the
  // centre each way.
  return insideHalfSize(point, box, glm::vec3(s.x, s.y + extendY, s.z) * 0.5f);
}

bool ArenaTrigger::containsWorld(const glm::vec3& v) const {
  const eng::BoxCollider* box = bc.get();
  return box && PointInOABB(v, *box);
}

bool ArenaTrigger::getRandomPointInside(glm::vec3& o) const {
  const eng::BoxCollider* box = bc.get();
  if (!box) return false;
  const glm::vec3 s = box->size();
  const glm::mat4 toWorld = box->object()->localToWorld();
  eng::NavWorld& nav = eng::NavWorld::of(object()->engine());
  for (int i = 0; i < 10; ++i) {
    auto& r = eng::random();
    // Each axis is drawn between minus and plus half the size. The box centre is added before the
    // transform, so the object's scale and rotation apply to it too.
    const glm::vec3 local(r.range(-s.x, s.x) * 0.5f, r.range(-s.y, s.y) * 0.5f, r.range(-s.z, s.z) * 0.5f);
    const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local + box->center(), 1.0f));
    eng::NavHit hit;
    if (nav.samplePosition(world, 10, eng::kNavAllAreas, hit)) o = hit.position;
  }
  return false;
}

eng::Routine ArenaTrigger::testPoints() {
  for (;;) {
    co_await eng::waitSeconds(1);
    glm::vec3 p(0.0f);
    getRandomPointInside(p);
  }
}

void ArenaTrigger::onStart() {
  eng::Object* o = object();
  eng::Engine& engine = o->engine();
  // A kinematic body takes part in physics without being pushed by it.
  if (!o->getComponent<eng::Rigidbody>()) o->addComponent<eng::Rigidbody>()->setKinematic(true);
  // The room is only a volume: its visible mesh and mesh collider go, and the box stays as a
  // trigger.
  if (auto* mr = o->getComponent<eng::MeshRenderer>()) engine.destroy(mr);
  if (auto* mf = o->getComponent<eng::MeshFilter>()) engine.destroy(mf);
  if (auto* mc = o->getComponent<eng::MeshCollider>()) engine.destroy(mc);
  eng::BoxCollider* box = o->getComponent<eng::BoxCollider>();
  bc = box;
  if (box) {
    box->setTrigger(true);
    // Markers are gathered once, here. One created or moved into the room later is not added.
    for (AI_ArenaEnemySpawn* marker : engine.findObjectsOfType<AI_ArenaEnemySpawn>(true))
      if (PointInOABB(marker->object()->position(), *box)) spawns.emplace_back(marker);
  }
  o->setLayer(kRoomLayer);
}

void ArenaTrigger::sawSomebody() { lastStayTime = object()->engine().time().time; }

void ArenaTrigger::update() {
  const eng::BoxCollider* box = bc.get();
  if (!box) return;
  const glm::mat4 toLocal = box->object()->worldToLocal();
  const glm::vec3 half = box->size() * 0.5f;
  // The box's world bounds turn most characters away before the exact test.
  const eng::Bounds around = box->bounds();
  for (const Character* ch : Character::chars) {
    if (!ch) continue;
    const glm::vec3 p = ch->object()->position();
    // One living character is enough, so the scan stops at the first. Dead bodies do not keep the
    // room occupied.
    if (around.contains(p) && insideLocal(toLocal, p, *box, half) && ch->isAlive()) {
      sawSomebody();
      return;
    }
  }
}

void ArenaTrigger::onTriggerStay(eng::Collider* other) {
  if (!other || !other->object() || other->object()->layer() != kCharacterLayer) return;
  // The collider may belong to a child of the character, so the search goes up through the
  // parents.
  const Character* ch = other->object()->getComponentInParent<Character>();
  if (ch && ch->isAlive()) sawSomebody();
}

void PerArenaConfig::describe(eng::TypeBuilder<PerArenaConfig>& b) {
  b.field("startEnemyCount", &PerArenaConfig::startEnemyCount);
}

// If several configurations start, the last one counts.
void PerArenaConfig::onStart() { Singleton = this; }

int PerArenaConfig::currentStartEnemyCount() {
  const PerArenaConfig* c = Singleton.get();
  return c ? c->startEnemyCount : 0;
}
