/*
 * Runs a fishing rod and its float as a small state machine stepped each frame. The rod casts the
 * float from its tip; the float falls until it meets an obstacle or the water, waits there, and
 * dips when a fish bites. Pulling decides from the float's state whether there is a catch, and the
 * rod then reels the float in and hands over the item at the tip. The two share the float's state
 * and fishType: the float settles the catch, the rod pays it out. One float is made on the first
 * cast and reused.
 */
#include "survival/fishing_rod.h"

#include "survival/item_manager.h"
#include "survival/item_pickup.h"

#include "core/engine_systems.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

namespace {

constexpr uint32_t kDefaultLayerOnly = 1u << 0;

// Goes at most maxStep and never past the target: from 0 to 10 with a step of 3 gives 3, and from
// 8 it gives 10 exactly. The test for zero length keeps the division from running on equal points.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  return len <= maxStep || len == 0 ? to : from + d / len * maxStep;
}

}  // namespace

// --- the float ------------------------------------------------------------------------------

void FishingRodFloater::ResetFloater() {
  state = FishingRoadFloaterState::Thrown;
  timeLeftUntilFish = eng::random().range(2, 3);
}

void FishingRodFloater::destroyAllChildren() {
  eng::Object* o = object();
  // Runs from the last child to the first because detaching a child shortens the list, and a
  // forward walk would skip some.
  for (int i = o->childCount() - 1; i >= 0; --i) {
    eng::Object* c = o->child(i);
    c->setParent(nullptr);
    o->engine().destroy(c);
  }
}

void FishingRodFloater::onTakeOut() {
  // A pull gives a fish only after a bite. One made while the float flies, waits or lies on an
  // obstacle brings it back empty.
  if (state == FishingRoadFloaterState::CaughtByFish || state == FishingRoadFloaterState::CaughtByFishAndStopped) {
    state = FishingRoadFloaterState::TakenOut_Fish;
    // The roll is one of 100 whole numbers from 0 and the limit itself counts, so a limit of n
    // gives n + 1 chances in 100.
    fishType = eng::random().rangeIntInclusive(0, 99) <= kCodBelowOrAt ? ItemType::Fish2 : ItemType::Fish;
    ItemPickup* fish = ItemManager::Singleton ? ItemManager::Singleton->instantiateItemPickup(fishType) : nullptr;
    if (fish) {
      // This pickup is there to be seen hanging on the float, so it is disabled. The item itself
      // comes from fishType when the rod has reeled in, even if no pickup could be made.
      fish->setEnabled(false);
      eng::Object* f = fish->object();
      f->setParent(object());
      f->setLocalPosition(glm::vec3(0.0f));
      f->setLocalRotation(glm::quat(1, 0, 0, 0));
    }
  } else {
    fishType = ItemType::None;
    state = FishingRoadFloaterState::TakenOut_NoFish;
  }
}

void FishingRodFloater::step(float dt) {
  eng::Object* o = object();
  switch (state) {
    case FishingRoadFloaterState::Thrown: {
      velocity.y -= kSinkAcceleration * dt;
      const glm::vec3 p = o->position();
      // The ray is as long as this frame's travel, so a fast float can't jump through a thin
      // collider between two frames. Without movement there is no direction to normalise, so the
      // ray is skipped.
      const float reach = glm::length(velocity) * dt;
      if (reach > 0 && eng::physics(o->engine()).raycast(p, glm::normalize(velocity), nullptr, reach, kDefaultLayerOnly)) {
        System_UINotification::SafeShow("You can only fish in water.");
        state = FishingRoadFloaterState::HitObstacle;
        return;
      }
      float y = p.y + velocity.y * dt;
      const float water = System_Water::getWaterLevel();
      // The float is set on the surface instead of below it. With water at 0, a height of 0.2 and
      // a fall of 0.6 in this frame, y would be -0.4 and becomes 0.
      if (water > y) {
        state = FishingRoadFloaterState::Waiting;
        timeLeftUntilFish = eng::random().range(kMinWait, kMaxWait);
        y = water;
      }
      o->setPosition({p.x + velocity.x * dt, y, p.z + velocity.z * dt});
      break;
    }
    case FishingRoadFloaterState::Waiting:
      timeLeftUntilFish -= dt;
      if (timeLeftUntilFish < 0) {
        state = FishingRoadFloaterState::CaughtByFish;
        timeGoDown = kDipSeconds;
      }
      break;
    case FishingRoadFloaterState::CaughtByFish:
      timeGoDown -= dt;
      o->setPosition(o->position() - glm::vec3(0, kDipSpeed * dt, 0));
      // The float stops sinking but the fish stays on: no timer ends this state, so a later pull
      // still catches it.
      if (timeGoDown < 0) state = FishingRoadFloaterState::CaughtByFishAndStopped;
      break;
    default: break;
  }
}

