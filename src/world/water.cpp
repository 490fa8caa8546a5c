/*
 * Keeps one water plane under the camera and answers where the surface is. The service loads the
 * water scene, whose manager registers itself through the static singleton; level queries and
 * writes then go through that registration. The manager repositions its active plane every frame
 * and chooses it again when a relevant setting changes, while Daytime feeds the material from the
 * same level. The map components act only through the service or the registered manager, so they
 * have no effect until one is there.
 */
#include "world/water.h"

#include "world/time_of_day.h"

#include "core/core.h"
#include "core/scene_play.h"
#include "core/settings_appliers.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <string_view>

namespace {

constexpr float kTransparencyUnder = 0.6f;
constexpr float kTransparencyOcean = 0.95f;
constexpr float kWaterColourAlpha = 0.95f;
constexpr float kPlaneScaleOverFarClip = 1.4f;

eng::Engine* engine() { return eng::Engine::currentOrNull(); }

bool activeSceneIs(std::string_view name) {
  const eng::Engine* e = engine();
  const eng::Scene* s = e ? e->activeScene() : nullptr;
  return s && s->name() == name;
}

// Null both without the service and while no manager is registered, so callers need a single
// check.
Water_Manager* manager() {
  return System_Water::singleton ? System_Water::singleton->waterManager.get() : nullptr;
}

// The main camera's position; the origin without one.
glm::vec3 cameraPosition() {
  eng::Engine* e = engine();
  const eng::Camera* cam = e ? eng::Camera::main(*e) : nullptr;
  return cam ? cam->object()->position() : glm::vec3(0.0f);
}

// Shared by the manager and Daytime, which both write "_Transparency"; the two must agree on the
// value above water.
float aboveWaterTransparency() { return Scene_Play::requestedMapName == "Ocean" ? kTransparencyOcean : 1.0f; }

void setMaterialFloat(eng::Object* obj, std::string_view name, float value) {
  if (!obj) return;
  auto* renderer = obj->getComponent<eng::Renderer>();
  if (!renderer) return;
  if (auto mat = renderer->material()) mat->setFloat(name, value);
}

}  // namespace

// --- service -------------------------------------------------------------------------------

float System_Water::getWaterLevel() {
  const Water_Manager* m = manager();
  return m ? m->waterLevel : kNoWater;
}

bool System_Water::isWaterEnabled() { return manager() != nullptr; }

void System_Water::SetWaterLevel(float level) {
  Water_Manager* m = manager();
  // The menu places its plane at a fixed height, so a level sent while it is active is dropped,
  // not kept for later.
  if (!m || activeSceneIs("MainMenu")) return;
  m->waterLevel = level;
  m->updateWaterPosition();
}

void System_Water::Load() {
  ISystem::Load();
  // Set before the scene is requested, because the manager's onCreate registers only if it finds
  // the singleton.
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Water::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  waterManager = nullptr;
  // Cleared only if it still points here, so unloading one instance cannot unhook another that
  // loaded after it.
  if (singleton == this) singleton = nullptr;
}

// --- manager -------------------------------------------------------------------------------

void Water_Manager::describe(eng::TypeBuilder<Water_Manager>& b) {
  b.field("waterLevel", &Water_Manager::waterLevel)
      .method("updateWaterPosition", &Water_Manager::updateWaterPosition)
      .method("UpdaterWaterQuality", &Water_Manager::UpdaterWaterQuality)
      .method("destroyManagerAndWaters", &Water_Manager::destroyManagerAndWaters);
}

void Water_Manager::onCreate() {
  if (System_Water::singleton) System_Water::singleton->waterManager = this;
  // Quality comes first: it selects activeWater, and without an active plane updateWaterPosition
  // has nothing to place.
  UpdaterWaterQuality();
  updateWaterPosition();
}

void Water_Manager::onEnable() { System_Settings::eventHandlers.AddHandler(this); }
void Water_Manager::onDisable() { System_Settings::eventHandlers.RemoveHandler(this); }

void Water_Manager::onDestroy() {
  System_Settings::eventHandlers.RemoveHandler(this);
  // A manager that is no longer the registered one leaves the registration alone.
  if (System_Water::singleton && System_Water::singleton->waterManager.get() == this)
    System_Water::singleton->waterManager = nullptr;
}

std::optional<float> System_Water::forcedLevelFor(const std::string& map) {
  if (map == "Legends") return -37.0f;
  if (map == "VelmorCastle" || map == "VelmorCastle2") return 81.0f;  // "Castle", "Castle v2"
  if (map == "NewMap") return 39.6f;
  if (map == "B77") return -30.0f;
  return std::nullopt;
}

void Water_Manager::update() { updateWaterPosition(); }

void Water_Manager::OnSettingsChanged(const std::string& name) {
  // Draw distance matters as well as quality because the plane's scale is computed from the
  // camera's far clip.
  if (name == System_Settings::kDrawDistance || name == System_Settings::kWaterQuality) UpdaterWaterQuality();
}

