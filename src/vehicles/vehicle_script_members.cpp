// The script-visible members of the vehicle components. Operations whose
// parameters scripts cannot give (bodies, item types, wheels) stay out; the
// driver, turret and gun read as objects.
#include "vehicles/vehicle_script_members.h"

#include "vehicles/handling.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_physics.h"
#include "vehicles/vehicle_spawner.h"

#include "characters/body/character.h"

using A = eng::ScriptAccess;

// The overload is picked by the component type of the builder. Each string is the name a script
// looks up and the pointer beside it is the C++ member, so a member can be renamed freely in C++
// while its string stays. Changing a string cuts off the scripts that use the old one.
void describeScriptMembers(eng::TypeBuilder<Vehicle>& b) {
  // Names are kept exactly as spelled, lastTurrentDelta included. Where a template argument is
  // written out, it states the type instead of leaving it to be deduced from the member.
  // targetTurretRot is a world yaw: the turret step subtracts the vehicle's own yaw, so 90 on a
  // vehicle facing 30 means 60 in the turret's local frame. lastTurrentDelta is 0 once the turret
  // has landed on that yaw. reloadTimeLeft is set to 1 by onAttackHeld and blocks it while above
  // 0. The two health constants belong to the class, hence scriptStaticField.
  b.scriptField("networkedID", &Vehicle::networkedID, A::Public)
      .scriptField("curHealth", &Vehicle::curHealth, A::Public)
      .scriptField("startHealth", &Vehicle::startHealth, A::Public)
      .scriptField<eng::Handle<Character>>("owner", &Vehicle::owner, A::Public)
      .scriptField<eng::Handle<eng::Object>>("turret", &Vehicle::turret, A::Public)
      .scriptField("gun", &Vehicle::gun, A::Public)
      .scriptField("tag_muzzle", &Vehicle::tag_muzzle, A::Public)
      .scriptField("ped_frontseat", &Vehicle::ped_frontseat, A::Public)
      .scriptField("ped_backseat", &Vehicle::ped_backseat, A::Public)
      .scriptField<float>("targetTurretRot", &Vehicle::targetTurretRot, A::Public)
      .scriptField<float>("targetGunRot", &Vehicle::targetGunRot, A::Public)
      .scriptField("lastTurrentDelta", &Vehicle::lastTurrentDelta, A::Public)
      .scriptField("turretSpeed", &Vehicle::turretSpeed, A::Public)
      .scriptField("gunSpeed", &Vehicle::gunSpeed, A::Public)
      .scriptField("reloadTimeLeft", &Vehicle::reloadTimeLeft, A::Public)
      .scriptField("timeUntilNextWalkEvent", &Vehicle::timeUntilNextWalkEvent, A::Public)
      .scriptField("bSentNotifToServer", &Vehicle::bSentNotifToServer, A::Public)
      .scriptStaticField("TANK_HEALTH", &Vehicle::TANK_HEALTH, A::Public)
      .scriptStaticField("JEEP_HEALTH", &Vehicle::JEEP_HEALTH, A::Public);
  // Pairs that look alike differ in their checks. setTurretYaw stores the yaw and takes four steps
  // of up to 360 degrees, so it jumps there even at zero health. rotateTurretTowardsTarget moves
  // by deltaTime times turretSpeed and does nothing at zero health, so it has to be called
  // repeatedly to finish a turn. onAttackHeld checks health and reload time, while
  // doNetworkedRocketAttack fires at once with no shooter and leaves the reload time alone.
  b.scriptMethod("isAlive", &Vehicle::isAlive)
      .scriptMethod("isDestroyed", &Vehicle::isDestroyed)
      .scriptMethod("getHealthFrac", &Vehicle::getHealthFrac)
      .scriptMethod("isArmed", &Vehicle::isArmed)
      .scriptMethod("repairTank", &Vehicle::repairTank)
      .scriptMethod("setTurretYaw", &Vehicle::setTurretYaw)
      .scriptMethod("rotateTurretTowardsTarget", &Vehicle::rotateTurretTowardsTarget)
      .scriptMethod("moveGunPitchTowards", &Vehicle::moveGunPitchTowards)
      .scriptMethod("onAttackHeld", &Vehicle::onAttackHeld)
      .scriptMethod("doNetworkedRocketAttack", &Vehicle::doNetworkedRocketAttack)
      .scriptMethod("killThisVehWithExplosion", &Vehicle::killThisVehWithExplosion)
      .scriptMethod("doTankExplosion", &Vehicle::doTankExplosion)
      .scriptMethod("detachWheels", &Vehicle::detachWheels)
      .scriptMethod("removeWheelColliders", &Vehicle::removeWheelColliders)
      .scriptMethod("destroyInteractionComponents", &Vehicle::destroyInteractionComponents)
      .scriptMethod("isExploding", &Vehicle::isExploding)
      .scriptMethod("isLocalPlayerInside", &Vehicle::isLocalPlayerInside)
      .scriptMethod("detachLocalPlayer", &Vehicle::detachLocalPlayer)
      .scriptMethod("GetSeatLocalPosition", &Vehicle::GetSeatLocalPosition)
      .scriptMethod("GetNearVehiclePositionForSeat", &Vehicle::GetNearVehiclePositionForSeat)
      .scriptMethod("setYaw", &Vehicle::setYaw)
      .scriptMethod("GetWheelCount", &Vehicle::GetWheelCount)
      .scriptMethod("RemoveAllComponentsNameStartsWith", &Vehicle::RemoveAllComponentsNameStartsWith);
}

