/*
 * Runs an item's life in the world: on start it joins netItems and the interactables, and on
 * destruction it leaves both. Use by the player is passed to a survival hook, and
 * moveIntoInventory then settles whether the object goes or stays with a remainder. The other
 * methods set it on the ground, give it physics or stop its collisions once a net holds it.
 */
#include "survival/item_pickup.h"

#include "survival/inventory.h"
#include "survival/item_table.h"
#include "survival/pickup_behaviours.h"
#include "survival/survival_hooks.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/renderer.h"
#include "script/callback_list.h"
#include "script/script_value.h"
#include "script/svm_object.h"

#include <algorithm>

namespace {

constexpr float kMinColliderSide = 0.2f;
constexpr float kHideBelowScreenHeight = 0.005f;

}  // namespace

void ItemPickup::describe(eng::TypeBuilder<ItemPickup>& b) {
  b.field("itemType", &ItemPickup::itemType)
      .field("netPickupID", &ItemPickup::netPickupID)
      .field("count", &ItemPickup::count)
      .field("bDroppedByPlayer", &ItemPickup::bDroppedByPlayer)
      .field("caughtTime", &ItemPickup::caughtTime);
}

// The callback list is cloned, so changing the callback of a copy leaves the template's alone. The
// net, the hook and registered_ keep their defaults, because a new copy is neither held nor
// registered yet.
ItemPickup::ItemPickup(const ItemPickup& other)
    : eng::Component(other),
      itemType(other.itemType),
      netPickupID(other.netPickupID),
      count(other.count),
      bDroppedByPlayer(other.bDroppedByPlayer),
      caughtTime(other.caughtTime),
      onPlayerPickup(other.onPlayerPickup ? std::make_shared<SVM::SVMCallbackList>(*other.onPlayerPickup) : nullptr) {}

// If several pickups share an id, the one that started first is returned.
ItemPickup* ItemPickup::findItemForID(int id) {
  for (ItemPickup* p : netItems)
    if (p->netPickupID == id) return p;
  return nullptr;
}

void ItemPickup::deleteAllItemPickups() {
  eng::Engine& engine = eng::Engine::current();
  // Walks the engine's own result instead of netItems, because onDestroy erases from netItems.
  for (ItemPickup* p : engine.findObjectsOfType<ItemPickup>()) engine.destroy(p->object());
}

void ItemPickup::dropToTerrain() {
  const glm::vec3 from = object()->position() + glm::vec3(0, 2000, 0);
  eng::RaycastHit hit;
  // The ray is 3000 m long and starts 2000 m up, so it finds ground down to 1000 m below the
  // pickup.
  if (eng::Physics::raycast(from, {0, -1, 0}, &hit, 3000.0f, eng::Layers::mask({"Default", "Rock"})))
    object()->setPosition(hit.point + glm::vec3(0, 0.25f, 0));
}

void ItemPickup::enableRigidBody() {
  eng::Object* o = object();
  if (!o->getComponent<eng::Collider>()) {
    auto* box = o->addComponent<eng::BoxCollider>();
    // Raises each side on its own: 0.05 x 0.5 x 0.1 becomes 0.2 x 0.5 x 0.2. A collider that was
    // already there keeps its size.
    box->setSize(glm::max(box->size(), glm::vec3(kMinColliderSide)));
  }
  auto* rb = o->getComponent<eng::Rigidbody>();
  if (!rb) rb = o->addComponent<eng::Rigidbody>();
  // Continuous detection keeps a fast body from passing through thin geometry between two physics
  // steps.
  if (itemType == ItemType::Plank || itemType == ItemType::Scrap)
    rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
  rb->setDrag(0.5f);
  // The water component holds its own reference to the body and has to be told of one added here.
  if (auto* water = o->getComponent<DroppedItemWaterPhysics>()) water->rb = rb;
}

