/*
 * Keeps a pool of clouds drifting around the camera and loads or unloads the scene they live in.
 * UpdateStreamDist sizes two distances from the camera's far clip and rebuilds the pool with every
 * cloud switched off. Each frame then tints the shared material, moves active clouds, switches off
 * those beyond the outer distance and tries to place the inactive ones again. Two flags steer
 * placement: one lets the first cloud go anywhere in range, the other fills the sky near the
 * camera after a rebuild.
 */
#include "world/clouds.h"

#include "world/time_of_day.h"

#include "core/core.h"
#include "core/scene_play.h"
#include "core/settings_appliers.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"

#include <cmath>

namespace {

// Random spots tried per cloud in one placement attempt.
constexpr int kCandidates = 10;
// Half the height band: a height of 100 places clouds between 80 and 120.
constexpr float kHeightSpread = 20.0f;
constexpr float kWindSpeed = 1.5f;

bool activeSceneIsMenu(const eng::Engine& e) {
  const eng::Scene* s = e.activeScene();
  return s && s->name() == "MainMenu";
}

float randomSign(eng::Random& rng) { return rng.rangeInt(0, 2) == 0 ? -1.0f : 1.0f; }

}  // namespace

// --- service -------------------------------------------------------------------------------

void System_Clouds::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Clouds::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  // Cleared only if it still points here, so unloading one instance can't drop another that has
  // taken its place.
  if (singleton == this) singleton = nullptr;
}

// --- field ---------------------------------------------------------------------------------

void CloudsGen::describe(eng::TypeBuilder<CloudsGen>& b) {
  b.field("minCloudRadius", &CloudsGen::minCloudRadius)
      .field("maxCloudRadius", &CloudsGen::maxCloudRadius)
      .field("height", &CloudsGen::height)
      .field("windDirection", &CloudsGen::windDirection)
      .field("maxClouds", &CloudsGen::maxClouds)
      .field("cloudsEnabled", &CloudsGen::cloudsEnabled)
      .method("UpdateStreamDist", &CloudsGen::UpdateStreamDist);
}

void CloudsGen::onEnable() { System_Settings::eventHandlers.AddHandler(this); }
void CloudsGen::onDisable() { System_Settings::eventHandlers.RemoveHandler(this); }
// Repeats the removal from onDisable, so that no listener pointer outlives the component.
void CloudsGen::onDestroy() { System_Settings::eventHandlers.RemoveHandler(this); }

void CloudsGen::onStart() {
  // The map is checked after the game mode and wins: TankAttack on WorldTest ends at 300, not 150.
  // placeCloud reads the height, so it has to be settled before the first clouds are placed.
  if (Scene_Play::prefs_singleplayer_gamemode_id == AIGameMode::TankAttack) height = 150;
  const std::string& map = Scene_Play::requestedMapName;
  if (map == "WorldTest") height = 300;
  // "Castle", "Castle v2" and "Medieval City".
  if (map == "VelmorCastle" || map == "VelmorCastle2" || map == "VelmorCastle3") height = 150;
  UpdateStreamDist();
}

void CloudsGen::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kDrawDistance || name == System_Settings::kClouds) UpdateStreamDist();
}

void CloudsGen::UpdateStreamDist() {
  const float farClip = AutoCameraUpdater::getCameraFarClip();
  const bool wanted = System_Settings::singleton && System_Settings::singleton->GetCloudsState() > 0;
  // Exact comparison works because streamInDist was stored from this same sum. It starts at 0, so
  // the first call builds the pool; later calls with nothing changed leave the clouds where they
  // are.
  if (farClip + maxCloudRadius == streamInDist && cloudsEnabled == wanted) return;

  eng::Engine& e = object()->engine();
  for (auto it = clouds.rbegin(); it != clouds.rend(); ++it)
    if (eng::Object* cloud = it->get()) e.destroyImmediate(cloud);
  clouds.clear();
  isAnyActiveCloud = false;
  // The next placement pass may then use the area around the camera; otherwise a rebuilt sky would
  // begin with clouds at the far ring alone.
  enableStreamInHack = true;

  if (wanted) {
    const eng::Object* original = cloudTemplate.get();
    if (!original) eng::logWarning("CloudsGen: no cloud template; the sky stays clear");
    for (int i = 0; original && i < maxClouds; ++i) {
      eng::Object* cloud = e.instantiate(original, container.get());
      // Inactive clouds are the ones streamIn looks for, so each waits here for its first
      // placement.
      cloud->setActive(false);
      clouds.emplace_back(cloud);
    }
  }
  // With a far clip of 500 and a radius of 75, clouds come in from 575 and go out beyond 800.
  // These are stored even when no template was found, so the warning isn't repeated until a
  // setting changes.
  streamInDist = farClip + maxCloudRadius;
  streamOutDist = streamInDist + 3 * maxCloudRadius;
  cloudsEnabled = wanted;
}

