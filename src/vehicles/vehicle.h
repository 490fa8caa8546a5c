#pragma once
// A drivable vehicle: its named parts (doors, bonnet, boot, bumpers with an
// intact and a damaged model), wheels, seats, health and damage rule, and its
// frame bookkeeping (driving noise, engine pitch, sinking, moving platforms,
// the driver's camera). The rig (VehicleManager) fills it; the body seats
// and unseats itself through the IVehicle side.

#include "characters/body/character.h"
#include "characters/body/character_seats.h"
#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include "engine/routine.h"
#include "engine/scene_data/geometry.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Material;
class Rigidbody;
class WheelCollider;
}  // namespace eng
class Character;
class Vehicle;
class VehicleAI;
class TankDef;

enum class VehicleComponentType : int { Unkown = 0, FrontBumper, RearBumper, Door, Boot, Bonnet };
enum class VehicleComponentState : int { Unkown = 0, Ok, Dam };
enum class VehicleComponentSide : int { Unkown = 0, Left, Right };

// Bits of where a wheel sits.
enum class WheelAlignment : int {
  None = 0,
  Front = 1,
  Mid = 2,
  Rear = 4,
  Left = 8,
  Right = 16,
  LeftRightMask = 24,
  FrontMidRearMask = 7,
  RightFront = 17,
  LeftFront = 9,
  RightMid = 18,
  LeftMid = 10,
  RightRear = 20,
  LeftRear = 12,
  MidFront = 3,
  MidRear = 6,
};

struct VehicleComponent {
  Vehicle* owner = nullptr;
  std::string name;
  VehicleComponentType type = VehicleComponentType::Unkown;
  eng::Handle<eng::Object> ok;
  eng::Handle<eng::Object> dam;
  VehicleComponentSide side = VehicleComponentSide::Unkown;

  // Shows the damaged model when damaged, else the intact one.
  void SetState(bool damaged);
};

struct VehicleWheel {
  WheelAlignment alignment = WheelAlignment::None;
  eng::Handle<eng::Object> renderWheel;
  eng::Handle<eng::WheelCollider> collider;

  bool has(WheelAlignment bit) const { return (static_cast<int>(alignment) & static_cast<int>(bit)) != 0; }
  bool IsLeftHand() const { return has(WheelAlignment::Left); }
  bool IsRightHand() const { return has(WheelAlignment::Right); }
  bool IsFront() const { return has(WheelAlignment::Front); }
  bool IsMid() const { return has(WheelAlignment::Mid); }
  bool IsRear() const { return has(WheelAlignment::Rear); }
};

class Vehicle : public IVehicle {
  ENG_TYPE(Vehicle, IVehicle)

 public:
  static void describe(eng::TypeBuilder<Vehicle>& b);

  static inline std::vector<eng::Handle<Vehicle>> allVehs;
  static inline int TANK_HEALTH = 2500;
  static inline int JEEP_HEALTH = 250;

  TankDef* td = nullptr;        // the tank marker on this object, none
  VehicleAI* vehAI = nullptr;   // the autopilot on this object, none

  std::vector<VehicleComponent> components;
  std::vector<VehicleWheel> wheels;
  eng::Handle<eng::Object> ped_frontseat;
  eng::Handle<eng::Object> ped_backseat;
  int networkedID = 0;
  float curHealth = 0;
  float startHealth = 0;
  eng::Handle<eng::Object> gun;
  eng::Handle<eng::Object> tag_muzzle;
  // targetTurretRot and targetGunRot are the IVehicle base's, where the
  // player's camera writes them.
  float lastTurrentDelta = 10000;
  float turretSpeed = 30;
  float gunSpeed = 120;
  float reloadTimeLeft = 0;
  eng::Handle<eng::AudioSource> source;
  eng::Handle<eng::Rigidbody> rb;
  float timeUntilNextWalkEvent = 0;
  bool bSentNotifToServer = false;

  // --- health and damage ----------------------------------------------------------------
  void applyDamage_offline(Character* attacker, float dmg, ItemType atkWpn) override;
  bool isAlive() const { return curHealth > 0; }
  bool isDestroyed() const { return curHealth <= 0; }
  float getHealthFrac() const override;
  bool isArmed() const override { return turret.alive(); }
  ItemType getVehicleType() const { return td ? ItemType::Tank : ItemType::Jeep; }
  void repairTank() override;

  // --- turret, gun and firing (vehicle_turret.cpp) -------------------------------------
  void setTurretYaw(float ny);
  void rotateTurretTowardsTarget();
  void rotateTurretTowardsTargetInternal(float delta);
  void moveGunPitchTowards(const glm::vec3& targetPoint);
  static float calcMult(float a) { return std::fabs(a) > 3 ? 1.0f : std::fabs(a) / 3; }
  void onAttackHeld() override;
  void doNetworkedRocketAttack();
  eng::Ray getMuzzleRay() const;

  // --- destruction (vehicle_destruction.cpp) ---------------------------------------------
  void killThisVehWithExplosion();
  void doTankExplosion();
  void setMaterial(const std::shared_ptr<eng::Material>& m);
  void detachWheels();
  void removeWheelColliders();
  void destroyInteractionComponents();
  bool isExploding() const;

  // --- driver ----------------------------------------------------------------------------
  bool isLocalPlayerInside() const;
  void detachLocalPlayer();
  static Vehicle* findByNetVehicleID(int vehicleID);

  // --- seats and exits -------------------------------------------------------------------
  glm::vec3 GetSeatLocalPosition(int seat) const override;
  glm::vec3 GetTankTurretCommanderLocalPos() const override { return glm::vec3(0.0f); }
  glm::vec3 GetNearVehiclePositionForSeat(int seat) const override;
  glm::vec3 GetNearVehiclePosition() const;
  void setYaw(float yaw);

  // --- wheels and parts ------------------------------------------------------------------
  int GetWheelCount() const { return static_cast<int>(wheels.size()); }
  // The wheel's node; none out of range (makes nothing).
  eng::Object* GetWheel(int i) const;
  void RemoveAllComponentsNameStartsWith(const std::string& name);

  void onStart() override;
  void update() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider* other) override;

 private:
  bool started_ = false;
  eng::RoutineHandle explosion_;
  void removeDriver();
  eng::Routine doExplosionAnimation();
};
