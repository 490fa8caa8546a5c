// The vehicle's own rules: start-up health and engine loop, the frame steps
// in their fixed order, the damage rule (an armed vehicle takes only heavy
// causes), repair, seats and exit points. A death starts the explosion
// sequence (vehicle_destruction.cpp).
#include "vehicles/vehicle.h"

#include "vehicles/vehicle_script_members.h"
#include "vehicles/handling.h"
#include "vehicles/tank_def.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/system_main.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>

// Runs a vehicle from start-up to death, and switches its parts between intact and damaged models.
// onStart enters it in allVehs, the list that findByNetVehicleID searches, and settles its health;
// update then does the work shared by all vehicles before the part that needs a living driver.
// Damage from outside and from sinking or falling meets in applyDamage_offline, which stops the
// autopilot and starts the explosion when health runs out. The owner handle ties these together
// and is read afresh after steps that may empty it.
void VehicleComponent::SetState(bool damaged) {
  if (eng::Object* o = ok.get()) o->setActive(false);
  if (eng::Object* d = dam.get()) d->setActive(false);
  if (eng::Object* shown = damaged ? dam.get() : ok.get()) shown->setActive(true);
}

void Vehicle::describe(eng::TypeBuilder<Vehicle>& b) {
  b.field("networkedID", &Vehicle::networkedID)
      .field("curHealth", &Vehicle::curHealth)
      .field("startHealth", &Vehicle::startHealth)
      .field<float>("targetTurretRot", &Vehicle::targetTurretRot)
      .field<float>("targetGunRot", &Vehicle::targetGunRot)
      .method("repairTank", &Vehicle::repairTank)
      .method("detachLocalPlayer", &Vehicle::detachLocalPlayer)
      .method("applyDamage_offline", 3, [](Vehicle& v, std::span<const eng::Variant> a) -> eng::Variant {
        // The first argument is ignored and the attacker is passed as null; a call whose damage or
        // cause does not convert does nothing.
        const auto dmg = eng::fromVariant<float>(a[1]);
        const auto cause = eng::fromVariant<int>(a[2]);
        if (dmg && cause) v.applyDamage_offline(nullptr, *dmg, static_cast<ItemType>(*cause));
        return {};
      })
      .method("setYaw", 1, [](Vehicle& v, std::span<const eng::Variant> a) -> eng::Variant {
        if (const auto yaw = eng::fromVariant<float>(a[0])) v.setYaw(*yaw);
        return {};
      })
      .method("RemoveAllComponentsNameStartsWith", 1, [](Vehicle& v, std::span<const eng::Variant> a) -> eng::Variant {
        if (const auto name = eng::fromVariant<std::string>(a[0])) v.RemoveAllComponentsNameStartsWith(*name);
        return {};
      });
  describeScriptMembers(b);
}

// --- start-up ------------------------------------------------------------------------------------

void Vehicle::onStart() {
  started_ = true;
  allVehs.emplace_back(this);
  // Must be found before the health is chosen below, since its presence selects TANK_HEALTH over
  // JEEP_HEALTH.
  td = object()->getComponent<TankDef>();
  // The turret's target begins at the vehicle's own heading and is applied at the end of this
  // method.
  targetTurretRot = object()->eulerAngles().y;
  if (Handling* h = object()->getComponent<Handling>()) {
    eng::AudioSource* s = object()->addComponent<eng::AudioSource>();
    s->loop = true;
    s->spatialBlend = 1;
    s->reverbZoneMix = 1;
    // No Doppler shift, so the pitch that update sets from the speed is not bent a second time.
    s->dopplerLevel = 0;
    s->maxDistance = 50;
    s->rolloffMode = eng::AudioRolloff::Linear;
    s->clip = h->engineSound;
    s->play();
    source = s;
  }
  // A start health set beforehand wins over the defaults, but a preset curHealth is overwritten in
  // both cases.
  if (startHealth != 0) {
    curHealth = startHealth;
  } else {
    startHealth = static_cast<float>(td ? TANK_HEALTH : JEEP_HEALTH);
    curHealth = startHealth;
  }
  vehAI = object()->getComponent<VehicleAI>();
  setTurretYaw(targetTurretRot);
}

void Vehicle::onDestroy() {
  // Handles that have already gone empty are dropped along with this vehicle's own.
  std::erase_if(allVehs, [this](const eng::Handle<Vehicle>& h) { return !h || h.get() == this; });
}

// --- each frame ----------------------------------------------------------------------------------

