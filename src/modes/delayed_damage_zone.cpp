/*
 * Hurts the living characters inside a box at intervals. One countdown serves both as the initial
 * delay and, once it has run out, as the one-second gap between hits. Each hit first collects its
 * victims and then damages them.
 */
#include "modes/delayed_damage_zone.h"

#include "characters/body/character.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"

#include <cmath>

void DelayedDamageZone::describe(eng::TypeBuilder<DelayedDamageZone>& b) {
  b.field("timeUntilCanDamage", &DelayedDamageZone::timeUntilCanDamage);
}

bool DelayedDamageZone::PointInOABB(const glm::vec3& position, const eng::BoxCollider& box) {
  // The inverse transform removes the object's position, rotation and scale, so the plain collider
  // size applies.
  const glm::vec3 local = box.object()->inverseTransformPoint(position) - box.center();
  const glm::vec3 half = box.size() * 0.5f;
  return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

void DelayedDamageZone::onStart() { bc = object()->getComponent<eng::BoxCollider>(); }

void DelayedDamageZone::update() {
  if (timeUntilCanDamage > 0) {
    timeUntilCanDamage -= object()->engine().time().deltaTime;
    return;
  }
  // The countdown restarts even when there is no box to test.
  timeUntilCanDamage = 1;
  const eng::BoxCollider* box = bc.get();
  if (!box) return;
  // Damage may kill and unregister a body: walk a snapshot.
  victims_.clear();
  for (Character* ch : Character::chars)
    if (ch && ch->isAlive() && PointInOABB(ch->object()->position(), *box)) victims_.push_back(ch);
  for (Character* ch : victims_) ch->applyDamage_offline(nullptr, kDamage, ItemType::Zone, ch->object()->position());
}
