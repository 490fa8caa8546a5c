#pragma once
// Shared set-up for the game-mode tests: the player fixture's headless
// engine, the modes' services and hooks declared, a small walkable floor with
// its navigation mesh on demand, and a tear-down that empties every registry,
// hook and game-wide value the modes keep.

#include "characters/player_fixture.h"

#include "modes/delayed_damage_zone.h"
#include "modes/game_mode_br.h"
#include "modes/game_zone.h"
#include "modes/items_spawn_box.h"
#include "modes/modes_hooks.h"
#include "modes/modes_services.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/respawn_zone.h"
#include "modes/smart_player_respawn_point.h"
#include "modes/spawn_point.h"
#include "modes/system_game_mode_br.h"
#include "modes/system_maps.h"
#include "modes/zone_markers.h"

#include "core/campaign_progress.h"
#include "core/scene_main_menu.h"

#include "engine/nav/nav_surface.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/renderer.h"
#include "engine/random.h"

namespace modes_test {

inline void resetModesState() {
  uninstallModesHooks();
  ModesBotHooks::reset();
  ModesNetHooks::reset();
  SpawnPoint::dict.clear();
  ParachutingSpawnZone::zones.clear();
  RespawnZone::Singleton.reset();
  SmartPlayerRespawnPoint::currentlyActive.reset();
  ItemsSpawnBox::Singleton.reset();
  ItemsSpawnBox::bounds = ItemsSpawnBox::worldBounds = eng::Bounds{};
  KillBelowThisPlaneY::Singleton.reset();
  System_GameZone::gameZone.reset();
  System_GameZone::singleton = nullptr;
  System_GameMode_BR::spawnOverrideTeam = AITeam::SkipTeam;
  System_Maps::loadedMap.clear();
  GameMode_Base::playerTeam = GameMode_Base::otherTeam = AITeam::None;
  CampaignProgress::currentIndex = 0;
  Scene_MainMenu::bOnStartOpenCampaign = false;
  PlayerCharacter::lastDeathPosition = glm::vec3(0.0f);
}

class ModesTest : public body_test::PlayerFixture {
 protected:
  ModesTest() {
    resetModesState();
    declareModesServices();
    eng::random().seed(7);
  }
  ~ModesTest() override {
    ownedEngine.reset();
    resetModesState();
  }

  // A walkable 60 x 60 m floor centred on the origin, its top at y = 0, with
  // the navigation mesh built over it.
  eng::Object* navFloor(float half = 30) {
    eng::Object* root = engine.createObject("NavFloor");
    eng::Object* ground = engine.createObject("Ground", root);
    ground->setTag("Terrain");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({2 * half, 1, 2 * half});
    EXPECT_TRUE(root->addComponent<eng::NavMeshSurface>()->buildNavMesh());
    return root;
  }
  // The lines of the log that begin with the prefix.
  std::vector<std::string> logLines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
      if (e.message.starts_with(prefix)) out.push_back(e.message);
    return out;
  }
};

}  // namespace modes_test