void Vehicle::update() {
  eng::Engine& engine = object()->engine();
  // Without a main camera, or with the game all but stopped, the whole frame is skipped, including
  // timers and the sinking check.
  if (!eng::Camera::main(engine) || System_Main::gameSpeed < 0.01f) return;
  const float dt = engine.time().deltaTime;
  if (RunningGame::isNetworkGame() && VehicleNetHooks::vehiclesEnabled && !VehicleNetHooks::vehiclesEnabled())
    engine.destroy(object());

  // Driving noise.
  timeUntilNextWalkEvent -= dt;
  Character* driver = owner.get();
  // Reported at most once per 0.25 s. The timer also runs down with no driver, so a new one may be
  // reported at once.
  if (driver && timeUntilNextWalkEvent <= 0) {
    if (VehicleBotHooks::onCharacterDriving) VehicleBotHooks::onCharacterDriving(*driver, 10);
    timeUntilNextWalkEvent = 0.25f;
  }

  // Engine pitch follows the speed.
  if (!rb) rb = object()->getComponent<eng::Rigidbody>();
  // Pitch is 1 at rest and gains 0.5 for each 20 m/s: 20 / 60 * 1.5 + 1 = 1.5.
  if (eng::Rigidbody* body = rb.get())
    if (eng::AudioSource* s = source.get()) s->pitch = glm::length(body->velocity()) / 60.0f * 1.5f + 1;

  // Sinking or falling out of the world.
  const glm::vec3 pos = object()->position();
  if (System_Water::isWaterEnabled()) {
    if (pos.y < System_Water::getWaterLevel() - 1) {
      // Fall is among the causes that an armed vehicle accepts. Damage comes before the driver is
      // removed, because the notice about the loss is shown only if there is a driver.
      applyDamage_offline(nullptr, 1000, ItemType::Fall);
      removeDriver();
    }
  } else if (pos.y < -100) {
    applyDamage_offline(nullptr, 1000, ItemType::Fall);
  }

  // Riding on moving platforms.
  eng::RaycastHit hit;
  eng::Object* platform = nullptr;
  // The ray runs from 1 m above the origin to 1 m below it.
  if (eng::physics(engine).raycast(pos + glm::vec3(0, 1, 0), {0, -1, 0}, &hit, 2, 1u))
    if (eng::Object* o = hit.object(); o && o->compareTag("Platform")) platform = o;
  // Reparented only on a change; off a platform the target is null, which also detaches the
  // vehicle from any other parent.
  if (object()->parent() != platform) object()->setParent(platform);

  // An autopilot's turret is turned here because the method returns below when there is no driver.
  if (vehAI && turret) rotateTurretTowardsTarget();
  // Reloading advances only while a driver or an autopilot is present, and stops once the time is
  // just below 0.
  if ((owner || vehAI) && reloadTimeLeft >= 0) reloadTimeLeft -= dt;

  // Read again, since the sinking step may have removed the driver fetched earlier.
  driver = owner.get();
  if (!driver) return;
  if (!driver->isAlive()) {
    removeDriver();
    return;
  }
  driver->updateSpecialConditions();
  driver->recalcEyes();
  if (turret) rotateTurretTowardsTarget();
  if (gun && driver->bLocalPlayer)
    if (const eng::Camera* cam = eng::Camera::main(engine)) {
      // The aim goes through the centre of the view; if it meets nothing within 1000 m, the gun
      // gets no new target this frame.
      const eng::Ray aim = cam->viewportPointToRay({0.5f, 0.5f, 0});
      if (eng::physics(engine).raycast(aim.origin, aim.direction, &hit, 1000, 513u)) moveGunPitchTowards(hit.point);
    }
  if (driver->bLocalPlayer)
    if (IPlayerCharacter* pc = driver->myPC.get()) pc->updatePlayerCam();
}

void Vehicle::removeDriver() {
  // Leaving is carried out by the character; the owner handle is not cleared here.
  if (Character* driver = owner.get()) driver->removeFromVehicle();
}

void Vehicle::onTriggerEnter(eng::Collider* other) {
  // What the vehicle touches is passed on as if the local player had walked into it; for other
  // drivers it is dropped.
  Character* driver = owner.get();
  if (!driver || !driver->bLocalPlayer) return;
  if (IPlayerCharacter* pc = driver->myPC.get()) pc->onTriggerEnter(other);
}

// --- damage and repair ---------------------------------------------------------------------------

void Vehicle::applyDamage_offline(Character* attacker, float dmg, ItemType atkWpn) {
  // A dead vehicle takes no more damage, so the explosion starts once per death, even though the
  // fall check repeats each frame.
  if (curHealth <= 0) return;
  if (isArmed() && atkWpn != ItemType::WP_Bazooka && atkWpn != ItemType::Tank && atkWpn != ItemType::Fall &&
      atkWpn != ItemType::WP_PlasmaGun && atkWpn != ItemType::ExplosiveBarrel)
    return;
  curHealth -= dmg;
  // Kept from before the explosion, which may empty the owner; the end of the method then still
  // tells this driver about the health change.
  Character* driver = owner.get();
  if (curHealth <= 0) {
    if (VehicleAI* ai = vehAI) {
      // The autopilot hears of the death before it is disabled and destroyed. Clearing the pointer
      // makes the vehAI tests in update fail from then on.
      ai->onVehicleDeath(attacker, dmg, atkWpn);
      ai->setEnabled(false);
      object()->engine().destroy(ai);
      vehAI = nullptr;
    }
    // Overshoot is cut off: 100 health less 1000 damage would leave -900 and a negative health
    // fraction.
    curHealth = 0;
    eng::logInfo("Vehicle {} is destroyed ({})", object()->name(), itemTypeName(atkWpn));
    if (driver)
      System_UINotification::SafeShow(
          atkWpn == ItemType::Fall
              ? "The vehicle has fallen outside the world!"
              : "Your vehicle has been damaged! You can repair it in Extras menu (tap GREEN ICON at the bottom of the screen).");
    doTankExplosion();
  }
  if (Character* d = owner.get()) d->onHealthChange();
  else if (driver) driver->onHealthChange();
}

