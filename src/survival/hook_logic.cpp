// Everything the hook brings back is taken into the inventory directly;
// what finds no place falls to the ground where the hook dropped it, out
// of the current.
#include "survival/hook_logic.h"

#include "survival/floating_items.h"
#include "survival/harvest_lock.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/pickup_behaviours.h"
#include "survival/station_parts.h"

#include "characters/body/character.h"
#include "core/engine_systems.h"
#include "ui/hud/system_hud.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

namespace {

// Layers 0 and 29. doHookHarvest takes a hit on layer 0 for a tree and any other for a rock, so a
// layer added here needs a case there.
constexpr uint32_t kGroundAndRocks = (1u << 0) | (1u << 29);

// Lands exactly on the target once it is within one step, so the hook cannot overshoot; this also
// keeps a zero length out of the division.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  return len <= maxStep || len == 0 ? to : from + d / len * maxStep;
}

}  // namespace

void HookLogic::describe(eng::TypeBuilder<HookLogic>& b) {
  b.field("distBeforeFall", &HookLogic::distBeforeFall).field("traveled", &HookLogic::traveled);
}

float HookLogic::flightDistanceFor(float heldSeconds) {
  return std::min(kDistancePerSecond * heldSeconds + kBaseDistance, kMaxDistance);
}

// Callers use bc right afterwards without a check, so it must be set on return, whether the box
// was found or added.
void HookLogic::ensureThatBCExists() {
  if (bc) return;
  auto* box = object()->getComponent<eng::BoxCollider>();
  if (!box) box = object()->addComponent<eng::BoxCollider>();
  // A trigger: the items the current moves have no bodies of their own.
  box->setTrigger(true);
  bc = box;
}

// State changes go through here so that the HUD's grapple button shows only while the hook lies at
// its target.
void HookLogic::setHookState(HookState ns) {
  hookState = ns;
  if (System_HUD* hud = System_HUD::singleton) hud->setGrappleButtonVisible(ns == HookState::AtTarget);
}

void HookLogic::onStart() {
  eng::Object* o = object();
  // The rest pose is local to the parent. onHookPulledOut puts the hook back to it, so it has to
  // be read before the first throw moves the hook.
  restLocalPosition_ = o->localPosition();
  restLocalRotation_ = o->localRotation();
  lr = o->getComponent<eng::LineRenderer>();
  if (eng::LineRenderer* line = lr.get()) {
    line->setPositionCount(2);
    line->setPosition(0, o->position());
    line->setPosition(1, o->position());
  }
  auto* body = o->getComponent<eng::Rigidbody>();
  if (!body) {
    // A body added here is kinematic and without gravity, because updateFlyToTarget sets the
    // position itself. A body already present keeps its settings.
    body = o->addComponent<eng::Rigidbody>();
    body->setKinematic(true);
    body->setUseGravity(false);
  }
  rb = body;
  ensureThatBCExists();
  bc->setEnabled(false);
}

void HookLogic::startHookThrow(float newForce, eng::Object* hand, const glm::vec3& target) {
  eng::Object* o = object();
  glm::vec3 goal = target;
  eng::RaycastHit hit;
  // An obstacle between the hook and the target shortens the throw to the point of the hit.
  if (eng::physics(o->engine()).linecast(o->position(), target, &hit, Character::mask_shootableExceptCharAndHitboxes))
    goal = hit.point;
  finalTarget = goal;
  traveled = 0;
  ownerHand = hand;
  // newForce is taken as the seconds the throw was held, and gives the distance flown before the
  // hook starts to sink.
  distBeforeFall = flightDistanceFor(newForce);
  setHookState(HookState::FlyingToTarget);
  ensureThatBCExists();
  bc->setEnabled(false);
  eng::logInfo("Hook thrown: {} m before the drop", distBeforeFall);
}

