// Bots on the generated island "RandomIsland-1234", played from the menu as
// the game does: two teams of four spawn near the island's main point, find,
// chase and shoot each other; within a minute a bot falls to a bot's shot,
// none strays off the navigation mesh, and nothing logs an error.
#include "world/island_game_fixture.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "world/terrain_manager.h"
#include "world/water.h"

#include "engine/nav/nav_agent.h"
#include "engine/math.h"
#include "engine/nav/nav_world.h"
#include "engine/random.h"

namespace {

// Boots the menu, starts an offline match on the generated island and runs it frame by frame while
// bots spawned by the tests play, checking their positions, shared statistics and the log. The
// constructor declares services and scenes before anything boots, and the destructor puts static
// state back for the next test. Both tests keep one order: seed, menu, map, wait until ready, set
// the mode, then spawn. The helpers need a running map, since one reads the terrain's main point
// and the other queries the navigation world.
class BotsOnIsland : public world_test::IslandGame {
 protected:
  BotsOnIsland() {
    declareCharacterServices();
    declareBotServices();
    registerCharacterScenes(engine);
    builtin_characters::registerScenes(engine);
    registerBotServiceScenes(engine);
  }
  ~BotsOnIsland() override {
    resetAllCharacterHooks();
    AI_CampSpot::allCampSpots.clear();
    AI_RandomTarget::all.clear();
    AIManager::stats = {0, 0, 0};
    RunningGame::reset();
    System_Main::gameSpeed = 1;
  }
  // Two teams of perTeam bots within 40 m of the island's main point; the number made.
  int spawnTeams(int perTeam) {
    const TerrainManager* tm = TerrainManager::instance.get();
    // Without a bot manager or a main point the result is 0, so the caller's check for 8 fails
    // cleanly instead of following a null pointer.
    if (!System_AI::aiMgr || !tm || !tm->mainPoint) return 0;
    eng::Random& rnd = eng::random();
    int made = 0;
    for (int i = 0; i < 2 * perTeam; ++i) {
      const float angle = rnd.range(0.0f, 2 * eng::kPi);
      // The square root spreads the bots evenly over the disc: a draw of 0.25 gives 20 m, so a
      // quarter of them land in the inner half radius, which holds a quarter of the area.
      const float r = 40.0f * std::sqrt(rnd.value());
      const glm::vec3 p = tm->mainPoint->p + glm::vec3(r * std::sin(angle), 0, r * std::cos(angle));
      if (System_AI::aiMgr->spawnAI(p, i % 2 == 0 ? AITeam::Blues : AITeam::Reds, ItemType::None, CharacterType::RANDOM,
                                    false))
        ++made;
    }
    return made;
  }
  bool onNavMesh(const glm::vec3& p) {
    eng::NavHit hit;
    // The search reaches 1 m but a hit counts only below 0.5 m, so a mesh point 0.7 m away is
    // still refused.
    return eng::NavWorld::of(engine).samplePosition(p, 1.0f, eng::kNavAllAreas, hit) && hit.distance < 0.5f;
  }
};

TEST_F(BotsOnIsland, TwoTeamsFindChaseAndShootEachOtherWithinAMinute) {
  // spawnTeams draws its positions from this same generator, so the seed must come before anything
  // that draws from it.
  eng::random().seed(1234);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  RunningGame::aiGameMode = AIGameMode::TeamDeathMatch;
  ASSERT_TRUE(System_AI::aiMgr);
  frame();
  frame();
  EXPECT_GT(AI_RandomTarget::all.size(), 0u) << "the island's random targets are roaming targets";
  ASSERT_EQ(spawnTeams(4), 8);
  std::vector<Character*> bots;
  for (Character* c : Character::chars)
    if (brainOfBody(c)) bots.push_back(c);
  ASSERT_EQ(bots.size(), 8u);
  int firstKillFrame = -1;
  // At most 3600 frames, a minute at 60 a second; the first kill ends the loop early.
  for (int f = 0; f < 60 * 60 && firstKillFrame < 0; ++f) {
    frame();
    if (AIManager::stats.killedByBots > 0) firstKillFrame = f;
    if (f % 30 == 0)
      for (Character* c : bots)
        if (c->isAlive()) {
          const glm::vec3 p = c->object()->position();
          ASSERT_TRUE(onNavMesh(p)) << c->logName() << " at (" << p.x << ", " << p.y << ", " << p.z << ") frame " << f;
        }
  }
  EXPECT_GE(firstKillFrame, 0) << "no bot fell to a bot's shot within 60 s";
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, " chases "));
  // In a team match nobody shoots a team mate dead.
  for (const auto& e : log.entries())
    if (e.message.find(" died: ") != std::string::npos) {
      const bool blueDied = e.message.find("AI_Blues_") == 0 || e.message.find("Character AI_Blues_") == 0;
      // The text " died: " is 7 characters long, so this keeps what follows it, beginning with the
      // killer's name.
      const std::string killer = e.message.substr(e.message.find(" died: ") + 7);
      // The space added to the nickname keeps a name ending in 1 from matching one ending in 12.
      // Deaths whose killer is none of these bots are passed over.
      for (Character* c : bots)
        if (killer.starts_with(c->getNickName() + " ")) {
          // A Blue killer needs a victim who is not Blue, and a Red killer needs a Blue one; equal
          // values mean a team mate was shot.
          EXPECT_NE(c->team == AITeam::Blues, blueDied) << e.message;
        }
    }
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

TEST_F(BotsOnIsland, BotsDroppedByParachuteLandOnTheIslandAboveTheWater) {
  eng::random().seed(1234);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_GT(playUntilReady(), 0);
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  ASSERT_TRUE(System_AI::aiMgr);
  const TerrainManager* tm = TerrainManager::instance.get();
  ASSERT_TRUE(tm && tm->mainPoint);
  const glm::vec3 centre = tm->mainPoint->p;
  std::vector<Character*> bots;
  for (int i = 0; i < 4; ++i) {
    // The four start 60 m above the main point, at 0, 10, 20 and 30 m along x.
    const glm::vec3 at = centre + glm::vec3(10.0f * static_cast<float>(i), 60, 0);
    CharacterAI* ai = System_AI::aiMgr->spawnAI(at, i % 2 ? AITeam::Reds : AITeam::Blues, ItemType::WP_Ak47,
                                                 CharacterType::RANDOM, true);
    ASSERT_TRUE(ai);
    bots.push_back(ai->body());
  }
  const auto anyInTheAir = [&] {
    for (Character* c : bots)
      if (c->isParachuting()) return true;
    return false;
  };
  // Ends once nobody hangs from a parachute; a bot still in the air after 3600 frames is named by
  // the first check below.
  for (int f = 0; f < 60 * 60 && anyInTheAir(); ++f) frame();
  const float water = System_Water::getWaterLevel();
  for (Character* c : bots) {
    EXPECT_FALSE(c->isParachuting()) << c->logName();
    EXPECT_TRUE(c->isAlive()) << c->logName();
    const glm::vec3 p = c->object()->position();
    EXPECT_TRUE(onNavMesh(p)) << c->logName() << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
    EXPECT_GT(p.y, water) << c->logName();
  }
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

}  // namespace
