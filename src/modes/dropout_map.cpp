/*
 * Registers a builder for the drop-out map and, when the map loads, fills it with its objects. The
 * creator gets its tile material and spawn point template here, before its start hook lays out the
 * board from them. Removing the zone and killing what falls are left to the components added here.
 */
#include "modes/dropout_map.h"

#include "modes/drop_out_creator.h"
#include "modes/spawn_point.h"
#include "modes/zone_markers.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/material.h"

namespace {

constexpr const char* kScene = "Additive_Dropout";
constexpr float kKillPlaneY = -30;

// Anybody's spawn point, copied above every tile; one template per engine.
eng::Object* spawnPointTemplate(eng::Engine& e) {
  // The handle outlives one load of the map, so loading it again reuses the template. A handle
  // whose object is gone, or belongs to another engine, leads to a new template, which is
  // remembered instead.
  static eng::Handle<eng::Object> made;
  if (eng::Object* t = made.get(); t && &t->engine() == &e) return t;
  eng::Object* t = e.createTemplate("DropOutSpawnPoint");
  t->addComponent<SpawnPoint>()->team = AITeam::None;
  made = t;
  return t;
}

void buildDropout(eng::Engine& e) {
  auto tiles = std::make_shared<eng::Material>(eng::Shader::standard(), "DropOutTiles");
  tiles->setColor({0.95f, 0.6f, 0.15f, 1});
  eng::Object* creator = e.createObject("DropOutCreator");
  auto* c = creator->addComponent<DropOutCreator>();
  c->tileMat = tiles;
  c->tpl_spawnPoint = spawnPointTemplate(e);

  // A floating board has no safe zone.
  e.createObject("DeleteGameZone")->addComponent<DeleteGameZone>();
  eng::Object* killPlane = e.createObject("KillBelowThisPlaneY");
  killPlane->setPosition({0, kKillPlaneY, 0});
  killPlane->addComponent<KillBelowThisPlaneY>();

  eng::Object* camera = e.createObject("Main Camera");
  camera->setTag("MainCamera");
  camera->setPosition({0, 30, -45});
  camera->setEulerAngles({35, 0, 0});
  camera->addComponent<eng::Camera>()->farClipPlane = 500;
  eng::Object* sun = e.createObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
}

}  // namespace

void registerDropoutScene(eng::Engine& engine) {
  if (engine.hasScene(kScene)) return;
  // Only the builder is stored now; the objects are made when the scene is loaded.
  engine.registerScene(kScene, [](eng::Engine& e, eng::Scene&) { buildDropout(e); });
}
