/*
 * Connects the world's services to the rest of the game and builds their scenes in code. Declaring
 * makes the service classes known and installs the level and sky colour getters that other layers
 * read; registering binds each service's scene name to a builder. When a service later loads its
 * scene by that name, the builder creates the objects, and the components on them do the work from
 * then on.
 */
#include "world/world_services.h"

#include "world/behaviour_types.h"
#include "world/clouds.h"
#include "world/island_map_scene.h"
#include "world/time_of_day.h"
#include "world/terrain_manager.h"
#include "world/water.h"

#include "core/applier_hooks.h"
#include "core/system_classes.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"

#include <memory>
#include <string>

namespace {

eng::Object* plane(eng::Engine& e, eng::Object* parent, const std::string& name,
                   const std::shared_ptr<eng::Material>& mat) {
  eng::Object* obj = e.createObject(name, parent);
  obj->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Plane));
  obj->addComponent<eng::MeshRenderer>()->setSharedMaterial(mat);
  // Planes start hidden; the manager's UpdaterWaterQuality switches on the one the quality setting
  // selects.
  obj->setActive(false);
  return obj;
}

// The sea's surface is found by rays on its layer (the player's water probe,
// the building aim) but stops nothing: that layer collides with no other.
constexpr int kWaterLayer = 4;

void addSeaSurface(eng::Engine& e, eng::Object* plane) {
  plane->setLayer(kWaterLayer);
  auto* surface = plane->addComponent<eng::MeshCollider>();
  surface->setMesh(eng::CollisionMesh::fromMesh(*eng::primitiveMesh(eng::PrimitiveType::Plane)));
  // Covers all 32 layers, the water's own included. The setting belongs to the layer pair, not to
  // this collider, so the second plane's call just repeats it.
  for (int layer = 0; layer < 32; ++layer) eng::physics(e).ignoreLayerCollision(kWaterLayer, layer);
}

void buildWaterScene(eng::Engine& e, eng::Scene&) {
  eng::Object* root = e.createObject("Water");
  auto simple = std::make_shared<eng::Material>(eng::Shader::standard(), "WaterSimple");
  auto detailed = std::make_shared<eng::Material>(eng::Shader::standard(), "WaterPro");
  // Starts opaque; Water_Manager and Daytime overwrite this float once they run.
  detailed->setFloat("_Transparency", 1.0f);
  for (const auto& m : {simple, detailed}) m->setColor({0.12f, 0.32f, 0.46f, 1.0f});  // sea blue
  eng::Object* waterSimply = plane(e, root, "water_simply", simple);
  eng::Object* waterPro = plane(e, root, "water_pro", detailed);
  addSeaSurface(e, waterSimply);
  addSeaSurface(e, waterPro);
  // Each plane animates its own material, so the values reach whichever plane is in use.
  waterSimply->addComponent<Daytime>()->WaterMat = waterSimply;
  waterPro->addComponent<Daytime>()->WaterMat = waterPro;
  // The manager registers when its object first becomes active: give it its planes first.
  root->setActive(false);
  auto* manager = root->addComponent<Water_Manager>();
  manager->water_simply = waterSimply;
  manager->water_pro = waterPro;
  // Activation runs the manager's onCreate, which picks a plane and positions it. With the handles
  // still empty it would find no plane to show or scale.
  root->setActive(true);
}

void buildTimeOfDayScene(eng::Engine& e, eng::Scene&) {
  eng::Object* root = e.createObject("Sky");
  eng::Object* sun = e.createObject("Sun", root);
  auto* sky = root->addComponent<eng::Sky>();
  sky->sunLight = sun;
  e.createObject("CloudDome", root)->addComponent<eng::CloudDome>();
}

void buildCloudsScene(eng::Engine& e, eng::Scene&) {
  // One material is shared by the cloud template and the generator, so what the generator changes
  // on it shows on clouds that use the template's material.
  auto mat = std::make_shared<eng::Material>(eng::Shader::standard(), "Clouds");
  eng::Object* cloud = e.createTemplate("Cloud");
  cloud->addComponent<eng::MeshRenderer>()->setSharedMaterial(mat);
  eng::Object* root = e.createObject("CloudsGen");
  eng::Object* container = e.createObject("Clouds", root);
  auto* gen = root->addComponent<CloudsGen>();
  gen->cloudTemplate = cloud;
  gen->container = container;
  gen->cloudsMat = mat;
}

}  // namespace

void declareWorldServices() {
  registerWorldBehaviourTypes();
  SystemClasses::Declare<System_Water>();
  SystemClasses::Declare<System_TimeOfDay>();
  SystemClasses::Declare<System_Weather>();
  SystemClasses::Declare<System_Clouds>();
  // The hooks are functions, not stored values: each read asks the service anew. They can be
  // installed before any water exists and answer -99999 until a manager registers.
  applierHooks.waterLevel = [] { return System_Water::getWaterLevel(); };
  applierHooks.timeOfDayAmbientColor = [] { return System_TimeOfDay::ambientSkyColor(); };
  TerrainWaterSource::level = [] { return System_Water::getWaterLevel(); };
}

void registerWorldServiceScenes(eng::Engine& engine) {
  // A name that is already registered keeps its builder, so a repeated call does not replace these
  // three scenes.
  if (!engine.hasScene(System_Water::kScene)) engine.registerScene(System_Water::kScene, buildWaterScene);
  if (!engine.hasScene(System_TimeOfDay::kScene)) engine.registerScene(System_TimeOfDay::kScene, buildTimeOfDayScene);
  if (!engine.hasScene(System_Clouds::kScene)) engine.registerScene(System_Clouds::kScene, buildCloudsScene);
  registerIslandMapScenes(engine);
}