void ItemPickup::onCaughtInNet(eng::Component* net) {
  std::vector<eng::Collider*> colliders;
  object()->getComponentsInChildren(colliders, true);
  // Nothing in this class switches the colliders on again.
  for (eng::Collider* c : colliders) c->setEnabled(false);
  ownerNet = net;
}

bool ItemPickup::isFloatingItem() const {
  // With no hook set, nothing counts as floating.
  const auto& floating = survivalHooks().isFloatingItem;
  return floating && floating(*this);
}

void ItemPickup::setOnPlayerPickup(std::string fqfn) {
  // Made on first use, so a pickup without a callback holds null and callOnPickupCallbacks returns
  // at once.
  if (!onPlayerPickup) onPlayerPickup = std::make_shared<SVM::SVMCallbackList>();
  onPlayerPickup->setSingle(std::move(fqfn));
}

void ItemPickup::callOnPickupCallbacks(eng::Object* taker) {
  if (!onPlayerPickup) return;
  const SVM::ValueRef who = taker ? SVM::ScriptValue::makeEngineObject(SVM::idOf(taker)) : SVM::ValueRef();
  onPlayerPickup->executeAll(SVM::idOf(object()), who, nullptr);
}

bool ItemPickup::moveIntoInventory(int amount) {
  System_Inventory* inventory = System_Inventory::singleton;
  // With amount 10 and room for 4, left is 6: the count becomes 6 for a stackable item and the
  // result is false. Without an inventory everything is left.
  const int left = inventory ? inventory->addItemAndCountLeft(itemType, amount) : amount;
  if (left <= 0) {
    // After true the caller must treat this pickup as gone.
    object()->engine().destroy(object());
    return true;
  }
  const ItemInfo* info = System_Items::GetItemInfo(itemType);
  // A type without a table entry also keeps its count.
  if (info && !info->isNonStackable) count = left;
  object()->setActive(true);
  eng::logInfo("Pickup {}: {} {} stay in the world (no place in the inventory)", netPickupID, left,
               itemTypeName(itemType));
  return false;
}

glm::vec3 ItemPickup::GetInteractionablePosition() const { return object()->position() + glm::vec3(0, 0.05f, 0); }

std::string ItemPickup::GetHint() const {
  const ItemInfo* info = System_Items::GetItemInfo(itemType);
  return "PICK UP " + (info ? info->Name : std::string("ITEM"));
}

bool ItemPickup::GetState() const {
  return !localPlayerIsZombie();
}

void ItemPickup::OnLocalPlayerInteraction() {
  if (const auto& pickup = survivalHooks().pickupItem) pickup(*this);
}

void ItemPickup::onStart() {
  eng::Object* o = object();
  o->setLayer(eng::Layers::fromName("Items"));
  netItems.push_back(this);
  registered_ = registerInteractable(this);
  // An object with its own LOD group keeps it. Otherwise a single level is added that holds all
  // renderers and stops being drawn below 0.5% of the screen height.
  if (!o->getComponent<eng::LodGroup>()) {
    std::vector<eng::Renderer*> renderers;
    o->getComponentsInChildren(renderers, true);
    eng::Lod lod;
    lod.screenRelativeTransitionHeight = kHideBelowScreenHeight;
    float size = 0.0f;
    for (eng::Renderer* r : renderers) {
      lod.renderers.emplace_back(r);
      const glm::vec3 extent = r->worldBounds().size();
      // Takes the longest side of any one renderer, not of their union: sides of 0.3 and 0.5 give
      // 0.5. With no renderers the group keeps its default size.
      size = std::max({size, extent.x, extent.y, extent.z});
    }
    auto* group = o->addComponent<eng::LodGroup>();
    if (size > 0.0f) group->size = size;
    group->lods.push_back(std::move(lod));
  }
}

void ItemPickup::onDestroy() {
  // netItems holds raw pointers, so an entry left behind would dangle in findItemForID. For a
  // pickup that never started this erases nothing.
  std::erase(netItems, this);
  unregisterInteractable(this, registered_);
}
