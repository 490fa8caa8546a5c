// The stand-in tank: a green box hull on six wheels inside two treads of
// eight pieces each, a turret box and a 3 m barrel. Every part uses the
// working material, so the charred one covers all of it after destruction.
#include "vehicles/tank_template.h"

#include "vehicles/handling.h"
#include "vehicles/tank_def.h"
#include "vehicles/template_parts.h"
#include "vehicles/vehicle_manager.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <memory>

namespace {

using namespace vehicle_parts;

constexpr float kWheelRadius = 0.4f;
constexpr float kTrackX = 1.35f;
constexpr int kTreadPieces = 8;

const std::shared_ptr<eng::Mesh>& tankWheel() {
  static const std::shared_ptr<eng::Mesh> mesh = wheelMesh("TankWheel", kWheelRadius, 0.2f);
  return mesh;
}

}  // namespace

eng::Object* makeTankTemplate(eng::Engine& e) {
  eng::Object* root = e.createTemplate(kTankName);
  auto* tankDef = root->addComponent<TankDef>();
  tankDef->mat_working = colour("TankWorking", {0.3f, 0.38f, 0.2f, 1});
  tankDef->mat_damaged = colour("TankDamaged", {0.12f, 0.11f, 0.1f, 1});
  const auto& m = tankDef->mat_working;

  auto* hull = root->addComponent<eng::BoxCollider>();
  hull->setCenter({0, 1.15f, 0});
  hull->setSize({3.0f, 1.0f, 6.0f});
  auto* handling = root->addComponent<Handling>();
  handling->handlingName = kTankName;
  handling->bIsTank = true;
  handling->engineSound = eng::SoundLibrary::of(e).find("engine_jeep");
  root->addComponent<ForceNetworkingIndex>()->indexToForce = 1;

  box(e, "hull", root, {0, 1.15f, 0}, {2.6f, 1.0f, 6.0f}, m);
  // The turret's box is its own child, so the gun below it keeps unit scale.
  eng::Object* turret = node(e, "main_gun", root, {0, 1.95f, -0.3f});
  box(e, "turret_body", turret, {0, 0, 0}, {2.0f, 0.6f, 2.6f}, m);
  eng::Object* gun = node(e, "gun", turret, {0, 0.1f, 1.3f});
  box(e, "barrel", gun, {0, 0, 1.5f}, {0.2f, 0.2f, 3.0f}, m);
  node(e, "tag_muzzle", gun, {0, 0, 3.0f});

  node(e, "ped_frontseat", root, {0.5f, 1.2f, 1.0f});
  node(e, "ped_backseat", root, {0.5f, 1.2f, -1.0f});

  for (auto [name, x, z] : {std::tuple{"wheel_lf_dummy", -kTrackX, 2.0f}, {"wheel_rf_dummy", kTrackX, 2.0f},
                            {"wheel_lm_dummy", -kTrackX, 0.0f}, {"wheel_rm_dummy", kTrackX, 0.0f},
                            {"wheel_lb_dummy", -kTrackX, -2.0f}, {"wheel_rb_dummy", kTrackX, -2.0f}})
    node(e, name, root, {x, kWheelRadius, z});
  eng::Object* wheel = node(e, "wheel", root, {0, 0, 0});
  wheel->addComponent<eng::MeshFilter>()->setSharedMesh(tankWheel());
  wheel->addComponent<eng::MeshRenderer>()->setSharedMaterial(m);

  for (auto [name, x] : {std::pair{"left_chain", -kTrackX}, {"right_chai", kTrackX}}) {
    eng::Object* tread = node(e, name, root, {x, 0, 0});
    for (int i = 0; i < kTreadPieces; ++i)
      box(e, "tread_piece", tread, {0, 0.05f, -2.8f + 0.8f * static_cast<float>(i)}, {0.5f, 0.1f, 0.7f}, m);
  }

  root->setLayerRecursively(kVehicleLayer);
  runOverTrigger(e, root, {0, 1.0f, 0}, {3.3f, 1.6f, 6.4f});
  return root;
}
