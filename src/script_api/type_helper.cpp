/*
 * Turns a class name given by a script into the engine's type descriptor by asking the shared type
 * registry. Since a class is missing from that registry until its type is first used, the lookup
 * is preceded by a bulk registration, so the answer does not depend on which game code has already
 * run. That registration happens on the first lookup, and later lookups go straight to the
 * registry.
 */
#include "script_api/type_helper.h"

#include "characters/body/character_type_info.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/register_types.h"
#include "engine/ui/ui_system.h"
#include "script/cinematic_manager.h"
#include "script/run_script_on_awake.h"
#include "script/script_manager.h"
#include "script/script_mover.h"
#include "script/script_timer.h"
#include "script/script_triggers.h"
#include "script/svm_object.h"
#include "vehicles/handling.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_physics.h"
#include "vehicles/vehicle_spawner.h"
#include "world/behaviour_types.h"

namespace {

// Classes enter the registry on first use; the ones scripts may name before
// anything used them are entered here once.
void registerNamedClasses() {
  // The initializer of a function-local static runs on the first call and is skipped afterwards.
  // The stored value carries no information and just gives the lambda something to initialize.
  static const bool done = [] {
    eng::registerSceneDataTypes();
    eng::ui::registerUiTypes();
    // The results are dropped because calling typeOf is what enters the class.
    eng::typeOf<eng::Collider>();
    eng::typeOf<eng::BoxCollider>();
    eng::typeOf<eng::SphereCollider>();
    eng::typeOf<eng::CapsuleCollider>();
    eng::typeOf<eng::MeshCollider>();
    eng::typeOf<eng::TerrainCollider>();
    eng::typeOf<eng::WheelCollider>();
    eng::typeOf<eng::CharacterController>();
    eng::typeOf<eng::Rigidbody>();
    eng::typeOf<SVM::SVMObject>();
    eng::typeOf<SVM::ScriptManager>();
    eng::typeOf<SVM::ScriptMover>();
    eng::typeOf<SVM::ScriptRotater>();
    eng::typeOf<SVM::ScriptTimer>();
    eng::typeOf<SVM::RunScriptOnAwake>();
    eng::typeOf<SVM::CinematicManager>();
    eng::typeOf<SVM::TriggerUse>();
    eng::typeOf<SVM::TriggerOneTimeSpawn>();
    eng::typeOf<SVM::TriggerMultiple>();
    eng::typeOf<SVM::TriggerRunOver>();
    registerWorldBehaviourTypes();
    registerCharacterBodyTypes();
    // The vehicle components map scripts call by name.
    eng::typeOf<Vehicle>();
    eng::typeOf<VehicleAI>();
    eng::typeOf<VehiclePhysics>();
    eng::typeOf<Handling>();
    eng::typeOf<VehicleSpawner>();
    return true;
  }();
  (void)done;
}

}  // namespace

const eng::TypeInfo* GetTypeHelper::GetType(std::string_view name) {
  registerNamedClasses();
  return eng::TypeRegistry::instance().find(name);
}