bool CloudsGen::IsAnyCloudNearPoint(const glm::vec3& point) const {
  for (const auto& handle : clouds) {
    const eng::Object* cloud = handle.get();
    // Inactive clouds keep an old position and must not block a spot. The distance is between
    // centres and includes height.
    if (cloud && cloud->activeSelf() && glm::distance(cloud->position(), point) < maxCloudRadius) return true;
  }
  return false;
}

void CloudsGen::update() {
  if (!cloudsEnabled) return;
  eng::Engine& e = object()->engine();
  tint();
  const eng::Camera* cam = eng::Camera::main(e);
  glm::vec3 centre = cam ? cam->object()->position() : glm::vec3(0.0f);
  // The rings are measured on the ground plane; without a camera they are centred on the origin.
  centre.y = 0;
  // The engine's frame time: the wind ignores the game speed.
  driftAndStreamOut(centre, e.time().deltaTime);
  // Runs after the drift, so a cloud switched off this frame can be placed again in the same
  // frame. The flag is cleared afterwards because the near fill is meant for one pass; clouds that
  // found no spot in it use the outer ring later.
  streamIn(centre);
  enableStreamInHack = false;
}

void CloudsGen::tint() {
  if (!cloudsMat) return;
  const eng::Engine& e = object()->engine();
  eng::Color colour = eng::Color::white;
  // In the menu, or when there is no sky colour, the clouds are plain white.
  if (!activeSceneIsMenu(e))
    if (auto sky = System_TimeOfDay::ambientSkyColor()) colour = *sky;
  cloudsMat->setColor("_Col", colour.toVec4());
}

void CloudsGen::driftAndStreamOut(const glm::vec3& centre, float dt) {
  bool anyActive = false;
  for (auto it = clouds.rbegin(); it != clouds.rend(); ++it) {
    eng::Object* cloud = it->get();
    if (!cloud) continue;
    const glm::vec3 p = cloud->position();
    const float horizontal = glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
    if (horizontal > streamOutDist) {
      cloud->setActive(false);
    } else if (cloud->activeSelf()) {
      // The wind vector isn't normalised: (1, 0, 1) at speed 1.5 moves a cloud about 2.1 units per
      // second.
      cloud->setPosition(p + windDirection * kWindSpeed * dt);
    }
    anyActive = anyActive || cloud->activeSelf();
  }
  // With every cloud gone there is nothing left to keep new ones apart from:
  // the next cloud is placed freely again, or the sky would stay empty for good.
  if (!anyActive) isAnyActiveCloud = false;
}

void CloudsGen::streamIn(const glm::vec3& centre) {
  for (auto it = clouds.rbegin(); it != clouds.rend(); ++it) {
    eng::Object* cloud = it->get();
    // The flag rises with the first success, so the next cloud in this same pass already has to
    // keep its distance.
    if (cloud && !cloud->activeSelf() && placeCloud(*cloud, centre)) isAnyActiveCloud = true;
  }
}

bool CloudsGen::placeCloud(eng::Object& cloud, const glm::vec3& centre) {
  eng::Random& rng = eng::random();
  const float rMin = enableStreamInHack ? 0.0f : streamInDist;
  // The factor 0.9 leaves a margin, so a new cloud isn't switched off at once. With distances of
  // 575 and 800 the radius runs from 575 to 720, or from 0 to 360 in the pass after a rebuild.
  const float rMax = enableStreamInHack ? 0.9f * 0.5f * streamOutDist : 0.9f * streamOutDist;
  bool chosen = false;
  glm::vec3 choice(0.0f);
  float best = 0;
  for (int i = 0; i < kCandidates; ++i) {
    const float a = glm::radians(static_cast<float>(rng.rangeInt(0, 360)));
    const float r = rng.range(rMin, rMax);
    const float sx = randomSign(rng);
    const float y = rng.range(height - kHeightSpread, height + kHeightSpread);
    const float sz = randomSign(rng);
    // The random signs mirror the point across an axis but leave its horizontal distance from the
    // centre at r.
    const glm::vec3 candidate(centre.x + std::sin(a) * r * sx, y, centre.z + std::cos(a) * r * sz);
    if (!isAnyActiveCloud) {
      choice = candidate;
      chosen = true;
      break;
    }
    // Spots closer than maxCloudRadius to an active cloud are dropped. If all ten fail, the cloud
    // stays off and is tried again next frame.
    if (IsAnyCloudNearPoint(candidate)) continue;
    for (const auto& handle : clouds) {
      const eng::Object* other = handle.get();
      if (!other || !other->activeSelf()) continue;
      const float d = glm::distance(other->position(), candidate);
      if (d > best) {
        best = d;
        choice = candidate;
        chosen = true;
      }
    }
  }
  if (!chosen) return false;
  cloud.setActive(true);
  cloud.setLocalScale(glm::vec3(rng.range(minCloudRadius, maxCloudRadius)));
  cloud.setPosition(choice);
  const glm::vec3 euler = cloud.eulerAngles();
  // Only the heading is random; the template's tilt on the other two axes is kept.
  cloud.setEulerAngles({euler.x, static_cast<float>(rng.rangeInt(0, 360)), euler.z});
  return true;
}
