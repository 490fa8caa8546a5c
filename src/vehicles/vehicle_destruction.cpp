// A vehicle's destruction: five pairs of explosions a quarter of a second
// apart (held while the game is paused, called off by a repair), then the
// driver is put out and the wreck settles: a tank turns to its charred look,
// any other vehicle drops its wheels as loose bodies and its doors for good.
#include "vehicles/vehicle.h"

#include "vehicles/tank_def.h"
#include "vehicles/vehicle_door.h"

#include "characters/weapons/weapon_manager.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

void Vehicle::killThisVehWithExplosion() {
  curHealth = 0;
  doTankExplosion();
}

void Vehicle::doTankExplosion() { explosion_ = startRoutine(doExplosionAnimation(), "doExplosionAnimation"); }

bool Vehicle::isExploding() const { return explosion_.running(); }

eng::Routine Vehicle::doExplosionAnimation() {
  const glm::vec3 up(0, 1, 0);
  for (int i = 0;;) {
    WeaponManager* wm = WeaponManager::Singleton.get();
    if (wm) wm->doFX_DefaultExplosionWithCulling(object()->position() + up, up);
    const float front = eng::random().range(-1, 1);
    const float side = eng::random().range(-0.5f, 0.5f);
    co_await eng::waitSeconds(0.25f);
    // The routine ends with its vehicle, so the vehicle still exists here.
    wm = WeaponManager::Singleton.get();
    if (wm)
      wm->doFX_DefaultExplosionWithCulling(
          object()->position() + up + side * object()->right() + front * object()->forward(), up);
    co_await eng::waitSeconds(0.25f);
    while (System_Main::gameSpeed < 0.01f) co_await eng::nextFrame();
    if (curHealth > 0) {
      eng::logInfo("Player fixed vehicle during explosion!");
      co_return;
    }
    if (++i < 5) continue;
    removeDriver();
    if (td) {
      setMaterial(td->mat_damaged);
    } else if (!isArmed()) {
      detachWheels();
      destroyInteractionComponents();
    }
    co_return;
  }
}

void Vehicle::setMaterial(const std::shared_ptr<eng::Material>& m) {
  const int layer = eng::Layers::fromName("Vehicle");
  std::vector<eng::MeshRenderer*> renderers;
  object()->getComponentsInChildren<eng::MeshRenderer>(renderers, true);
  for (eng::MeshRenderer* r : renderers)
    if (r->object()->layer() == layer) r->setSharedMaterial(m);
}

void Vehicle::detachWheels() {
  eng::Engine& engine = object()->engine();
  std::vector<eng::WheelCollider*> colliders;
  object()->getComponentsInChildren<eng::WheelCollider>(colliders, true);
  for (eng::WheelCollider* wc : colliders) {
    eng::Object* node = wc->object();
    const float radius = wc->radius;
    node->setParent(nullptr, true);
    engine.destroyImmediate(wc);
    // The wheel node's own mesh gives the loose wheel its shape. A wheel whose
    // visible model is a copy riding on the node has none: it gets a ball of
    // the wheel's size, which also slips out of the wreck it starts inside.
    const eng::MeshFilter* filter = node->getComponent<eng::MeshFilter>();
    if (filter && filter->sharedMesh()) {
      auto* mc = node->addComponent<eng::MeshCollider>();
      mc->setConvex(true);
      mc->setMesh(eng::CollisionMesh::fromMesh(*filter->sharedMesh()));
    } else {
      node->addComponent<eng::SphereCollider>()->setRadius(radius);
    }
    node->addComponent<eng::Rigidbody>();
  }
  wheels.clear();
}

void Vehicle::removeWheelColliders() {
  eng::Engine& engine = object()->engine();
  std::vector<eng::WheelCollider*> colliders;
  object()->getComponentsInChildren<eng::WheelCollider>(colliders, true);
  for (eng::WheelCollider* wc : colliders) {
    wc->setEnabled(false);
    engine.destroyImmediate(wc);
  }
  wheels.clear();
}

void Vehicle::destroyInteractionComponents() {
  eng::Engine& engine = object()->engine();
  std::vector<VehicleComponentInteraction*> doors;
  object()->getComponentsInChildren<VehicleComponentInteraction>(doors, true);
  for (VehicleComponentInteraction* d : doors) {
    d->setEnabled(false);
    engine.destroy(d);
  }
}
