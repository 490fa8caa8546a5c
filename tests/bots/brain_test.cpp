// The brain's frame and its aim: frozen and paused frames, drowning, the
// inert autopilot brain, the aim's turn rate and smoothing, the pitch's
// limits, the fire decision, the scripted aim tasks and the difficulty's
// missed hits on the player.
#include "bots_fixture.h"

#include "bots/difficulty_manager.h"

#include "characters/body/character_input.h"
#include "core/system_main.h"

namespace {

using bots_test::BotsTest;

class BotBrain : public BotsTest {
 protected:
  BotBrain() {
    navFloor();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
  }
  // A bare-handed bot that stays put: its aim ray is its eyes along its facing.
  CharacterAI* still(const glm::vec3& at = {0, 0, 0}) {
    CharacterAI* ai = spawn(at, AITeam::Blues, ItemType::Fists);
    ai->currentTask = AITask::PlayAnim;  // a task that does nothing
    return ai;
  }
  static float yawOf(CharacterAI* ai) { return eng::yawOf(bodyOf(ai)->object()->forward()); }
  // A point at eye level, `degrees` to the right of where the bot faces.
  static glm::vec3 pointAt(CharacterAI* ai, float degrees, float distance) {
    const Character* c = bodyOf(ai);
    const glm::vec3 d = eng::angleAxis(degrees, eng::kUp) * c->object()->forward();
    return c->lastEyes + distance * d;
  }
};

TEST_F(BotBrain, TheAimTurnsAt260DegreesASecondSlowingOnlyForSmallTurnsToTheRight) {
  CharacterAI* ai = still();
  struct Case {
    float target;  // degrees to the right
    float turn;    // the body's turn in one 1/60 s step
  };
  const Case cases[] = {
      {-30, -260.0f / 60},             // full rate to the left
      {30, 260.0f / 60},               // and to the right
      {5, 260.0f / 60 * (1 - 5.0f / 8)},  // 37.5 % of the rate
      {-5, -260.0f / 60},              // to the left always the full rate
      {1, 1},                          // a turn within the step lands on the target
  };
  for (const Case& c : cases) {
    const float before = yawOf(ai);
    const float err = ai->aimTowards(pointAt(ai, c.target, 10), ai->aimAngleChangeSpeed);
    EXPECT_NEAR(err, std::abs(c.target), 0.05f);
    EXPECT_NEAR(eng::deltaAngle(before, yawOf(ai)), c.turn, 0.02f) << c.target << " degrees";
  }
}

TEST_F(BotBrain, PitchStaysWithin160DegreesAndABotOnALinkDoesNotAim) {
  CharacterAI* ai = still();
  CharacterInput& in = input(bodyOf(ai));
  const glm::vec3 below = bodyOf(ai)->lastEyes + glm::vec3(0.01f, -50, 0);
  for (int i = 0; i < 200; ++i) {
    ai->aimTowards(below, ai->aimAngleChangeSpeed);
    ASSERT_LE(std::abs(in.pitch), 160.0f);
  }
  EXPECT_FLOAT_EQ(in.pitch, 160);
  ai->bOnGround = false;
  EXPECT_EQ(ai->aimTowards(below, ai->aimAngleChangeSpeed), 99999);
}

TEST_F(BotBrain, ABotFiresOnlyNearlyOnTargetOrUpCloseAndOnlyRightAfterASighting) {
  CharacterAI* ai = still();
  CharacterInput& in = input(bodyOf(ai));
  struct Case {
    float degrees, distance, sinceSeen;
    bool fires;
  };
  const Case cases[] = {
      {30, 1.5f, 0, true},     // within 2 m any aim fires (bare hands strike within 5 m)
      {30, 3, 0, false},       // 30 degrees off beyond 2 m does not
      {10, 3, 0, true},        // under 25 degrees it does
      {0, 3, 0.04f, true},     // seen in the latest look
      {0, 3, 0.05f, false},    // but not once 0.05 s have passed
      {10, 8, 0, false},       // bare hands do not strike beyond 5 m
  };
  for (const Case& c : cases) {
    bodyOf(ai)->object()->setLocalRotation(glm::quat(1, 0, 0, 0));
    ai->lastSeenEnemyPos = pointAt(ai, c.degrees, c.distance);
    ai->timeSinceSeenEnemy = c.sinceSeen;
    in.bAttack = false;
    ai->aimAndShootEnemy();
    EXPECT_EQ(in.bAttack, c.fires) << c.degrees << " degrees at " << c.distance << " m, seen " << c.sinceSeen;
    EXPECT_TRUE(in.bAim);
  }
}

TEST_F(BotBrain, AFrozenGameStopsTheAgentAndAPausedEngineStopsEverything) {
  eng::Object* marker = engine.createObject("RandomTarget");
  marker->setPosition({20, 0, 0});
  marker->addComponent<AI_RandomTarget>();
  CharacterAI* ai = spawn({0, 0, 0});
  seconds(1);
  ASSERT_EQ(ai->currentTask, AITask::GoToRandomTarget);
  System_Main::gameSpeed = 0;
  seconds(0.5f);
  EXPECT_EQ(ai->agent->speed(), 0);
  const glm::vec3 frozen = bodyOf(ai)->object()->position();
  seconds(1);
  EXPECT_EQ(bodyOf(ai)->object()->position(), frozen);
  System_Main::gameSpeed = 1;
  seconds(0.2f);
  EXPECT_FLOAT_EQ(ai->agent->speed(), 2) << "walking speed again";
  ai->currentTask = AITask::None;
  engine.setTimeScale(0);
  seconds(0.5f);
  EXPECT_EQ(ai->currentTask, AITask::None) << "no task ran";
  engine.setTimeScale(1);
}

TEST_F(BotBrain, ABodyUnderWaterThatDrownsLosesAPointEveryFrame) {
  addWater(5);
  CharacterAI* ai = still();
  Character* c = bodyOf(ai);
  frames(30);
  EXPECT_FLOAT_EQ(c->health, 100) << "a body that may swim does not drown";
  c->bKillUnderWater = true;
  frames(30);
  // A point of drowning from the brain and one of the body's own water rule, each frame.
  EXPECT_NEAR(c->health, 100 - 2 * 30, 0.01f);
}

TEST_F(BotBrain, AnAutopilotsBrainStaysInert) {
  Character* driver = bot({0, 0, 0});
  engine.destroyImmediate(driver->myAI.get());
  auto* ai = driver->object()->addComponent<CharacterAI>();
  ai->myVeh = ai;  // any component stands for the autopilot here
  ai->ch = driver;
  driver->myAI = ai;
  frames(5);
  EXPECT_EQ(driver->object()->name().rfind("AI_", 0), std::string::npos) << "never named";
  EXPECT_FALSE(ai->target_dummy);
  EXPECT_FALSE(ai->GetState());
}

}  // namespace

