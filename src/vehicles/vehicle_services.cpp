// The vehicle service, its scene and the vehicle types the scene files and
// bundles name.
#include "vehicles/vehicle_services.h"

#include "vehicles/handling.h"
#include "vehicles/hover_pid.h"
#include "vehicles/jeep_template.h"
#include "vehicles/player_vehicle_controller.h"
#include "vehicles/skidtrail.h"
#include "vehicles/tank_def.h"
#include "vehicles/tank_template.h"
#include "vehicles/test_veh_physics.h"
#include "vehicles/testhover.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_breakable_joint.h"
#include "vehicles/vehicle_camera_free.h"
#include "vehicles/vehicle_door.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"
#include "vehicles/vehicle_spawner.h"

#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/weapons/register_weapon.h"
#include "core/core.h"
#include "core/system_classes.h"

#include "engine/engine.h"
#include "engine/scene_file/attributes.h"

void System_Vehicle::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Vehicle::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void declareVehicleServices() {
  static const bool done = [] {
    eng::typeOf<Handling>();
    eng::typeOf<ZORVAHandling>();
    eng::typeOf<ForceNetworkingIndex>();
    eng::typeOf<Vehicle>();
    eng::typeOf<VehiclePhysics>();
    eng::typeOf<VehicleManager>();
    eng::typeOf<PlayerVehicleController>();
    eng::typeOf<VehicleComponentInteraction>();
    eng::typeOf<VehicleCameraFree>();
    eng::typeOf<PassengerSpot>();
    eng::typeOf<TankDef>();
    eng::typeOf<VehicleAI>();
    eng::typeOf<VehicleSpawner>();
    eng::typeOf<PID>();
    eng::typeOf<hover2>();
    eng::typeOf<testhover>();
    eng::typeOf<TestVehPhysics>();
    eng::typeOf<Skidtrail>();
    eng::typeOf<VehicleBreakableJoint>();
    // Map files name the team.
    eng::scene_file::addAttribute(eng::typeOf<VehicleSpawner>(),
                                  eng::scene_file::enumAttribute("team", &VehicleSpawner::team, teamNameTable()));
    return true;
  }();
  (void)done;
  SystemClasses::Declare<System_Vehicle>();
  // The bots hear driving, give an autopilot's body its inert brain, lend it
  // their sight mask, and learn where vehicles may run them over.
  VehicleBotHooks::onCharacterDriving = [](Character& driver, float speed) {
    if (AIManager* m = System_AI::aiMgr.get()) m->OnCharacterDriving(&driver, GroundType::None, speed);
  };
  VehicleBotHooks::addInertBrain = [](eng::Object& vehicle, VehicleAI& autopilot) -> ICharacterAI* {
    auto* ai = vehicle.addComponent<CharacterAI>();
    ai->myVeh = &autopilot;
    return ai;
  };
  // The manager sets the mask when it is made; before that, the same layers.
  VehicleBotHooks::aiCanSeeMask = [] {
    return AIManager::aiCanSeeMask ? AIManager::aiCanSeeMask : eng::Layers::mask({"Default", "Buildable"});
  };
  BotModeHooks::sceneHasVehicleSpawner = [] {
    return eng::Engine::current().findObjectOfType<VehicleSpawner>(true) != nullptr;
  };
  // A vehicle package's weapons join the weapon table (or wait for it).
  VehicleContentHooks::registerWeapon = [](eng::Object* asset) {
    auto* reg = asset ? asset->getComponent<RegisterWeaponOnWeaponsManager>() : nullptr;
    if (!reg) return false;
    reg->registerIfNeeded();
    return true;
  };
  // Explosions reach every vehicle of the scene.
  CharacterVehicleHooks::allVehicles = [] {
    std::vector<IVehicle*> out;
    out.reserve(Vehicle::allVehs.size());
    for (const eng::Handle<Vehicle>& v : Vehicle::allVehs)
      if (Vehicle* p = v.get()) out.push_back(p);
    return out;
  };
}

void registerVehicleServiceScenes(eng::Engine& engine) {
  if (engine.hasScene(System_Vehicle::kScene)) return;
  engine.registerScene(System_Vehicle::kScene, [](eng::Engine& e, eng::Scene&) {
    // The built-in slot is filled before the manager wakes, so a package
    // asking for it is told the slot is taken.
    eng::Object* o = e.createObject("VehicleManager");
    o->setActive(false);
    auto* manager = o->addComponent<VehicleManager>();
    eng::Object* jeep = makeJeepTemplate(e);
    manager->loadVehicles.emplace_back(jeep);
    manager->ownedTemplates.emplace_back(jeep);
    manager->ownedTemplates.emplace_back(makeSkidTrailTemplate(e));
    eng::Object* tank = makeTankTemplate(e);
    manager->loadVehicles.emplace_back(tank);
    manager->ownedTemplates.emplace_back(tank);
    o->setActive(true);
  });
}
