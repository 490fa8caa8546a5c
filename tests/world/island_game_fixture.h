#pragma once
// A generated island played from the menu as the game does: the game's
// scenes and world services under a running core, the menu loaded, frame
// counts that do not depend on the machine, and a tear-down that leaves no
// terrain, hook or seed behind.

#include "core/game_fixture.h"

#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_preparation.h"
#include "world/world_services.h"

namespace world_test {

class IslandGame : public game_test::GameFixture {
 protected:
  IslandGame() {
    TerrainManager::navPrebuildFrameMillis = 1e12;  // navigation tiles are built ahead in one frame
    declareWorldServices();
    registerWorldServiceScenes(engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
  ~IslandGame() override {
    TerrainPool::RemoveAll();
    WorldPreparationHooks::resetAll();
    Scene_Play::pref_prefered_seed = 0;
    TerrainManager::navPrebuildFrameMillis = kDefaultPrebuildMillis;
  }
  static inline const double kDefaultPrebuildMillis = TerrainManager::navPrebuildFrameMillis;
  // Steps until the world is Ready; the frame count it took, or -1.
  int playUntilReady(int budget = 900) {
    for (int i = 0; i < budget; ++i) {
      frame();
      if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) return i + 1;
    }
    return -1;
  }
};

}  // namespace world_test
