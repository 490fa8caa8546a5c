#pragma once
// The seats a body can take, as the body sees them: a vehicle seat, a turret
// and a prop to hide in. The other side of each seat points back at the body
// through its `owner`. The vehicles, weapons and modes layers derive their
// components from these bases; each holds only what the body reads or calls.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

class Character;

// A car, tank or plane (the vehicles' Vehicle).
class IVehicle : public eng::Component {
  ENG_TYPE(IVehicle, eng::Component)

 public:
  eng::Handle<Character> owner;  // the driver, none
  eng::Handle<eng::Object> turret;  // a tank's turret object, none
  // The player's camera aims a driven vehicle: the wanted turret yaw (world
  // degrees) and gun pitch.
  float targetTurretRot = 0;
  float targetGunRot = 0;

  // Passes a hit on a seated body to the vehicle.
  virtual void applyDamage_offline(Character* attacker, float dmg, ItemType cause) = 0;
  // Current health over start health.
  virtual float getHealthFrac() const = 0;
  // Where a body leaving seat 0..3 is put (world space).
  virtual glm::vec3 GetNearVehiclePositionForSeat(int seat) const = 0;
  // The seat's position in the vehicle's own space.
  virtual glm::vec3 GetSeatLocalPosition(int seat) const = 0;
  // The commander's seat on a tank's turret, in the turret's space.
  virtual glm::vec3 GetTankTurretCommanderLocalPos() const = 0;
  virtual bool isArmed() const = 0;
  virtual void repairTank() = 0;
  // The driver holds the attack input: the vehicle fires its gun when it can.
  virtual void onAttackHeld() {}
  bool isOwner(const Character* ot) const { return ot && owner.get() == ot; }
};

// A mounted gun (the weapons' Turret).
class ITurret : public eng::Component {
  ENG_TYPE(ITurret, eng::Component)

 public:
  eng::Handle<Character> owner;  // the gunner, none

  virtual glm::vec3 getFacinggDir() const = 0;
  virtual glm::vec3 getGunnerPosition() const = 0;
  virtual void setYaw(float degrees) = 0;
  virtual void setPitch(float degrees) = 0;
  // Turns toward an angle by at most maxDelta degrees.
  virtual void moveYawTo(float degrees, float maxDelta) = 0;
  virtual void movePitchTo(float degrees, float maxDelta) = 0;
  // The gunner holds the attack input (firing is the turret's).
  virtual void onAttackHeld() = 0;
};

// A prop a body can disguise as (the modes' PropCamo).
class IPropCamo : public eng::Component {
  ENG_TYPE(IPropCamo, eng::Component)

 public:
  eng::Handle<Character> owner;  // the body wearing it, none
};
