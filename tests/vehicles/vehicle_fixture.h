#pragma once
// Shared set-up for the vehicle tests: the body fixture's engine and bodies,
// a main camera, toasts recorded, a vehicle manager with the built-in jeep in
// slot 0 and the built-in tank in slot 1, and a flat 513 x 513 heightfield to
// drive on. The tear-down clears the vehicle list and every vehicle hook.

#include "characters/body_fixture.h"

#include "core/game_hooks.h"
#include "vehicles/handling.h"
#include "vehicles/jeep_template.h"
#include "vehicles/tank_def.h"
#include "vehicles/tank_template.h"
#include "vehicles/player_vehicle_controller.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_door.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"
#include "vehicles/vehicle_services.h"

#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <memory>
#include <string>
#include <vector>

namespace vehicle_test {

inline void resetVehicleHooks() {
  VehicleContentHooks::requiredPackages = nullptr;
  VehicleContentHooks::registerBundle = nullptr;
  VehicleContentHooks::registerWeapon = nullptr;
  VehicleNetHooks::vehiclesEnabled = nullptr;
  VehicleNetHooks::estimateDownloadProgress = nullptr;
  VehicleNetHooks::timeSinceHasNoDriver = nullptr;
  VehicleNetHooks::onTankShoot = nullptr;
  VehicleBotHooks::onCharacterDriving = nullptr;
  VehicleBotHooks::addInertBrain = nullptr;
  VehicleBotHooks::aiCanSeeMask = nullptr;
  VehicleAI::vehicleAIs.clear();
}

class VehicleTest : public body_test::BodyTest {
 protected:
  VehicleTest() {
    declareVehicleServices();
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
    eng::Object* m = engine.createObject("VehicleManager");
    m->setActive(false);
    manager = m->addComponent<VehicleManager>();
    jeep = makeJeepTemplate(engine);
    manager->bindVehicle(jeep, 0);
    tank = makeTankTemplate(engine);
    manager->bindVehicle(tank, 1);
    m->setActive(true);
  }
  ~VehicleTest() override {
    gameHooks = {};
    resetVehicleHooks();
    ownedEngine.reset();
    Vehicle::allVehs.clear();
  }

  // A flat heightfield of 513 x 513 samples, 1 km across, its top at y = 0.
  eng::Object* flatTerrain() {
    auto d = std::make_shared<eng::TerrainData>();
    d->setHeightmapResolution(513);
    d->setSize({1000, 100, 1000});
    eng::Object* t = engine.createObject("Terrain");
    t->setPosition({-500, 0, -500});
    t->addComponent<eng::Terrain>()->setTerrainData(d);
    t->addComponent<eng::TerrainCollider>()->setTerrainData(d);
    return t;
  }

  // A jeep spawned at p (and started by one frame).
  Vehicle* spawnJeep(const glm::vec3& p = {0, 0.5f, 0}, float yaw = 0) {
    eng::Object* o = manager->spawnVehicle("Jeep1", p, {0, yaw, 0});
    frame();
    return o ? o->getComponent<Vehicle>() : nullptr;
  }
  // The built-in tank spawned at p (and started by one frame).
  Vehicle* spawnTank(const glm::vec3& p = {0, 0.5f, 0}, float yaw = 0) {
    eng::Object* o = manager->spawnVehicle("Tank", p, {0, yaw, 0});
    frame();
    return o ? o->getComponent<Vehicle>() : nullptr;
  }
  static VehiclePhysics& physicsOf(Vehicle* v) { return *v->getComponent<VehiclePhysics>(); }
  static eng::Rigidbody& bodyOf(Vehicle* v) { return *v->getComponent<eng::Rigidbody>(); }
  static float kmh(Vehicle* v) { return physicsOf(v).GetSpeedKmh(); }

  VehicleManager* manager = nullptr;
  eng::Object* jeep = nullptr;
  eng::Object* tank = nullptr;
  std::vector<std::string> toasts;
};

}  // namespace vehicle_test