// The team and forced behaviour that VehicleSpawner writes into a new autopilot are not entered
// here.
void describeScriptMembers(eng::TypeBuilder<VehicleAI>& b) {
  // fakeChar has a use outside the autopilot: Vehicle::onAttackHeld passes it as the shooter when
  // the vehicle has no owner.
  b.scriptField("fakeChar", &VehicleAI::fakeChar, A::Public)
      .scriptField("enemy", &VehicleAI::enemy, A::Public)
      .scriptField("timeSinceSeenEnemy", &VehicleAI::timeSinceSeenEnemy, A::Public)
      .scriptField("lastSeeDist", &VehicleAI::lastSeeDist, A::Public)
      .scriptField("lastSeenEnemyPos", &VehicleAI::lastSeenEnemyPos, A::Public)
      .scriptField("myEyes", &VehicleAI::myEyes, A::Public)
      .scriptField("timeBeforeNextLook", &VehicleAI::timeBeforeNextLook, A::Public);
  // isAlive is entered for Vehicle as well. The two do not clash, because each goes into its own
  // type's builder, so the component a script addresses decides which one runs.
  b.scriptMethod("updateLook", &VehicleAI::updateLook)
      .scriptMethod("isAlive", &VehicleAI::isAlive)
      .scriptMethod("viewDistance", &VehicleAI::viewDistance);
}

// Member pointers need the complete class, which is why the component headers are included here
// while the header of these functions gets by with forward declarations.
void describeScriptMembers(eng::TypeBuilder<VehiclePhysics>& b) {
  // bIsTank here and bIsTank in Handling are separate members under one script name, so writing
  // one does not by itself change the other.
  b.scriptField("controlHorizontal", &VehiclePhysics::controlHorizontal, A::Public)
      .scriptField("controlVertical", &VehiclePhysics::controlVertical, A::Public)
      .scriptField("controlHandbrake", &VehiclePhysics::controlHandbrake, A::Public)
      .scriptField("lastGear", &VehiclePhysics::lastGear, A::Public)
      .scriptField("currentGear", &VehiclePhysics::currentGear, A::Public)
      .scriptField("currentAccelPower", &VehiclePhysics::currentAccelPower, A::Public)
      .scriptField("pedalThrottle", &VehiclePhysics::pedalThrottle, A::Public)
      .scriptField("pedalBrake", &VehiclePhysics::pedalBrake, A::Public)
      .scriptField("handbrakePower", &VehiclePhysics::handbrakePower, A::Public)
      .scriptField("steerAngle", &VehiclePhysics::steerAngle, A::Public)
      .scriptField("lerpSpeed", &VehiclePhysics::lerpSpeed, A::Public)
      .scriptField("bIsTank", &VehiclePhysics::bIsTank, A::Public)
      .scriptField("traveled", &VehiclePhysics::traveled, A::Public)
      .scriptField("netFreezeTimeLeft", &VehiclePhysics::netFreezeTimeLeft, A::Public);
  b.scriptMethod("UpdateValues", &VehiclePhysics::UpdateValues)
      .scriptMethod("GetSpeedKmh", &VehiclePhysics::GetSpeedKmh)
      .scriptMethod("GetHorizontalSpeedKmh", &VehiclePhysics::GetHorizontalSpeedKmh)
      .scriptMethod("GetRealSpeedKmh", &VehiclePhysics::GetRealSpeedKmh)
      .scriptMethod("GetMoveDirection", &VehiclePhysics::GetMoveDirection);
}

// Handling offers fields alone; no operation of it is entered for scripts.
void describeScriptMembers(eng::TypeBuilder<Handling>& b) {
  b.scriptField("bIsTank", &Handling::bIsTank, A::Public)
      .scriptField("handlingName", &Handling::handlingName, A::Public)
      .scriptField("mass", &Handling::mass, A::Public)
      .scriptField("centreOfMass", &Handling::centreOfMass, A::Public)
      .scriptField("downForce", &Handling::downForce, A::Public)
      .scriptField("steeringLock", &Handling::steeringLock, A::Public)
      .scriptField("drag", &Handling::drag, A::Public)
      .scriptField("driveForce", &Handling::driveForce, A::Public)
      .scriptField("maxVelocity", &Handling::maxVelocity, A::Public)
      .scriptField("gears", &Handling::gears, A::Public)
      .scriptField("brakeForce", &Handling::brakeForce, A::Public)
      .scriptField("steerForce", &Handling::steerForce, A::Public);
}

// VehicleSpawner::describe calls this last, after entering the same names with field() and
// method(). A new member that scripts should reach needs a line in both places.
void describeScriptMembers(eng::TypeBuilder<VehicleSpawner>& b) {
  // When a change takes effect depends on the field. bAlsoForMultiplayer is read once in onCreate,
  // and the two chance fields once in onStart, so later writes to them do nothing. The name, id,
  // health and hasAI are read at every spawnVehicle call, so a script can change them between two
  // spawns.
  b.scriptField("networkedSpawnID", &VehicleSpawner::networkedSpawnID, A::Public)
      .scriptField("wantedName", &VehicleSpawner::wantedName, A::Public)
      .scriptField("hasChanceToSpawn", &VehicleSpawner::hasChanceToSpawn, A::Public)
      .scriptField("chanceToSpawn", &VehicleSpawner::chanceToSpawn, A::Public)
      .scriptField("hasCustomHealth", &VehicleSpawner::hasCustomHealth, A::Public)
      .scriptField("customHealth", &VehicleSpawner::customHealth, A::Public)
      .scriptField("hasAI", &VehicleSpawner::hasAI, A::Public)
      .scriptField("bAlsoForMultiplayer", &VehicleSpawner::bAlsoForMultiplayer, A::Public);
  // A direct call skips the chance draw and the first delay, and each successful call adds another
  // vehicle.
  b.scriptMethod("spawnVehicle", &VehicleSpawner::spawnVehicle);
}
