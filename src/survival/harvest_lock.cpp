/*
 * Limits how often one object can be harvested: a caller first asks canBeHitAgainWrapper and, if
 * allowed, calls recordHit, whose onNextHit stores the time on the object's counter and may lock
 * it.
 */
#include "survival/harvest_lock.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <cmath>

float HarvestableObjectCounter::now() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? static_cast<float>(engine->time().time) : 0.0f;
}

bool HarvestableObjectCounter::canBeHitAgainWrapper(eng::Object* go, float& cooldown) {
  cooldown = 0;
  const auto* counter = go ? go->getComponent<HarvestableObjectCounter>() : nullptr;
  return !counter || counter->canBeHitAgain(cooldown);
}

bool HarvestableObjectCounter::canBeHitAgain(float& cooldown) const {
  const float t = now();
  if (lockedUntilTime <= t) return true;
  cooldown = lockedUntilTime - t;
  return false;
}

void HarvestableObjectCounter::recordHit(eng::Object* go) {
  if (!go) return;
  auto* counter = go->getComponent<HarvestableObjectCounter>();
  if (!counter) counter = go->addComponent<HarvestableObjectCounter>();
  counter->onNextHit();
}

void HarvestableObjectCounter::onNextHit() {
  const float t = now();
  int recent = 0;
  bool recorded = false;
  // One pass counts the recent hits and writes the new one into the first empty or expired slot,
  // so it does not count itself. After hits at 10, 12 and so on to 22 s, the one at 24 s finds
  // seven and locks until 84 s. By then all eight are at least 60 s old and the count starts
  // afresh.
  for (HarvestableHit& hit : hits) {
    if (hit.time > 0.1f && std::abs(t - hit.time) < kWindow) {
      ++recent;
    } else if (!recorded) {
      hit.time = t;
      recorded = true;
    }
  }
  if (recent >= kSlots - 1) {
    lockedUntilTime = t + kLockTime;
    eng::logInfo("Harvest lock: {} is locked for {} s", object()->name(), static_cast<int>(kLockTime));
  }
}

std::string HarvestableObjectCounter::cooldownMessage(float cooldown) {
  return "Harvestable cooldown: " + std::to_string(static_cast<int>(cooldown)) +
         " seconds left! Wait or try to harvest something else.";
}
