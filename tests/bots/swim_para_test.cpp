// Off the mesh: a parachutist lands on the navigation mesh or, with none in
// reach, dies at its landing height; a swimmer probes nine ways, is drawn
// less to its enemy near obstacles and keeps the same pace at any frame rate.
#include "bots_fixture.h"

#include "characters/body/character_input.h"

#include "engine/nav/nav_world.h"

namespace {

using bots_test::BotsTest;

class BotSwimAndParachute : public BotsTest {
 protected:
  BotSwimAndParachute() { RunningGame::aiGameMode = AIGameMode::Deathmatch; }
  // A bot in forced swimming floating at `at`, facing +z.
  CharacterAI* swimmer(const glm::vec3& at) {
    CharacterAI* ai = spawn({0, 0, 0}, AITeam::Blues, ItemType::Fists);
    ai->enableFlyingMode();
    bodyOf(ai)->object()->setPosition(at);
    bodyOf(ai)->object()->setRotation(glm::quat(1, 0, 0, 0));
    return ai;
  }
  CharacterAI* parachutist(const glm::vec3& at) {
    CharacterAI* ai = manager->spawnAI(at, AITeam::Blues, ItemType::WP_Ak47, CharacterType::BopBop, true);
    frame();
    return ai;
  }
};

TEST_F(BotSwimAndParachute, AParachutistLandsOnTheMeshAndLetsGoOfTheChute) {
  navFloor();
  CharacterAI* ai = parachutist({5, 30, 5});
  Character* c = bodyOf(ai);
  ASSERT_TRUE(c->isParachuting());
  EXPECT_EQ(ai->currentTask, AITask::Parachute);
  for (int f = 0; f < 60 * 30 && c->isParachuting(); ++f) frame();
  ASSERT_FALSE(c->isParachuting());
  EXPECT_TRUE(c->isAlive());
  EXPECT_EQ(ai->currentTask, AITask::None);
  eng::NavHit hit;
  ASSERT_TRUE(eng::NavWorld::of(engine).samplePosition(c->object()->position(), 1, eng::kNavAllAreas, hit));
  EXPECT_LT(hit.distance, 0.5f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, " lands by parachute at "));
}

TEST_F(BotSwimAndParachute, WithNoMeshInReachAParachutistDiesAtItsLandingHeight) {
  CharacterAI* ai = parachutist({0, 20, 0});
  Character* c = bodyOf(ai);
  ASSERT_TRUE(c->isParachuting());
  for (int f = 0; f < 60 * 30 && c->isAlive(); ++f) {
    frame();
    if (c->isAlive()) {
      ASSERT_GE(c->object()->position().y, -1.0f) << "it dies on passing its target's height";
    }
  }
  EXPECT_FALSE(c->isAlive());
  EXPECT_FALSE(c->isParachuting());
  EXPECT_EQ(ai->paraTarget, glm::vec3(0.0f)) << "no landing point was found: the first target stays";
}

TEST_F(BotSwimAndParachute, AFreeSwimmerWithoutAnEnemyGoesStraightAheadAtTheSamePaceAtAnyFrameRate) {
  for (const int fps : {60, 30}) {
    CharacterAI* ai = swimmer({0, 20, 0});
    Character* c = bodyOf(ai);
    const glm::vec3 start = c->object()->position();
    for (int f = 0; f < fps * 2; ++f) frame(1.0f / static_cast<float>(fps));
    for (float d : ai->swimDists) EXPECT_EQ(d, 999999) << "every probe is free";
    const glm::vec3 moved = c->object()->position() - start;
    EXPECT_NEAR(moved.z, 2 * 60 * engine.time().fixedDeltaTime, 0.05f) << fps << " frames a second";
    EXPECT_NEAR(moved.x, 0, 0.02f);
    EXPECT_NEAR(moved.y, 0, 0.05f);
    engine.destroy(ai->agent->object());
    frame();
  }
}

TEST_F(BotSwimAndParachute, AWallCloseAheadWeakensThePullTowardsTheEnemy) {
  CharacterAI* ai = swimmer({0, 20, 0});
  Character* foe = bodyOf(spawn({0, 0, 40}, AITeam::Reds, ItemType::Fists));
  foe->object()->setPosition({0, 20, 40});
  ai->enemy = foe;
  frame();
  EXPECT_FLOAT_EQ(ai->lastSwimPull, 2.5f) << "nothing near: the full pull";
  // A post straight ahead, its near face 2 m off: only the forward probe meets it.
  wall({0, 20, 2.2f}, {0.4f, 0.4f, 0.4f});
  ai->enemy = foe;
  bodyOf(ai)->object()->setRotation(glm::quat(1, 0, 0, 0));
  frame();
  EXPECT_NEAR(ai->swimDists[0], 2, 0.05f);
  for (size_t i = 1; i < ai->swimDists.size(); ++i) EXPECT_EQ(ai->swimDists[i], 999999) << i;
  EXPECT_NEAR(ai->lastSwimPull, 1.75f, 0.01f);
}

}  // namespace
