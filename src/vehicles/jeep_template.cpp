// The stand-in jeep: an olive box body on four dark wheels. Positions follow
// the Parvello suspension (the wheel centre rests near its dummy, 0.32 m
// above the ground under the origin); the hull clears the ground by 0.5 m.
#include "vehicles/jeep_template.h"

#include "vehicles/handling.h"
#include "vehicles/template_parts.h"
#include "vehicles/vehicle_manager.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/shader.h"

#include <memory>

namespace {

using namespace vehicle_parts;

constexpr float kWheelRadius = 0.32f;
constexpr float kWheelHalfWidth = 0.15f;

const std::shared_ptr<eng::Mesh>& jeepWheel() {
  static const std::shared_ptr<eng::Mesh> mesh = wheelMesh("JeepWheel", kWheelRadius, kWheelHalfWidth);
  return mesh;
}

}  // namespace

eng::Object* makeJeepTemplate(eng::Engine& e) {
  const auto olive = colour("JeepOlive", {0.33f, 0.42f, 0.18f, 1});
  const auto darker = colour("JeepDoor", {0.28f, 0.36f, 0.15f, 1});
  const auto burnt = colour("JeepDamaged", {0.2f, 0.18f, 0.16f, 1});
  const auto steel = colour("JeepBumper", {0.5f, 0.5f, 0.52f, 1});
  const auto rubber = colour("JeepTyre", {0.08f, 0.08f, 0.08f, 1});

  eng::Object* root = e.createTemplate(kJeepName);
  auto* hull = root->addComponent<eng::BoxCollider>();
  // Its bottom clears the wheels' tops, so a wheel that comes off starts outside it.
  hull->setCenter({0, 1.0f, 0});
  hull->setSize({1.8f, 0.68f, 4.0f});

  auto* preset = root->addComponent<ZORVAHandling>();
  preset->ZORVaHandler = ZORVAHandler::Parvello;
  auto* handling = root->addComponent<Handling>();
  handling->handlingName = kJeepName;
  handling->externalHandling = preset;
  handling->engineSound = eng::SoundLibrary::of(e).find("engine_jeep");
  root->addComponent<ForceNetworkingIndex>()->indexToForce = 0;

  box(e, "chassis", root, {0, 0.9f, 0}, {1.7f, 0.7f, 3.8f}, olive);
  box(e, "chassis_vlo", root, {0, 0.9f, 0}, {1.7f, 0.7f, 3.8f}, olive);
  box(e, "bonnet_ok", root, {0, 1.3f, 1.3f}, {1.6f, 0.08f, 1.1f}, olive);
  box(e, "boot_ok", root, {0, 1.3f, -1.5f}, {1.6f, 0.08f, 0.7f}, olive);
  struct Door {
    const char* name;
    float x, z;
  };
  for (const Door& d : {Door{"door_lf_ok", -0.87f, 0.35f}, Door{"door_rf_ok", 0.87f, 0.35f},
                        Door{"door_lr_ok", -0.87f, -0.65f}, Door{"door_rr_ok", 0.87f, -0.65f}})
    box(e, d.name, root, {d.x, 1.0f, d.z}, {0.06f, 0.6f, 0.9f}, darker);
  box(e, "door_lf_dam", root, {-0.9f, 0.95f, 0.35f}, {0.06f, 0.5f, 0.9f}, burnt);
  box(e, "bump_front_ok", root, {0, 0.65f, 2.0f}, {1.8f, 0.2f, 0.12f}, steel);
  box(e, "bump_front_dam", root, {0.1f, 0.6f, 1.95f}, {1.5f, 0.2f, 0.12f}, burnt);
  box(e, "bump_rear_ok", root, {0, 0.65f, -2.0f}, {1.8f, 0.2f, 0.12f}, steel);
  box(e, "bump_rear_dam", root, {-0.1f, 0.6f, -1.95f}, {1.5f, 0.2f, 0.12f}, burnt);

  // The seat dummies sit on the right; the left seats mirror them.
  node(e, "ped_frontseat", root, {0.4f, 0.8f, 0.1f});
  node(e, "ped_backseat", root, {0.4f, 0.8f, -0.9f});

  for (auto [name, x, z] : {std::tuple{"wheel_lf_dummy", -0.85f, 1.3f}, {"wheel_rf_dummy", 0.85f, 1.3f},
                            {"wheel_lb_dummy", -0.85f, -1.3f}, {"wheel_rb_dummy", 0.85f, -1.3f}})
    node(e, name, root, {x, kWheelRadius, z});
  eng::Object* wheel = node(e, "wheel", root, {0, 0, 0});
  wheel->addComponent<eng::MeshFilter>()->setSharedMesh(jeepWheel());
  wheel->addComponent<eng::MeshRenderer>()->setSharedMaterial(rubber);

  // Authoring helpers that must never reach the game.
  eng::Object* helpers = node(e, "collisions_dummy", root, {0, 0, 0});
  node(e, "wheel_helper", helpers, {0, 0, 0});
  helpers->addComponent<eng::BoxCollider>()->setSize({2, 2, 4});

  root->setLayerRecursively(kVehicleLayer);
  runOverTrigger(e, root, {0, 0.85f, 0}, {2.0f, 1.2f, 4.3f});
  return root;
}
