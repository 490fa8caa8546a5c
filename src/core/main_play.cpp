/*
 * Ties the additive scene's lifetime to the service: Load publishes the singleton before
 * requesting the scene.
 */
#include "core/main_play.h"

#include "core/core.h"

namespace {
const std::string kScene = "Additive_MainPlay";
}

void System_MainPlay::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_MainPlay::Unload() {
  ISystem::Unload();
  singleton = nullptr;
  Core::UnloadScene(kScene);
}