// The collider is off during the flight and goes on only here, so items are gathered where the
// hook lies and not along its way. The hook stays at its last position and is not moved onto
// finalTarget.
void HookLogic::arrive(bool inWater) {
  ensureThatBCExists();
  bc->setEnabled(true);
  bTargetWater = inWater;
  bAutoPullNow = false;
  setHookState(HookState::AtTarget);
}

// Tests water first, then ground and rocks, then the target; the first that applies ends the
// flight before this frame's move is made.
void HookLogic::updateFlyToTarget(float dt) {
  eng::Object* o = object();
  const glm::vec3 p = o->position();
  // 1.
  if (System_Water::getWaterLevel() > p.y) {
    arrive(true);
    return;
  }
  // 2. - 4.
  const glm::vec3 q = moveTowards(p, finalTarget, kSpeed * dt);
  glm::vec3 n = q;
  // Past distBeforeFall the sink speed grows with the excess: 2 m beyond it the hook drops at 2 *
  // kDropRate, 4 m beyond at twice that. The sinking counts into traveled too, which steepens the
  // curve further.
  if (traveled > distBeforeFall) n.y -= kDropRate * dt * (traveled - distBeforeFall);
  const glm::vec3 s = n - p;
  const float len = glm::length(s);
  traveled += len;
  const glm::vec3 d = len < 0.00001f ? glm::vec3(0.0f) : s / len;
  // 5.
  eng::RaycastHit hit;
  // The cast follows the sunk path and looks 0.1 m past the step, so a surface just ahead is
  // noticed before the hook enters it. A zero step has no direction to cast along.
  if (len >= 0.00001f && eng::physics(o->engine()).sphereCast(p, kProbeRadius, d, &hit, len + 0.1f, kGroundAndRocks)) {
    doHookHarvest(hit.object(), hit.point);
    arrive(false);
    return;
  }
  // 6.
  if (glm::length(q - finalTarget) <= 0.01f) {
    arrive(false);
    return;
  }
  o->setPosition(n);
  o->setRotation(eng::slerp(o->rotation(), tgQ, 0.1f));
}

void HookLogic::doHookHarvest(eng::Object* go, const glm::vec3& hitPoint) {
  if (!go) return;
  // 1.
  float cooldown = 0;
  // Asked before anything is recorded, so throws at a locked object do not count as hits.
  if (!HarvestableObjectCounter::canBeHitAgainWrapper(go, cooldown)) {
    System_UINotification::SafeShow(HarvestableObjectCounter::cooldownMessage(cooldown));
    return;
  }
  // 2.
  const bool tree = go->layer() == 0;
  // Anything with the wrong tag ends here without a message and without a counter. From here on
  // the hit is recorded before the roll, so a throw that yields nothing still brings the lock
  // closer.
  if (!go->compareTag(tree ? "Tree" : "Rock")) return;
  // 3.
  HarvestableObjectCounter::recordHit(go);
  // 4.
  if (eng::random().rangeIntInclusive(0, 99) >= kHarvestBelow) {
    System_UINotification::SafeShow(tree ? "Your grapple hit tree, but harvested nothing!"
                                         : "Your grapple hit rock, but harvested nothing!");
    return;
  }
  // 5.
  eng::logInfo("{}", tree ? "Hook hit tree!" : "Grapple hit rock!");
  // A second, separate roll against the same limit picks the kind: plank or scrap below it, leaves
  // or stone otherwise.
  const bool first = eng::random().rangeIntInclusive(0, 99) < kHarvestBelow;
  const ItemType type = tree ? (first ? ItemType::Plank : ItemType::Leaves) : (first ? ItemType::Scrap : ItemType::Stone);
  const char* word = tree ? (first ? "wood" : "leaves") : (first ? "metal" : "rock");
  if (ItemManager* items = ItemManager::Singleton)
    if (ItemPickup* loot = items->instantiateItemPickup(type, hitPoint, 1, 0, -1)) {
      eng::Object* l = loot->object();
      // The loot is not entered in pickedUp; being a child of the hook is what lets
      // onHookPulledOut find it.
      l->setParent(object());
      l->setPosition(object()->position());
      l->setRotation(eng::random().rotation());
    }
  System_UINotification::SafeShow(std::string("You have harvested ") + word + (tree ? " from tree!" : " from rock!"));
}