void Water_Manager::updateWaterPosition() {
  const glm::vec3 cam = cameraPosition();
  const std::string& map = Scene_Play::requestedMapName;
  float h = waterLevel;
  // Forcing also overwrites waterLevel, so getWaterLevel reports the same height at which the
  // plane is drawn. A level set by SetWaterLevel on such a map is therefore replaced at once.
  auto force = [&](float level) { h = waterLevel = level; };
  // Only the drawn height is lowered: a level of 24.2 puts the plane at 24.14 and still reads as
  // 24.2. Storing the result would sink the sea another 0.06 on each call.
  if (map == "Ocean") h = waterLevel - 0.06f;
  if (const std::optional<float> forced = System_Water::forcedLevelFor(map)) force(*forced);
  // The scene checks come after the map checks and win over them. The menu height changes only h,
  // whereas the garage level is stored too.
  if (activeSceneIs("MainMenu")) h = -0.05f;
  if (activeSceneIs("Additive_Garage_QX")) force(-2.0f);

  eng::Object* plane = activeWater.get();
  if (!plane) return;
  plane->setPosition({cam.x, h, cam.z});
  const bool detailed = plane == water_pro.get();
  if (cam.y < h) {
    // Half a turn about x makes the plane face down, towards a camera below it.
    plane->setRotation(eng::quatFromEuler(180.0f, 0.0f, 0.0f));
    if (detailed) setMaterialFloat(plane, "_Transparency", kTransparencyUnder);
  } else {
    plane->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (detailed) setMaterialFloat(plane, "_Transparency", aboveWaterTransparency());
  }
}

void Water_Manager::UpdaterWaterQuality() {
  // Without the settings service the quality counts as 0 and picks water_pro. A value other than 0
  // or 1 keeps the current plane, which is switched off and then on again.
  const int quality = System_Settings::singleton ? System_Settings::singleton->GetWaterQuality() : 0;
  if (eng::Object* current = activeWater.get()) current->setActive(false);
  if (quality == 1) activeWater = water_simply;
  else if (quality == 0) activeWater = water_pro;
  eng::Object* chosen = activeWater.get();
  if (!chosen) return;
  chosen->setActive(true);
  // The scale follows the far clip, so a far clip of 1000 gives a scale of 1400.
  const float size = kPlaneScaleOverFarClip * AutoCameraUpdater::getCameraFarClip();
  chosen->setLocalScale(glm::vec3(size));
}

void Water_Manager::destroyManagerAndWaters() {
  // Has to run while the manager is still registered, since SetWaterLevel finds it through the
  // service and would otherwise ignore the call.
  System_Water::SetWaterLevel(System_Water::kRemovedLevel);
  eng::Engine& e = object()->engine();
  if (eng::Object* p = water_simply.get()) e.destroy(p);
  if (eng::Object* p = water_pro.get()) e.destroy(p);
  // The manager stops answering at once, not only when its object goes at the end of the frame.
  if (System_Water::singleton && System_Water::singleton->waterManager.get() == this)
    System_Water::singleton->waterManager = nullptr;
  e.destroy(object());
}

// --- material animator ---------------------------------------------------------------------

void Daytime::update() {
  eng::Engine& e = object()->engine();
  const eng::Camera* cam = eng::Camera::main(e);
  eng::Object* target = WaterMat.get();
  if (!cam || !target) return;
  auto* renderer = target->getComponent<eng::Renderer>();
  auto mat = renderer ? renderer->material() : nullptr;
  if (!mat) return;
  const glm::vec3 p = cam->object()->position();
  // White stands in when there is no ambient sky colour, which leaves the water untinted.
  eng::Color tint = System_TimeOfDay::ambientSkyColor().value_or(eng::Color::white);
  tint.a = kWaterColourAlpha;
  mat->setColor("_Col", tint.toVec4());
  mat->setFloat("_MoveDeltaX", p.x);
  if (System_Water::getWaterLevel() < p.y) {
    mat->setFloat("_MoveDeltaZ", p.z);
    mat->setFloat("_Transparency", aboveWaterTransparency());
  } else {
    // Under water the plane is turned half a turn about x, which reverses its z axis but not its x
    // axis, so only the z offset changes sign.
    mat->setFloat("_MoveDeltaZ", -p.z);
    mat->setFloat("_Transparency", kTransparencyUnder);
  }
  mat->setFloat("_DrawDistScale", System_Settings::singleton ? System_Settings::singleton->GetDrawDistance() : 0.0f);
}

// --- map components -------------------------------------------------------------------------

void SetWaterLevel_EveryFrame::describe(eng::TypeBuilder<SetWaterLevel_EveryFrame>& b) {
  b.field("tg", &SetWaterLevel_EveryFrame::tg);
}

void SetWaterLevel_EveryFrame::update() { System_Water::SetWaterLevel(tg); }

void DeleteWater::describe(eng::TypeBuilder<DeleteWater>& b) { b.method("deleteWater", &DeleteWater::deleteWater); }

void DeleteWater::onStart() {
  // The water scene may still be loading when the map starts: try a few times.
  for (float delay : {0.1f, 0.25f, 0.5f, 1.0f}) invoke("deleteWater", delay);
}

void DeleteWater::deleteWater() {
  if (Water_Manager* m = manager()) m->destroyManagerAndWaters();
}
