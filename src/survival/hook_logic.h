#pragma once
// The grappling hook on the harpoon: thrown towards the aimed point at
// 40 m/s, it flies 20 m plus 5 m for every second the throw was held (at
// most 100 m) before it starts to drop. In the water it waits while
// floating items stick to it; on a tree or rock it may tear off wood,
// leaves, scrap or stone. Back in hand everything on it goes into the
// inventory. The body's weapon code throws it and pulls it back.

#include "characters/weapons/tool_parts.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace eng {
class BoxCollider;
class Collider;
class LineRenderer;
class Rigidbody;
struct Collision;
}  // namespace eng
class ItemPickup;

class HookLogic : public IHookLogic {
  ENG_TYPE(HookLogic, IHookLogic)

 public:
  static void describe(eng::TypeBuilder<HookLogic>& b);
  static constexpr float kSpeed = 40;           // m/s
  static constexpr float kBaseDistance = 20;    // m before the drop
  static constexpr float kDistancePerSecond = 5;
  static constexpr float kMaxDistance = 100;
  static constexpr float kDropRate = 3;         // per metre flown past the flight distance
  static constexpr float kProbeRadius = 0.02f;
  static constexpr int kHarvestBelow = 51;      // of a roll 0..99
  static constexpr int kItemsLayer = 10;

  std::vector<eng::Handle<ItemPickup>> pickedUp;
  eng::Handle<eng::BoxCollider> bc;
  eng::Handle<eng::Rigidbody> rb;
  eng::Handle<eng::LineRenderer> lr;
  float distBeforeFall = 0;
  glm::quat tgQ{1, 0, 0, 0};
  glm::vec3 finalTarget{0.0f};
  float traveled = 0;

  static float flightDistanceFor(float heldSeconds);

  void startHookThrow(float newForce, eng::Object* hand, const glm::vec3& target) override;
  void onHookPulledOut() override;
  void setHookState(HookState ns);
  void attachItem(ItemPickup& it);
  void onItemRemoved(const ItemPickup& it);
  void ensureThatBCExists();
  // One flight step over dt seconds.
  void updateFlyToTarget(float dt);

  void onStart() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider* other) override;

 private:
  void arrive(bool inWater);
  void doHookHarvest(eng::Object* go, const glm::vec3& hitPoint);
  void onContact(eng::Object* other);
  glm::vec3 restLocalPosition_{0.0f};
  glm::quat restLocalRotation_{1, 0, 0, 0};
};
