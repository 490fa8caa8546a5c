#pragma once
// The autopilot of a driverless vehicle (in practice a tank placed by a
// spawn marker). It gives the vehicle a substitute body of its team, so the
// tank counts as a character wherever characters are looked up; twice a
// second it looks for the nearest visible living enemy, and each frame it
// turns the turret towards it, steers and drives towards it, pitches the gun
// when nearly on target and fires when on target. When the vehicle dies the
// body goes and the hull rests as a wreck.

#include "characters/body/character_drivers.h"
#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/physics/contact.h"
#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

class Character;
class Vehicle;
class VehiclePhysics;

enum class TankBehaviour : int { DefaultTankBeh = 0, TankForceForwarDRive = 1 };

class VehicleAI : public IVehicleAI {
  ENG_TYPE(VehicleAI, IVehicleAI)

 public:
  static void describe(eng::TypeBuilder<VehicleAI>& b);
  static constexpr float kLookPeriod = 0.5f, kEyeHeight = 2, kForcedThrottle = 0.4f;
  static constexpr float kSteerDeadZone = 5, kGunWithin = 15, kFireWithin = 5;
  static constexpr float kChaseVehicleBeyond = 30, kChaseBeyond = 5, kDropOutRange = 20;
  static constexpr int kVehicleLayer = 15;

  AITeam team = AITeam::None;
  static inline std::vector<VehicleAI*> vehicleAIs;
  eng::Handle<ICharacterAI> fakeCharAI;
  eng::Handle<Character> fakeChar;
  eng::Handle<Vehicle> v;
  eng::Handle<VehiclePhysics> vp;
  float timeSinceSeenEnemy = 0;
  eng::Handle<Character> enemy;
  float lastSeeDist = 0;
  glm::vec3 lastSeenEnemyPos{0.0f};
  glm::vec3 lastSeeDelta{0.0f}, lastSeeDir{0.0f};
  eng::Ray ra;
  glm::vec3 myEyes{0.0f};
  float timeBeforeNextLook = kLookPeriod;
  TankBehaviour forcedBeh = TankBehaviour::DefaultTankBeh;

  bool shouldAttackOther(const Character* och) const;
  bool canSee(const Character* och);
  void updateLook();
  static float normalize180(float f);
  // Where a character is looked at: its vehicle 0.8 m up, else its eyes.
  static glm::vec3 sightPoint(const Character* och);
  void rotateTowards(const glm::vec3& targetPos, bool rotGun, bool rotBody);
  void rotateTowardsEnemy(bool rotGun, bool rotBody);
  bool applyDamage_offline(Character* other, int dam, ItemType atkWpn) override;
  void onVehicleDeath(Character* oh, float dmg, ItemType atkWpn);
  bool isAlive() const override;
  // How far the autopilot looks: the camera's far clip once the camera
  // updater has set it, else the main camera's, else 1000 m.
  float viewDistance() const;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  eng::Handle<Character> aimedAt_;  // the target of the last frame's aim
};
