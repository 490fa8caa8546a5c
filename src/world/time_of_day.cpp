/*
 * Ties the service to the sky and cloud dome of its additively loaded scene and passes time, cloud
 * and fog settings on to them. Load installs the creation listeners before it requests the scene,
 * so objects created during loading are not missed. Unload removes the listeners before it unloads
 * the scene.
 */
#include "world/time_of_day.h"

#include "core/core.h"

#include "engine/engine.h"

std::optional<eng::Color> System_TimeOfDay::ambientSkyColor() {
  if (!singleton) return std::nullopt;
  const eng::Sky* sky = singleton->tod.get();
  if (!sky) return std::nullopt;
  const glm::vec4 c = sky->ambientSkyColor();
  return eng::Color{c.r, c.g, c.b, c.a};
}

void System_TimeOfDay::Load() {
  ISystem::Load();
  singleton = this;
  engine_ = eng::Engine::currentOrNull();
  if (engine_) {
    eng::SkyListeners& listeners = eng::SkyListeners::of(*engine_);
    // Captures nothing and goes through singleton, so a sky created while no service is published
    // is ignored.
    listeners.skyCreated = [](eng::Sky& sky) {
      if (singleton) singleton->tod = &sky;
    };
    listeners.domeCreated = [](eng::CloudDome& dome) {
      if (singleton) singleton->clouds = &dome;
    };
  }
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_TimeOfDay::OnReady() {
  ISystem::OnReady();
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  for (const char* name : {"Directional light", "Directional Light"})
    if (eng::Object* light = engine->find(name)) light->setActive(false);
}

void System_TimeOfDay::Unload() {
  ISystem::Unload();
  // The stored pointer is only compared until it proves to be the current engine, since that
  // engine may be gone by now.
  if (engine_ && eng::Engine::currentOrNull() == engine_) {
    eng::SkyListeners& listeners = eng::SkyListeners::of(*engine_);
    listeners.skyCreated = nullptr;
    listeners.domeCreated = nullptr;
  }
  engine_ = nullptr;
  Core::UnloadScene(kScene);
  tod = nullptr;
  clouds = nullptr;
  // Leaves another instance in place if it has published itself since.
  if (singleton == this) singleton = nullptr;
}

void System_TimeOfDay::SetTime(float hour) {
  if (eng::Sky* sky = tod.get()) sky->setHour(hour);
}

void System_TimeOfDay::SetClouds(bool visible) {
  if (eng::CloudDome* dome = clouds.get()) dome->object()->setActive(visible);
}

void System_TimeOfDay::SetCloudsShadow(float strength) {
  if (eng::CloudDome* dome = clouds.get()) dome->shadowStrength = strength;
}

void System_TimeOfDay::SetFogColor(const eng::Color& colour) {
  if (eng::Sky* sky = tod.get()) sky->fogColor = colour.toVec4();
}

void System_TimeOfDay::SetFogDensity(float density) {
  if (eng::Sky* sky = tod.get()) sky->fogDensity = density;
}
