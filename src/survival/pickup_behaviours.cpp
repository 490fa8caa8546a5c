/*
 * Holds small components that the engine's callbacks drive and that don't call each other.
 * RemoveRigidBodyAfterFall and ExtraWeaponPack wait for a condition, act once and then remove
 * themselves or their object. The others act for as long as they live: water forces in the physics
 * step, spin and text fading in the frame update.
 */
#include "survival/pickup_behaviours.h"

#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/survival_hooks.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"

#include <glm/gtc/quaternion.hpp>

// --- settling ------------------------------------------------------------------------

void RemoveRigidBodyAfterFall::onStart() {
  rb = getComponent<eng::Rigidbody>();
  if (!rb) return;
  rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
  rb->setInterpolation(eng::RigidbodyInterpolation::Interpolate);
}

void RemoveRigidBodyAfterFall::update() {
  eng::Engine& engine = object()->engine();
  const bool slow = !rb || glm::length(rb->velocity()) < kSettleSpeed;
  // The minimum time keeps an item that has only just begun to fall, and is therefore still slow,
  // from being frozen in mid-air.
  if (slow && passedTime > kMinFallTime) {
    if (rb) engine.destroy(rb.get());
    if (auto* collider = getComponent<eng::Collider>()) engine.destroy(collider);
    object()->setStatic(true);
    engine.destroy(this);
    return;
  }
  passedTime += engine.time().deltaTime;
}

// --- floating, then sinking ------------------------------------------------------------

void DroppedItemWaterPhysics::onStart() {
  if (!rb) rb = getComponent<eng::Rigidbody>();
}

void DroppedItemWaterPhysics::fixedUpdate() {
  eng::Rigidbody* body = rb.get();
  if (!body) return;
  eng::Object* o = object();
  // Measured from 0.25 above the water level: with water at 0, an item at y = -0.15 has depth 0.4.
  const float depth = System_Water::getWaterLevel() + 0.25f - o->position().y;
  if (depth <= 0) return;
  eng::Engine& engine = o->engine();
  timeSpendInWater += engine.time().fixedDeltaTime;
  body->setDrag(5);
  body->setAngularDrag(5);
  // At depth 0.4 the push starts at 0.4 * 35 = 14, reaches 0 after 17.5 s and then points down.
  // The time adds up over separate stays in the water, as nothing here resets it.
  body->addForce(glm::vec3(0, depth * (35.0f - 2.0f * timeSpendInWater), 0));
  if (o->position().y < -100.0f) {
    setEnabled(false);
    o->setActive(false);
    engine.destroy(o);
  }
}

// --- spinning ------------------------------------------------------------------------

void ItemRotateInAir::onStart() {
  rb = getComponent<eng::Rigidbody>();
  if (!rb) return;
  // Made kinematic first, so gravity can't move the object while the body is still there.
  rb->setKinematic(true);
  object()->engine().destroy(rb.get());
}

void ItemRotateInAir::update() {
  eng::Object* o = object();
  const float degrees = 90.0f * o->engine().time().deltaTime;
  // Multiplying on the right turns the object about its own z axis, however it is tilted; a 0.02 s
  // frame adds 1.8 degrees.
  o->setLocalRotation(o->localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

// --- pickup text -----------------------------------------------------------------------

void ItemPickupText::ShowText(const std::string& s) {
  ItemPickupText* t = Singleton.get();
  if (!t) return;
  if (eng::ui::Text* text = t->txt.get()) {
    text->setText(s);
    text->object()->setActive(true);
  }
  // A call during a fade starts the time afresh, and the next update() raises the alpha again.
  t->timeLeft = t->totalTime;
}

void ItemPickupText::onStart() {
  Singleton = this;
  if (!txt) txt = object()->getComponentInChildren<eng::ui::Text>(true);
  if (eng::ui::Text* text = txt.get()) text->object()->setActive(false);
}

void ItemPickupText::update() {
  if (timeLeft <= 0) return;
  timeLeft -= object()->engine().time().deltaTime;
  eng::ui::Text* text = txt.get();
  if (!text) return;
  if (timeLeft <= 0) {
    text->object()->setActive(false);
    return;
  }
  eng::Color c = text->color();
  // The alpha is the share of time left: 0.25 s of 1 s gives 0.25.
  c.a = totalTime > 0 ? timeLeft / totalTime : 0.0f;
  text->setColor(c);
}

// --- package contents ------------------------------------------------------------------

void ExtraWeaponPack::tryUpdateRegisters() {
  if (!itemsDone && ItemManager::Singleton) {
    std::vector<ItemPickup*> templates;
    for (const auto& item : items)
      if (item) templates.push_back(item.get());
    ItemManager::Singleton->registerNewItems(templates);
    items.clear();
    itemsDone = true;
  }
  if (!weaponsDone)
    if (const auto& registerWeapons = survivalHooks().registerNewWeapons; registerWeapons && registerWeapons(weapons)) {
      weapons.clear();
      weaponsDone = true;
    }
  if (itemsDone && weaponsDone) object()->engine().destroy(object());
}