void HookLogic::onContact(eng::Object* other) {
  if (!other) return;
  // 1.
  if (other->layer() != kItemsLayer) {
    eng::logInfo("Hook collider with object from layer other than items {}", other->name());
    return;
  }
  // 2.
  if (hookState != HookState::AtTarget) return;
  ItemPickup* it = other->getComponent<ItemPickup>();
  // Items held by a net, or with a catch time set, are not taken by the hook.
  if (!it || it->ownerNet || it->caughtTime != 0) return;
  attachItem(*it);
}

void HookLogic::onCollisionEnter(const eng::Collision& c) { onContact(c.object); }
void HookLogic::onTriggerEnter(eng::Collider* other) { onContact(other ? other->object() : nullptr); }

void HookLogic::attachItem(ItemPickup& it) {
  if (it.attachedToHook) {
    eng::logInfo("HookLogic: Item already attached");
    return;
  }
  // The mark stops the current from moving the item, the parent makes it travel with the hook, and
  // the list brings it to onHookPulledOut. The test above keeps an item from being listed twice.
  it.attachedToHook = this;
  it.object()->setParent(object());
  pickedUp.emplace_back(&it);
}

void HookLogic::onItemRemoved(const ItemPickup& it) {
  std::erase_if(pickedUp, [&it](const eng::Handle<ItemPickup>& h) { return h.get() == &it; });
}

void HookLogic::onHookPulledOut() {
  eng::Object* o = object();
  // 1.
  if (bc) bc->setEnabled(false);
  // 2. - 3. Floating items first, then what the hook tore off.
  std::vector<ItemPickup*> carried;
  // Works on a copy, since onItemRemoved erases from pickedUp and would upset a loop running over
  // it.
  for (const eng::Handle<ItemPickup>& h : pickedUp)
    if (ItemPickup* it = h.get()) carried.push_back(it);
  std::vector<ItemPickup*> hanging;
  o->getComponentsInChildren(hanging, false);
  for (ItemPickup* it : hanging)
    if (std::find(carried.begin(), carried.end(), it) == carried.end() && it->object() != o) carried.push_back(it);
  int taken = 0;
  for (ItemPickup* it : carried) {
    eng::Object* io = it->object();
    // Detached before the hook returns to its rest pose, or the item would be carried along with
    // it.
    io->setParent(nullptr);
    it->attachedToHook = nullptr;
    if (takeIntoInventory(*it)) {
      ++taken;
      continue;
    }
    // Out of the sea now: what the backpack refuses is no longer carried by
    // the current and falls to the ground at the player's hand, a pickup
    // like any other (and saved as one).
    if (FloatingItemsSystem* sea = FloatingItemsSystem::Singleton) sea->removeFloatingItem(*it);
    // An item that already has a body is left as it is; only a newly enabled one gets the
    // component added below.
    if (!io->getComponent<eng::Rigidbody>()) {
      it->enableRigidBody();
      io->addComponent<RemoveRigidBodyAfterFall>();
    }
  }
  if (!carried.empty()) eng::logInfo("Hook back in hand with {} items, {} taken", carried.size(), taken);
  // 4.
  pickedUp.clear();
  o->setLocalPosition(restLocalPosition_);
  o->setLocalRotation(restLocalRotation_);
  setHookState(HookState::InHand);
}

void HookLogic::update() {
  if (hookState == HookState::FlyingToTarget) updateFlyToTarget(object()->engine().time().deltaTime);
  // Drawn after the flight step, so the end of the line sits at the hook's new position in the
  // same frame.
  if (eng::Object* hand = ownerHand.get())
    if (eng::LineRenderer* line = lr.get()) {
      line->setPosition(0, hand->position());
      line->setPosition(1, object()->position());
    }
}
