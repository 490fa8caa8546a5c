#pragma once
// A small generated island streamed around a main camera, with sea at 0 m,
// the textures a map scene gives and a "NavBlocker" object, stepped at a
// fixed 60 frames a second until the world is Ready.

#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"

#include <gtest/gtest.h>

namespace world_test {

// The ground textures a map scene gives its terrain manager.
inline void giveMapTextures(TerrainManager& m) {
  m.tex_grass = {"grass0"};
  m.tex_grassB = {"blade"};
  m.tex_sand = "sand";
  m.tex_ground = "ground";
  m.tex_rock = "rock";
}

class StreamedIsland : public testing::Test {
 protected:
  // The camera's position picks the disk of cells that is streamed.
  void createIsland(const glm::vec3& cameraAt) {
    WorldPreparationHooks::resetAll();
    TerrainManager::navPrebuildFrameMillis = kAllAtOnce;
    TerrainWaterSource::level = [] { return 0.0f; };
    eng::Object* camObj = engine.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<eng::Camera>();
    camObj->setPosition(cameraAt);
    engine.createObject("NavBlocker");
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    giveMapTextures(*manager);
  }
  void TearDown() override {
    TerrainPool::RemoveAll();
    TerrainWaterSource::level = nullptr;
    WorldPreparationHooks::resetAll();
    TerrainManager::bDoingGenerationReset = false;
    TerrainManager::navPrebuildFrameMillis = kDefaultPrebuildMillis;
  }
  // Frame counts do not depend on the machine: navigation tiles are built
  // ahead in one frame.
  static constexpr double kAllAtOnce = 1e12;
  static inline const double kDefaultPrebuildMillis = TerrainManager::navPrebuildFrameMillis;
  void step() { engine.step(1.0f / 60.0f); }
  bool ready() const { return TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready; }
  void streamUntilReady(int budget = 400) {
    for (int i = 0; i < budget && !ready(); ++i) step();
  }

  eng::LogCapture log;
  eng::Engine engine;
  TerrainManager* manager = nullptr;
};

}  // namespace world_test
