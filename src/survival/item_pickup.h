#pragma once
// An item lying in the world: one item type and a count, with a network id
// that saves, the network client and the other subsystems find it by. The
// player takes it with the use action; while it exists it may also be
// caught in a net, pulled by the grappling hook or drift at sea.

#include "core/game_types.h"
#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace SVM {
class SVMCallbackList;
}

class ItemPickup : public eng::Component, public Interactionable {
  ENG_TYPE(ItemPickup, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ItemPickup>& b);
  static constexpr int kInteractionIconPickup = 0;

  ItemPickup() = default;
  ItemPickup(const ItemPickup& other);

  ItemType itemType = ItemType::None;
  int netPickupID = 0;
  int count = 1;
  static inline int netPickupIDCounter = 1;  // never reset while the process lives
  // Every pickup that has started and is not destroyed, in start order.
  static inline std::vector<ItemPickup*> netItems;
  bool bDroppedByPlayer = false;
  eng::Handle<eng::Component> ownerNet;        // the catcher net that holds it
  eng::Handle<eng::Component> attachedToHook;  // the grappling hook that holds it
  int caughtTime = 0;
  std::shared_ptr<SVM::SVMCallbackList> onPlayerPickup;

  static int getAndIncreaseNetItemCounter() { return netPickupIDCounter++; }
  static ItemPickup* findItemForID(int id);
  // Destroys the object of every active pickup in the loaded scenes.
  static void deleteAllItemPickups();

  // Moves the pickup 0.25 m above the ground (layers Default and Rock) below
  // it, found by a ray from 2000 m above; without ground it stays.
  void dropToTerrain();
  // Gives the pickup a box collider (at least 0.2 m a side) when it has no
  // collider, a rigid body when it has none, and the body's drag of 0.5.
  void enableRigidBody();
  void onCaughtInNet(eng::Component* net);
  bool isFloatingItem() const;
  void setOnPlayerPickup(std::string fqfn);
  void callOnPickupCallbacks(eng::Object* taker);

  // Puts amount items of the pickup's type into the inventory. When all of
  // them found a place the pickup's object is destroyed and the answer is
  // true; otherwise the pickup stays in the world, active, with what is left
  // (a weapon the inventory refused keeps its own count), and the answer is
  // false.
  bool moveIntoInventory(int amount);

  // As an interactable.
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override;
  int GetInteractionIcoType() const override { return kInteractionIconPickup; }
  // Zombies can't take items.
  bool GetState() const override;
  void OnLocalPlayerInteraction() override;

  void onStart() override;
  void onDestroy() override;

 private:
  bool registered_ = false;
};
