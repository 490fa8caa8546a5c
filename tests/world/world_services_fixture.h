#pragma once
// The world's services under a running core: the game's scenes, the settings
// service, the built-in water, sky and cloud scenes, and a main camera.

#include "core/game_fixture.h"

#include "world/clouds.h"
#include "world/time_of_day.h"
#include "world/water.h"
#include "world/world_services.h"

#include "core/settings_appliers.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

namespace world_test {

class WorldServices : public game_test::GameFixture {
 protected:
  WorldServices() {
    declareWorldServices();
    registerWorldServiceScenes(engine);
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Settings>();
    frame();
    cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
  }
  ~WorldServices() override {
    Core::UnloadAllSystems();
    Core::Stop();
  }

  // Loads a service by its registry name and steps until its scene is in.
  void load(const char* name) {
    Core::LoadSystemByName(name);
    frame();
    frame();
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // An empty scene named "MainMenu" becomes the active scene, as in the menu.
  bool activateMenuScene() {
    engine.unregisterScene("MainMenu");
    engine.registerScene("MainMenu", [](eng::Engine&, eng::Scene&) {});
    engine.loadScene("MainMenu", eng::LoadMode::Additive);
    frame();
    return engine.setActiveScene(engine.sceneByName("MainMenu"));
  }
  System_Settings& settings() { return *System_Settings::singleton; }

  eng::Object* cam = nullptr;
};

// The float a renderer's own material carries.
inline float materialFloat(eng::Object* obj, const char* name) {
  return obj->getComponent<eng::Renderer>()->material()->getFloat(name);
}
inline glm::vec4 materialColor(eng::Object* obj, const char* name) {
  return obj->getComponent<eng::Renderer>()->material()->getColor(name);
}

}  // namespace world_test
