// "Additive_AirDrop": the airdrop manager with its announcement clip, and the
// stand-in plane and cargo box made of plain-colour primitives (the box with
// its parachute and its "WhiteSmoke" marker as children).
#include "modes/air_drop.h"

#include "modes/air_drop_box.h"
#include "modes/air_drop_plane.h"

#include "vehicles/template_parts.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/renderer.h"

namespace {

using vehicle_parts::box;
using vehicle_parts::colour;

// The size becomes the node's local scale, so unequal axes turn the sphere into an ellipsoid. Only
// a mesh and a renderer are added here, no collider.
eng::Object* sphere(eng::Engine& e, const char* name, eng::Object* parent, glm::vec3 at, glm::vec3 size,
                    const std::shared_ptr<eng::Material>& m) {
  eng::Object* o = vehicle_parts::node(e, name, parent, at);
  o->setLocalScale(size);
  o->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Sphere));
  o->addComponent<eng::MeshRenderer>()->setSharedMaterial(m);
  return o;
}

// A grey transport plane, nose along +z, 20 m across the wings.
eng::Object* makePlaneTemplate(eng::Engine& e) {
  const auto grey = colour("AirDropPlaneGrey", {0.55f, 0.58f, 0.6f, 1});
  const auto dark = colour("AirDropPlaneDark", {0.25f, 0.27f, 0.3f, 1});
  const auto fire = colour("AirDropPlaneFire", {1.0f, 0.45f, 0.05f, 1});
  eng::Object* root = e.createTemplate("AirDropPlane");
  box(e, "fuselage", root, {0, 0, 0}, {2.4f, 2.4f, 16}, grey);
  box(e, "cockpit", root, {0, 0.6f, 7.2f}, {1.8f, 1.0f, 1.6f}, dark);
  // Each wing is 9 m long and centred 5.5 m out, so it runs from 1 m to 10 m. The inner end lies
  // inside the fuselage, whose side is at 1.2 m, and the tips are 20 m apart.
  box(e, "wing_left", root, {-5.5f, 0.2f, 0.5f}, {9, 0.3f, 3}, grey);
  box(e, "wing_right", root, {5.5f, 0.2f, 0.5f}, {9, 0.3f, 3}, grey);
  box(e, "tail_fin", root, {0, 1.9f, -7.2f}, {0.3f, 2.6f, 1.8f}, dark);
  box(e, "tail_wing", root, {0, 0.4f, -7.2f}, {6, 0.25f, 1.5f}, grey);
  eng::Object* burning = sphere(e, "fire_right_wing", root, {6, 0.6f, 0.5f}, {1.5f, 1.2f, 1.5f}, fire);
  auto* plane = root->addComponent<AirDropPlane>();
  // The component reaches the fire through this handle, so the child has to exist before the
  // handle is set.
  plane->fire_right_wing = burning;
  plane->engineSound = eng::SoundLibrary::of(e).find("engine_plane");
  return root;
}

// A 1 m wooden crate under a white canopy.
eng::Object* makeBoxTemplate(eng::Engine& e) {
  const auto wood = colour("AirDropBoxWood", {0.55f, 0.38f, 0.2f, 1});
  const auto canopy = colour("AirDropChute", {0.95f, 0.95f, 0.92f, 1});
  const auto smoke = colour("AirDropSmoke", {0.9f, 0.9f, 0.9f, 0.6f});
  eng::Object* root = e.createTemplate("AirDropBox");
  // The crate's collider sits on the root. The canopy and smoke made below get none from sphere().
  root->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  root->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Cube));
  root->addComponent<eng::MeshRenderer>()->setSharedMaterial(wood);
  eng::Object* chute = sphere(e, "Chute", root, {0, 4, 0}, {4, 1.2f, 4}, canopy);
  sphere(e, "WhiteSmoke", root, {0, 2, 0}, {1.5f, 4, 1.5f}, smoke);
  root->addComponent<AirDropBox>()->chute = chute;
  return root;
}

}  // namespace

// A second call, or content already registered under this scene name, leaves everything as it is.
// The callback builds the objects when the scene is made, not at registration.
void registerAirDropScene(eng::Engine& engine) {
  if (engine.hasScene(System_AirDrop::kScene)) return;
  engine.registerScene(System_AirDrop::kScene, [](eng::Engine& e, eng::Scene&) {
    eng::Object* o = e.createObject("AirDropManager");
    auto* manager = o->addComponent<AirDropManager>();
    // These handles outlive a single load of the scene. The first load builds both templates, and
    // later loads reuse them for as long as the handles still resolve; a template that is gone is
    // built again.
    static eng::Handle<eng::Object> plane, cargo;
    if (!plane) plane = makePlaneTemplate(e);
    if (!cargo) cargo = makeBoxTemplate(e);
    manager->templatesForPlanes = {plane};
    manager->templatesForBoxes = {cargo};
    auto* auds = o->addComponent<eng::AudioSource>();
    // The clip must not sound when the manager appears, so the source stays silent until something
    // plays it.
    auds->playOnAwake = false;
    auds->clip = eng::SoundLibrary::of(e).find("airdrop_announce");
    manager->auds = auds;
  });
}