void FishingRodFloater::update() { step(object()->engine().time().deltaTime); }

// --- the rod ---------------------------------------------------------------------------------

glm::vec3 FishingRod::tip() const {
  const eng::Object* e = endPoint.get();
  return (e ? e : object())->position();
}

bool FishingRod::isFloaterThrown() const {
  const FishingRodFloater* f = inst.get();
  return f && f->enabled() && f->object()->activeInHierarchy();
}

void FishingRod::allocFloaterIfNeeded() {
  if (inst) return;
  const eng::Object* tpl = floaterTemplate.get();
  if (!tpl) {
    eng::logWarning("FishingRod: no float template; nothing is cast");
    return;
  }
  eng::Object* f = object()->engine().instantiate(tpl);
  FishingRodFloater* floater = f->getComponent<FishingRodFloater>();
  if (!floater) floater = f->addComponent<FishingRodFloater>();
  inst = floater;
}

void FishingRod::showFloater() {
  if (FishingRodFloater* f = inst.get()) f->object()->setActive(true);
}

std::optional<glm::vec3> FishingRod::floaterPosition() const {
  if (!isFloaterThrown()) return std::nullopt;
  return inst->object()->position();
}

void FishingRod::doThrow(const glm::vec3& dir) {
  allocFloaterIfNeeded();
  showFloater();
  FishingRodFloater* f = inst.get();
  if (!f) return;
  f->object()->setPosition(tip());
  // The direction is not normalised here, so its length scales the cast speed.
  f->velocity = FishingRodFloater::kCastSpeed * dir;
  f->state = FishingRoadFloaterState::Thrown;
  if (eng::LineRenderer* line = lr.get()) line->setEnabled(true);
}

void FishingRod::doPull() {
  if (FishingRodFloater* f = inst.get()) f->onTakeOut();
}

void FishingRod::step(float dt) {
  FishingRodFloater* f = inst.get();
  if (!f) return;
  eng::Object* fo = f->object();
  const glm::vec3 end = tip();
  if (eng::LineRenderer* line = lr.get(); line && f->enabled() && fo->activeInHierarchy()) {
    line->setPosition(0, end);
    line->setPosition(1, fo->position());
  }
  // Reeling starts with doPull. A float that hit an obstacle stays where it is until then.
  if (f->state != FishingRoadFloaterState::TakenOut_NoFish && f->state != FishingRoadFloaterState::TakenOut_Fish) return;
  const glm::vec3 p = moveTowards(fo->position(), end, kReelSpeed * dt);
  fo->setPosition(p);
  if (glm::length(end - p) < kAtTip) {
    if (f->fishType != ItemType::None) {
      System_UINotification::SafeShow("Congratulations! You have caught fish!");
      ItemManager::giveToPlayerOrDrop(f->fishType, 1, end);
      eng::logInfo("Fishing rod: caught {}", itemTypeName(f->fishType));
    }
    // Leaving the taken-out state makes sure that the catch is paid out once. The fish shown on
    // the float is destroyed and the float is hidden, not destroyed, ready for the next cast.
    f->state = FishingRoadFloaterState::None;
    f->destroyAllChildren();
    fo->setActive(false);
    if (eng::LineRenderer* line = lr.get()) line->setEnabled(false);
  } else if (glm::length(end - p) > 0) {
    fo->setRotation(eng::fromToRotation(eng::kRight, glm::normalize(end - p)));
  }
}

void FishingRod::onStart() {
  if (!endPoint) endPoint = object()->findDeepChild("EndPos");
  if (!lr) lr = object()->getComponentInChildren<eng::LineRenderer>(true);
  if (eng::LineRenderer* line = lr.get()) line->setEnabled(false);
}

void FishingRod::update() { step(object()->engine().time().deltaTime); }

void FishingRod::onDestroy() {
  // The float is instantiated as an object of its own and not put under the rod here, so the rod
  // has to destroy it.
  if (FishingRodFloater* f = inst.get()) {
    f->setEnabled(false);
    f->object()->setActive(false);
    object()->engine().destroy(f->object());
  }
}
