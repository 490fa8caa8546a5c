// A body on the generated island "RandomIsland-1234", played from the menu
// as the game does: it settles on the terrain, walks, dies into a ragdoll
// and respawns on the navigation mesh.
#include "world/island_game_fixture.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"

#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"

namespace {

class CharacterMotionOnIsland : public world_test::IslandGame {
 protected:
  CharacterMotionOnIsland() { resetAllCharacterHooks(); }
  ~CharacterMotionOnIsland() override {
    resetAllCharacterHooks();
    RunningGame::reset();
  }
  // The height of the ground under a point.
  float groundUnder(const glm::vec3& p) {
    eng::RaycastHit hit;
    EXPECT_TRUE(eng::physics(engine).raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, &hit, 200, 1u << 0));
    return hit.point.y;
  }
  bool onNavMesh(const glm::vec3& p) {
    eng::NavHit hit;
    return eng::NavWorld::of(engine).samplePosition(p, 0.5f, eng::kNavAllAreas, hit) && hit.distance < 0.05f;
  }
};

TEST_F(CharacterMotionOnIsland, ABodySettlesWalksDiesAndRespawnsOnTheNavigationMesh) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  // The match's mode runs, as the game mode sets it when it starts (the menu's mode refuses a player body).
  RunningGame::aiGameMode = Scene_Play::prefs_singleplayer_gamemode_id;
  TerrainManager* tm = TerrainManager::instance.get();
  ASSERT_TRUE(tm && tm->mainPoint);
  const glm::vec3 start = tm->mainPoint->p;

  // Made 3 m over the island's best-connected point, it stands on the ground.
  Character* ch = CharacterFigure::assembleFigureBody(engine, start + glm::vec3(0, 3, 0), true);
  ASSERT_NE(ch, nullptr);
  for (int i = 0; i < 3; ++i) frame();
  eng::Object* body = ch->object();
  EXPECT_TRUE(ch->controller->isGrounded());
  EXPECT_NEAR(body->position().y, groundUnder(body->position()), 0.1f);

  // It walks over the terrain, keeping to the ground.
  ch->getComponent<CharacterInput>()->forwardMove = 1;
  for (int i = 0; i < 120; ++i) frame();
  glm::vec3 walked = body->position() - start;
  walked.y = 0;
  EXPECT_GT(glm::length(walked), 3) << "about 8 m unless the ground rises steeply";
  EXPECT_NEAR(body->position().y, groundUnder(body->position()), 0.15f);
  ch->getComponent<CharacterInput>()->forwardMove = 0;

  // Killed, it falls into a ragdoll and stops updating.
  EXPECT_TRUE(ch->applyDamage_offline(nullptr, 5000, ItemType::Zone));
  frame();
  EXPECT_FALSE(ch->enabled());
  EXPECT_FALSE(ch->controller->enabled());

  // Brought back high over the island, it is dropped onto the ground and
  // onto the navigation mesh, whole again.
  glm::vec3 elsewhere;
  ASSERT_TRUE(tm->findRandomGroundPoint(elsewhere, 5.0f));
  body->setPosition(elsewhere + glm::vec3(0.3f, 25, 0.3f));
  ch->setEnabled(true);
  ch->handleRespawn(false, false);
  EXPECT_TRUE(onNavMesh(body->position()));
  EXPECT_FLOAT_EQ(ch->health, ch->maxHealthIncludingUpgrades);
  EXPECT_TRUE(ch->controller->enabled());
  EXPECT_EQ(ch->respawnCount, 2) << "once when it started, once now";
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(ch->isAlive());
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "respawned at"));
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

}  // namespace
