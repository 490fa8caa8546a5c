/*
 * Brings a rescue helicopter to the player and lets down a rope, or flies one away when a player
 * has started. Once the terrain is loaded, the manager copies its template, places the copy at an
 * offset and sends it to a point above the player. The helicopter sleeps from onCreate until it is
 * sent, then moves in fixedUpdate. hasStartedEvacuation tells an arrival that should lower the
 * rope from a departure that should not.
 */
#include "modes/evacuation_heli.h"

#include "characters/player/player_character.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/renderer.h"

#include <glm/gtc/quaternion.hpp>

namespace {

// The generated terrain's height below p; on a map without generated
// terrain, the first ground a ray straight down meets (p itself when none).
glm::vec3 groundBelow(const glm::vec3& p) {
  if (const TerrainManager* terrain = TerrainManager::instance.get()) return terrain->dropToFloor(p);
  eng::RaycastHit hit;
  if (eng::Physics::raycast(p, {0, -1, 0}, &hit, 1000, eng::Layers::mask({"Default"}))) return hit.point;
  return p;
}

}  // namespace

void Heli::describe(eng::TypeBuilder<Heli>& b) { b.field("heliSpeed", &Heli::heliSpeed); }

void Heli::onCreate() {
  eng::Object* o = object();
  rotor = o->findDeepChild("Rotor_Control");
  line = o->findDeepChild("HeliLine");
  if (eng::Object* l = line.get()) {
    lr = l->getComponent<eng::LineRenderer>();
    if (eng::LineRenderer* r = lr.get()) {
      // The rope's two points are world positions: 0 is the helicopter's end, 1 the loose end.
      r->useWorldSpace = true;
      r->setPositionCount(2);
    }
  }
  Singleton = this;
  o->setActive(false);
  showRope(false);
}

void Heli::showRope(bool on) {
  if (eng::Object* l = line.get()) l->setActive(on);
}

void Heli::setPosition(const glm::vec3& v) { object()->setPosition(v); }

void Heli::goToEvacuationPoint(const glm::vec3& newTarget) {
  tg = newTarget;
  heliSpeed = 25;
  hasStartedEvacuation = true;
  moving = true;
  showRope(false);
  // Nothing else wakes a new helicopter, so sending it wakes it.
  object()->setActive(true);
  eng::logInfo("rescue helicopter: flying to ({:.1f}, {:.1f}, {:.1f})", tg.x, tg.y, tg.z);
}

void Heli::onPlayerStarted() {
  heliSpeed = 5;
  hasStartedEvacuation = false;
  showRope(false);
  object()->setActive(true);
  moving = true;
  const glm::vec3 p = object()->position();
  glm::vec2 d(p.x, p.z);
  // A helicopter exactly over the origin has no direction to normalise; it then keeps zero and
  // climbs straight up.
  if (glm::dot(d, d) > 0) d = glm::normalize(d);
  // The way out leads back across the origin and far beyond. From x 30, z 40 the direction is
  // (0.6, 0.8), so the target is (-60000, 10000, -80000).
  tg = {-d.x * 100000, 10000, -d.y * 100000};
}

void Heli::fixedUpdate() {
  eng::Object* o = object();
  const float dt = o->engine().time().fixedDeltaTime;
  if (eng::Object* r = rotor.get())
    r->setLocalRotation(r->localRotation() *
                        glm::angleAxis(glm::radians(kRotorDegreesPerSecond * dt), glm::vec3(0, 0, 1)));
  // The rotor above turns even when the helicopter has no target.
  if (!moving) return;
  const glm::vec3 p = o->position();
  if (glm::distance(p, tg) > kArrivedDistance) {
    eng::LineRenderer* rope = lr.get();
    // Keeping the loose end at the helicopter during the flight makes the rope start from there
    // when it is let down.
    if (hasStartedEvacuation && rope) rope->setPosition(1, p);
    const glm::vec3 travel = tg - p;
    o->setPosition(eng::moveTowards(p, tg, heliSpeed * dt));
    // The model flies with its negative z axis ahead, hence the reversed direction.
    o->setRotation(eng::slerp(o->rotation(), eng::lookRotation(-travel), kTurnPerStep));
    return;
  }
  if (hasStartedEvacuation) lowerRope();
}

void Heli::lowerRope() {
  eng::Object* o = object();
  showRope(true);
  // The flight may have left the body pitched; turning towards its yaw alone levels it while it
  // hovers.
  const glm::vec3 yawOnly = glm::vec3(0, o->eulerAngles().y, 0);
  o->setRotation(eng::slerp(o->rotation(), eng::quatFromEuler(yawOnly), kTurnPerStep));
  eng::LineRenderer* rope = lr.get();
  if (!rope) return;
  rope->setPosition(0, o->position());
  glm::vec3 end = rope->position(1);
  // Each step covers a fixed share of the remaining way to the ground, so the rope drops quickly
  // at first and slows near the end.
  end = glm::mix(end, groundBelow(end), kTurnPerStep);
  rope->setPosition(1, end);
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  if (pc && glm::distance(end, pc->object()->position()) < kRopeReachDistance) {
    // Ends the lowering: fixedUpdate no longer calls this, and the rope stays visible where it is.
    hasStartedEvacuation = false;
    eng::logInfo("rescue helicopter: the rope reached the player");
  }
}

// The names Rotor_Control and HeliLine must match those onCreate searches for, or the rotor stands
// still and no rope appears.
eng::Object* Heli::makeStandInTemplate(eng::Engine& engine) {
  auto part = [&engine](eng::Object* parent, const char* name, const glm::vec3& at, const glm::vec3& euler,
                        const glm::vec3& scale) {
    eng::Object* o = engine.createTemplate(name, parent);
    o->setLocalPosition(at);
    o->setLocalEulerAngles(euler);
    o->setLocalScale(scale);
    o->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Cube));
    o->addComponent<eng::MeshRenderer>();
    return o;
  };
  eng::Object* root = engine.createTemplate("Heli");
  part(root, "Body", {0, 0, 0}, {0, 0, 0}, {3, 2.5f, 8});
  // Its z axis points up, so it spins flat.
  part(root, "Rotor_Control", {0, 1.6f, 0}, {-90, 0, 0}, {12, 0.3f, 0.1f});
  auto* rope = engine.createTemplate("HeliLine", root)->addComponent<eng::LineRenderer>();
  rope->startWidth = rope->endWidth = 0.05f;
  root->addComponent<Heli>();
  return root;
}

void EvacuationHeliManager::describe(eng::TypeBuilder<EvacuationHeliManager>& b) {
  eng::handleField(b, "tpl_heli", &EvacuationHeliManager::tpl_heli);
}

void EvacuationHeliManager::onStart() { Singleton = this; }

void EvacuationHeliManager::onWorldTerrainLoaded() {
  // Without a manager or a player the event passes with no helicopter.
  EvacuationHeliManager* m = Singleton.get();
  if (!m) return;
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  if (!pc) return;
  m->spawnHeliAndSendTo(pc->object()->position() + glm::vec3(0, kAbovePlayer, 0));
}

void EvacuationHeliManager::spawnHeliAndSendTo(const glm::vec3& p) {
  const Heli* tpl = tpl_heli.get();
  if (!tpl) return;
  eng::Object* copy = object()->engine().instantiate(tpl->object());
  Heli* h = copy ? copy->getComponent<Heli>() : nullptr;
  if (!h) return;
  // The copy must be in place before it is sent, because sending also makes it visible.
  h->setPosition(p + kStartOffset);
  h->goToEvacuationPoint(p);
}
