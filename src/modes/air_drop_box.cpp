/*
 * Runs a cargo box through two phases, split by bLanded. While falling, update() measures how long
 * the body has been at rest and then calls land(), which swaps the physics for the smoke marker
 * and hands the parachute to AnimateParachuteFall. After that, update() only counts down to the
 * removal of the smoke.
 */
#include "modes/air_drop_box.h"

#include "survival/box_of_items.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/remap.h"

#include <glm/gtx/norm.hpp>

void AirDropBox::describe(eng::TypeBuilder<AirDropBox>& b) {
  b.field("boxID", &AirDropBox::boxID)
      .field("timeToSmokeRemovalSeconds", &AirDropBox::timeToSmokeRemovalSeconds)
      .field("bLanded", &AirDropBox::bLanded)
      .field("timeSinceNoVel", &AirDropBox::timeSinceNoVel);
}

void AirDropBox::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(chute, map);
}

void AirDropBox::onStart() {
  eng::Object* o = object();
  auto* body = o->addComponent<eng::Rigidbody>();
  body->setFreezeRotation(true);
  // Random drag makes boxes fall at slightly different speeds.
  body->setDrag(eng::random().range(1.5f, 2.5f));
  body->setMass(10);
  body->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
  rb = body;
  auto* items = o->addComponent<BoxOfItems>();
  items->cameFromAirDrop = true;
  // Copied once, so boxID must be set before onStart runs; the plane sets it right after creating
  // the box.
  items->netBoxID = boxID;
  if (eng::Object* s = o->findDeepChild("WhiteSmoke")) {
    smoke = s;
    s->setActive(false);
  }
}

void AirDropBox::land() {
  eng::Engine& engine = object()->engine();
  if (eng::Rigidbody* body = rb.get()) engine.destroyImmediate(body);
  rb.reset();
  bLanded = true;
  if (eng::Object* c = chute.get()) {
    // Detached first, so the parachute sinks without taking the box along.
    c->setParent(nullptr);
    c->addComponent<AnimateParachuteFall>();
  }
  if (eng::Object* s = smoke.get()) s->setActive(true);
  const glm::vec3 p = object()->position();
  eng::logInfo("airdrop: box {} landed at ({:.1f}, {:.1f}, {:.1f})", boxID, p.x, p.y, p.z);
}

void AirDropBox::update() {
  eng::Engine& engine = object()->engine();
  const float dt = engine.time().deltaTime;
  if (!bLanded) {
    const eng::Rigidbody* body = rb.get();
    // The limit is a squared speed, about 0.03 units per second. Any faster frame resets the
    // timer; with 0.03 s frames the box lands on the fourth frame at rest, at 0.12 s.
    if (body && glm::length2(body->velocity()) < kRestSpeedSq) timeSinceNoVel += dt;
    else timeSinceNoVel = 0;
    if (timeSinceNoVel > kRestTime) land();
    return;
  }
  if (timeToSmokeRemovalSeconds < 0) return;
  timeToSmokeRemovalSeconds -= dt;
  if (timeToSmokeRemovalSeconds > 0) return;
  // A negative value marks the smoke as dealt with, so the early return above ends all later
  // updates.
  timeToSmokeRemovalSeconds = -1;
  if (eng::Object* s = smoke.get()) engine.destroy(s);
  smoke.reset();
}

void AnimateParachuteFall::update() {
  eng::Object* o = object();
  o->setPosition(o->position() - glm::vec3(0, kSinkSpeed * o->engine().time().deltaTime, 0));
  if (o->position().y < -100) o->engine().destroy(o);
}
