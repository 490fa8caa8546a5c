// The spawn marker: network rule on creation, the chance draw and the short
// delay before the first spawn, and the spawn itself (network id, custom
// health, an autopilot added before the vehicle starts).
#include "vehicles/vehicle_spawner.h"

#include "vehicles/vehicle_script_members.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

void VehicleSpawner::describe(eng::TypeBuilder<VehicleSpawner>& b) {
  b.field("networkedSpawnID", &VehicleSpawner::networkedSpawnID)
      .field("wantedName", &VehicleSpawner::wantedName)
      .field("hasChanceToSpawn", &VehicleSpawner::hasChanceToSpawn)
      .field("chanceToSpawn", &VehicleSpawner::chanceToSpawn)
      .field("hasCustomHealth", &VehicleSpawner::hasCustomHealth)
      .field("customHealth", &VehicleSpawner::customHealth)
      .field("hasAI", &VehicleSpawner::hasAI)
      .field("team", &VehicleSpawner::team)
      .field("forcedBeh", &VehicleSpawner::forcedBeh)
      .field("bAlsoForMultiplayer", &VehicleSpawner::bAlsoForMultiplayer)
      .method("spawnVehicle", &VehicleSpawner::spawnVehicle);
  // team and forcedBeh are entered above but have no counterpart in the script list.
  describeScriptMembers(b);
}

void VehicleSpawner::onCreate() {
  // A single-player game keeps every marker; a network game keeps those with the flag set.
  if (!RunningGame::isNetworkGame() || bAlsoForMultiplayer) return;
  // destroy() is not the engine's immediate variant, so the marker is switched off first.
  setEnabled(false);
  object()->engine().destroy(object());
}

void VehicleSpawner::onStart() {
  eng::Engine& engine = object()->engine();
  // With a chance of 0.25, a draw of 0.4 removes the marker for good and a draw of 0.1 lets it go
  // on. Without hasChanceToSpawn no number is drawn.
  if (hasChanceToSpawn && eng::random().value() > chanceToSpawn) {
    engine.destroy(object());
    return;
  }
  // The string must match the method name entered in describe.
  invoke("spawnVehicle", kFirstSpawnDelay);
  // Only the marker's mesh and collider go. The object stays, since its position and angles are
  // read again at each spawn.
  if (eng::MeshRenderer* r = object()->getComponent<eng::MeshRenderer>()) {
    r->setEnabled(false);
    engine.destroy(r);
  }
  if (eng::Collider* c = object()->getComponent<eng::Collider>()) {
    c->setEnabled(false);
    engine.destroy(c);
  }
}

void VehicleSpawner::spawnVehicle() {
  VehicleManager* manager = VehicleManager::Singleton;
  if (!manager) {
    invoke("spawnVehicle", kRetryDelay);
    return;
  }
  eng::Object* o = manager->spawnVehicle(wantedName, object()->position(), object()->eulerAngles());
  Vehicle* v = o ? o->getComponent<Vehicle>() : nullptr;
  // A failed spawn ends here without a retry; only a missing manager is waited for.
  if (!v) return;
  v->networkedID = networkedSpawnID;
  // startHealth is set rather than curHealth, which works because the vehicle has not started yet.
  if (hasCustomHealth) v->startHealth = static_cast<float>(customHealth);
  if (hasAI) {
    auto* ai = o->addComponent<VehicleAI>();
    ai->team = team;
    ai->forcedBeh = forcedBeh;
  }
}