namespace {

class BotAimTasks : public BotBrain {
 protected:
  // A target object `degrees` to the right of where the bot faces, at eye level 10 m away.
  eng::Object* targetAt(CharacterAI* ai, float degrees) {
    eng::Object* t = engine.createObject("Target");
    t->setPosition(pointAt(ai, degrees, 10));
    return t;
  }
};

TEST_F(BotAimTasks, AimAndFireAtFiresOnlyAfterMoreThanASecondOnTargetAndAWorseFrameRestarts) {
  CharacterAI* ai = spawn({0, 0, 0});
  CharacterInput& in = input(bodyOf(ai));
  eng::Object* t = targetAt(ai, 0.5f);
  ai->setupBehaviourAimAndFireAt(t);
  EXPECT_EQ(ai->currentTask, AITask::AimAndFireAt);
  EXPECT_EQ(ai->target.get(), t);
  // Aimed within 5 degrees from the first frame: no shot for a second.
  int firstShot = -1;
  for (int f = 0; f < 120 && firstShot < 0; ++f) {
    frame();
    EXPECT_TRUE(in.bAim);
    if (in.bAttack) firstShot = f;
  }
  ASSERT_GT(firstShot, 55);
  EXPECT_LE(firstShot, 62);
  // One frame with the target far off resets the wait.
  t->setPosition(pointAt(ai, 90, 10));
  frame();
  EXPECT_FALSE(in.bAttack);
  EXPECT_EQ(ai->aimAt_onTargetTimer, 0);
  t->setPosition(pointAt(ai, 0.5f, 10));
  for (int f = 0; f < 30; ++f) frame();
  EXPECT_FALSE(in.bAttack) << "the wait began again";
}

TEST_F(BotAimTasks, AimAtAimsButNeverFires) {
  CharacterAI* ai = spawn({0, 0, 0});
  CharacterInput& in = input(bodyOf(ai));
  eng::Object* t = targetAt(ai, 40);
  ai->setupBehaviourAimAt(t);
  EXPECT_EQ(ai->currentTask, AITask::AimAt);
  for (int f = 0; f < 180; ++f) {
    frame();
    ASSERT_FALSE(in.bAttack);
  }
  EXPECT_TRUE(in.bAim);
  EXPECT_LT(std::abs(ai->yawDelta), 1.0f) << "the bot has turned to the target";
}

TEST(DifficultySkip, TheSkipChanceByDifficultyOverSeededDraws) {
  struct Case {
    Difficulty d;
    int chance;
  };
  const Case cases[] = {
      {Difficulty::Hard, 0}, {Difficulty::Medium, 20}, {Difficulty::Easy, 60}, {Difficulty::Error, 60}};
  for (const Case& c : cases) {
    DifficultyManager::difficulty = c.d;
    EXPECT_EQ(DifficultyManager::getChanceToSkipPlayerHit(), c.chance);
    // Every draw of 0..100 is equally likely: the skips are chance in 101.
    eng::random().seed(77);
    int skipped = 0;
    for (int i = 0; i < 10100; ++i) skipped += DifficultyManager::shouldSkipThisPlayerShot() ? 1 : 0;
    EXPECT_NEAR(skipped / 10100.0, c.chance / 101.0, 0.015) << c.chance;
  }
  DifficultyManager::difficulty = Difficulty::Error;
}

TEST_F(BotBrain, OnEasyABotsHitOnThePlayerOftenMissesButABazookaAlwaysHits) {
  Character* me = player({0, 0, 10});
  CharacterAI* ai = still();
  DifficultyManager::difficulty = Difficulty::Easy;
  int missed = 0;
  for (int i = 0; i < 200; ++i) {
    me->health = 100;
    me->applyDamage_offline(bodyOf(ai), 1, ItemType::WP_Ak47, me->object()->position());
    missed += me->health == 100 ? 1 : 0;
  }
  EXPECT_NEAR(missed / 200.0, 60 / 101.0, 0.1);
  me->health = 100;
  for (int i = 0; i < 20; ++i) me->applyDamage_offline(bodyOf(ai), 0.5f, ItemType::WP_Bazooka, me->object()->position());
  EXPECT_LT(me->health, 100);
  DifficultyManager::difficulty = Difficulty::Error;
}

}  // namespace
