#pragma once
// Small components that belong with world pickups: settling after a fall,
// floating and then sinking when dropped into water, spinning in the air, a
// fading pickup text on the HUD, and a content package's extra weapons and
// pickups that register themselves once the tables exist.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng {
class Rigidbody;
namespace ui {
class Text;
}
}  // namespace eng

class ItemPickup;

// Once the object has fallen for more than 1 s and moves slower than
// 0.1 m/s, its body and collider go and it is marked static.
class RemoveRigidBodyAfterFall : public eng::Component {
  ENG_TYPE(RemoveRigidBodyAfterFall, eng::Component)

 public:
  static void describe(eng::TypeBuilder<RemoveRigidBodyAfterFall>& b) {
    b.field("passedTime", &RemoveRigidBodyAfterFall::passedTime);
  }
  static constexpr float kSettleSpeed = 0.1f;
  static constexpr float kMinFallTime = 1.0f;

  eng::Handle<eng::Rigidbody> rb;
  float passedTime = 0;

  void onStart() override;
  void update() override;
};

// In water the body is slowed and pushed up by depth x (35 - 2t), so the
// item floats for about 17.5 s and then sinks; far below it goes.
class DroppedItemWaterPhysics : public eng::Component {
  ENG_TYPE(DroppedItemWaterPhysics, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DroppedItemWaterPhysics>& b) {
    b.field("timeSpendInWater", &DroppedItemWaterPhysics::timeSpendInWater);
  }
  eng::Handle<eng::Rigidbody> rb;
  float timeSpendInWater = 0;

  void onStart() override;
  void fixedUpdate() override;
};

// Turns about its own depth axis at 90 degrees a second, without a body.
class ItemRotateInAir : public eng::Component {
  ENG_TYPE(ItemRotateInAir, eng::Component)

 public:
  eng::Handle<eng::Rigidbody> rb;
  void onStart() override;
  void update() override;
};

// A HUD text that shows a pickup's name and fades out over totalTime.
class ItemPickupText : public eng::Component {
  ENG_TYPE(ItemPickupText, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ItemPickupText>& b) {
    b.field("totalTime", &ItemPickupText::totalTime).field("timeLeft", &ItemPickupText::timeLeft);
  }
  static inline eng::Handle<ItemPickupText> Singleton;

  eng::Handle<eng::ui::Text> txt;
  float totalTime = 1;
  float timeLeft = 0;

  static void ShowText(const std::string& s);
  void onStart() override;
  void update() override;
};

// Extra weapons and pickups that a content package places: they join the
// weapon table and the item manager as soon as each exists; then the pack
// goes.
class ExtraWeaponPack : public eng::Component {
  ENG_TYPE(ExtraWeaponPack, eng::Component)

 public:
  std::vector<eng::Handle<eng::Object>> weapons;  // weapon templates
  std::vector<eng::Handle<ItemPickup>> items;     // pickup templates
  bool weaponsDone = false;
  bool itemsDone = false;

  void tryUpdateRegisters();
  void onCreate() override { tryUpdateRegisters(); }
  void onStart() override { tryUpdateRegisters(); }
  void update() override { tryUpdateRegisters(); }
};
