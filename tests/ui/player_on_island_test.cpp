// The local player on the generated island "RandomIsland-1234", played from
// the menu as the game does: once the world is prepared the built-in figure
// stands on it as the local player, the island's camera follows it, and a
// played input file holding W walks it forward over the terrain.
#include "world/island_game_fixture.h"

#include "ui/input/input_controller_hooks.h"
#include "ui/input/input_file.h"
#include "ui/input/ui_input.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/local_player.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"

#include "core/dev_tool_components.h"
#include "core/dev_tools.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "script/scene_hooks.h"

namespace {

class PlayerOnIsland : public world_test::IslandGame {
 protected:
  PlayerOnIsland() {
    installUiInput();
    installLocalPlayer();
  }
  ~PlayerOnIsland() override {
    resetAllCharacterHooks();
    resetAllPlayerHooks();
    inputControllerHooks() = {};
    SVM::scriptSceneHooks() = {};
    TestWarpPlayerHere::warpLocalPlayer = nullptr;
    IPlayerCharacter::Singleton.reset();
    RunningGame::reset();
    System_Main::gameSpeed = 1;
  }
  float groundUnder(const glm::vec3& p) {
    eng::RaycastHit hit;
    EXPECT_TRUE(eng::physics(engine).raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, &hit, 200, 1u << 0));
    return hit.point.y;
  }
};

TEST_F(PlayerOnIsland, ThePlayerAppearsOnTheIslandAndAnInputFileHoldingWWalksItForward) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Local player spawned at ("));
  eng::Object* player = pc->object();
  EXPECT_EQ(player->name(), "LocalPlayer");
  EXPECT_EQ(SVM::scriptSceneHooks().localPlayerObject(), player);
  for (int i = 0; i < 30; ++i) frame();
  const glm::vec3 start = player->position();
  EXPECT_NEAR(start.y, groundUnder(start), 0.15f);
  // The island's own camera is the player's now: over its shoulder.
  eng::Camera* camera = eng::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->object()->name(), "Main Camera");
  EXPECT_EQ(pc->cameraUsedByPlayer.get(), camera);
  EXPECT_LT(glm::distance(camera->object()->position(), start), 4);
  const glm::vec3 view = camera->object()->forward();

  std::string error;
  auto moves = InputFile::parse("# W held for five seconds\n0 key W down\n300 key W up\n", "walk.txt", error);
  ASSERT_TRUE(moves) << error;
  for (long f = 0; f < 360; ++f) {
    moves->inject(engine, f);
    frame();
  }
  glm::vec3 walked = player->position() - start;
  walked.y = 0;
  EXPECT_GT(glm::length(walked), 5) << "5 s at the run speed of 4 m/s, unless the ground rises steeply";
  glm::vec3 ahead(view.x, 0, view.z);
  EXPECT_GT(glm::dot(glm::normalize(walked), glm::normalize(ahead)), 0.9f) << "the way the camera looks";
  EXPECT_NEAR(player->position().y, groundUnder(player->position()), 0.15f);
  EXPECT_FLOAT_EQ(System_Main::gameSpeed, 1);

  // A debug warp marker (with the developer switch on) brings the player to it.
  DevTools::setEnabled(true);
  const glm::vec3 marker = start + glm::vec3(0, 3, 0);
  engine.createObject("Warp")->addComponent<TestWarpPlayerHere>()->object()->setPosition(marker);
  frame();
  DevTools::setEnabled(false);
  EXPECT_LT(glm::distance(player->position(), marker), 0.5f);
  EXPECT_EQ(describeLocalPlayer().rfind("Local player: position (", 0), 0u);
  EXPECT_NE(describeLocalPlayer().find(", active slot none"), std::string::npos);
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

}  // namespace
