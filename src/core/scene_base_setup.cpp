/*
 * Ties one additive scene to the service's lifetime and publishes the service through singleton
 * while it is loaded.
 */
#include "core/scene_base_setup.h"

#include "core/core.h"

namespace {
const std::string kScene = "Additive_BaseSceneSetup";
}

void System_SceneBaseSetup::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_SceneBaseSetup::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