float Vehicle::getHealthFrac() const { return startHealth != 0 ? curHealth / startHealth : 0.0f; }

void Vehicle::repairTank() {
  System_Main::IncreaseStat(StatCode::TankRepairsDone, 1);
  // Health above 0 also makes a destroyed vehicle open to damage again, as applyDamage_offline
  // ignores it at 0.
  curHealth = startHealth;
  if (td) setMaterial(td->mat_working);
  eng::logInfo("Vehicle {} is repaired", object()->name());
  if (Character* d = owner.get()) d->onHealthChange();
}

// --- driver --------------------------------------------------------------------------------------

bool Vehicle::isLocalPlayerInside() const {
  const Character* d = owner.get();
  return d && d->hasPlayerController();
}

void Vehicle::detachLocalPlayer() {
  if (isLocalPlayerInside()) removeDriver();
}

Vehicle* Vehicle::findByNetVehicleID(int vehicleID) {
  for (size_t i = 0; i < allVehs.size();) {
    Vehicle* v = allVehs[i].get();
    if (!v) {
      // The next entry slides into place i, so the index stays put. Empty handles are cleared only
      // as far as the search gets.
      allVehs.erase(allVehs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (v->networkedID == vehicleID) return v;
    ++i;
  }
  return nullptr;
}

// --- seats and exits -----------------------------------------------------------------------------

glm::vec3 Vehicle::GetSeatLocalPosition(int seat) const {
  const eng::Object* dummy = nullptr;
  // Seats 0 and 1 are the front pair, 2 and 3 the back pair, with even numbers on the left. A
  // dummy at x = 0.4 gives -0.4 for seat 0 and 0.4 for seat 1; without a dummy the result is the
  // origin.
  if (seat == 0 || seat == 1) dummy = ped_frontseat.get();
  else if (seat == 2 || seat == 3) dummy = ped_backseat.get();
  if (!dummy) return glm::vec3(0.0f);
  glm::vec3 p = dummy->localPosition();
  // The dummies sit on the right; the left seats mirror them.
  if (seat == 0 || seat == 2) p.x = -p.x;
  return p;
}

glm::vec3 Vehicle::GetNearVehiclePositionForSeat(int seat) const {
  // Indexed by seat, so the order must match the numbering in GetSeatLocalPosition.
  static constexpr const char* kDoors[] = {"door_lf", "door_rf", "door_lr", "door_rr"};
  if (seat >= 0 && seat < 4)
    for (const VehicleComponent& c : components) {
      if (c.type != VehicleComponentType::Door || !c.name.starts_with(kDoors[seat])) continue;
      const eng::Object* door = c.ok.get();
      // With the intact door gone there is nothing to measure from, and the spot above the vehicle
      // is used.
      if (!door) break;
      // Steps 0.9 m outwards from the door: a left door at x = -0.87 on an unturned vehicle at the
      // origin gives -1.77.
      const float side = (seat == 0 || seat == 2) ? -0.9f : 0.9f;
      return door->position() + door->right() * side;
    }
  return GetNearVehiclePosition();
}

glm::vec3 Vehicle::GetNearVehiclePosition() const { return object()->position() + glm::vec3(0, 2, 0); }

void Vehicle::setYaw(float yaw) {
  // Pitch and roll are read back and kept; only the heading changes.
  glm::vec3 e = object()->eulerAngles();
  e.y = yaw;
  object()->setEulerAngles(e);
}

// --- wheels and parts ----------------------------------------------------------------------------

eng::Object* Vehicle::GetWheel(int i) const {
  // An index out of range gives null, as does a wheel whose collider no longer exists, so callers
  // must test the result.
  if (i < 0 || i >= GetWheelCount()) return nullptr;
  const eng::WheelCollider* wc = wheels[static_cast<size_t>(i)].collider.get();
  return wc ? wc->object() : nullptr;
}

void Vehicle::RemoveAllComponentsNameStartsWith(const std::string& name) {
  eng::Engine& engine = object()->engine();
  // Goes from last to first, so an erase shifts only entries already visited.
  for (size_t i = components.size(); i-- > 0;) {
    VehicleComponent& c = components[i];
    eng::Object* ok = c.ok.get();
    // The match is on the intact object's name, not the component's; an entry whose intact object
    // is gone stays in the list.
    if (!ok || !ok->name().starts_with(name)) continue;
    engine.destroy(ok);
    if (eng::Object* d = c.dam.get()) engine.destroy(d);
    components.erase(components.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
