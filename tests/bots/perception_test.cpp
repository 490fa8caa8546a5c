// What a bot sees: looks spaced by the camera's distance, the field of view,
// the nearest candidate that a sight ray confirms, damage and alerts.
#include "bots_fixture.h"

namespace {

using bots_test::BotsTest;

class BotPerception : public BotsTest {
 protected:
  BotPerception() {
    navFloor();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
  }
  // Seconds between the looks of a bot over a stretch of play.
  float lookInterval(CharacterAI* ai, float overSeconds) {
    std::vector<int> lookFrames;
    for (int f = 0; f < static_cast<int>(overSeconds * 60); ++f) {
      frame();
      if (ai->elapsedLook == 0) lookFrames.push_back(f);
    }
    if (lookFrames.size() < 2) return 0;
    return static_cast<float>(lookFrames.back() - lookFrames.front()) / 60.0f /
           static_cast<float>(lookFrames.size() - 1);
  }
  // A bot that stays where it is and sees all around.
  CharacterAI* watcher(const glm::vec3& at) {
    CharacterAI* ai = spawn(at, AITeam::Blues, ItemType::Fists);
    ai->setMovementDisabled(true);
    return ai;
  }
};

TEST_F(BotPerception, FarFromTheCameraABotLooksEvery4SecondsUnseenAndEvery10AfterASighting) {
  camera({110, 1.6f, 0}, {0, 1.6f, 0});
  CharacterAI* ai = watcher({0, 0, 0});
  EXPECT_FLOAT_EQ(ai->lookIntervalFactor(), 10);
  EXPECT_NEAR(lookInterval(ai, 21), 4, 0.1f) << "0.4 s x 10 while it has seen nobody";
  // Someone in view: it is seen at the next look; then it steps out of sight.
  Character* other = bot({0, 0, 15}, AITeam::Reds);
  for (int i = 0; i < 60 * 5 && !ai->enemy; ++i) frame();
  ASSERT_EQ(ai->enemy.get(), other);
  other->object()->setPosition({0, -50, 0});
  EXPECT_NEAR(lookInterval(ai, 31), 10, 0.1f) << "1 s x 10 within 2 s of the sighting";
}

TEST_F(BotPerception, NearTheCameraTheBaseIntervalsHold) {
  struct Case {
    float cameraAt;
    float factor;
  };
  // The factor tests twice the squared distance against 2500, 10000 and 22500.
  const Case cases[] = {{10, 1}, {35, 1}, {36, 4}, {70, 4}, {71, 7}, {106, 7}, {107, 10}};
  CharacterAI* ai = watcher({0, 0, 0});
  eng::Camera* cam = camera({0, 0, 0}, {0, 0, 1});
  for (const Case& c : cases) {
    cam->object()->setPosition(bodyOf(ai)->object()->position() + glm::vec3(c.cameraAt, 0, 0));
    EXPECT_FLOAT_EQ(ai->lookIntervalFactor(), c.factor) << c.cameraAt << " m";
  }
}

TEST_F(BotPerception, WithoutACameraNoLookHappens) {
  CharacterAI* ai = watcher({0, 0, 0});
  bot({0, 0, 5}, AITeam::Reds);
  seconds(3);
  EXPECT_FALSE(ai->enemy);
  EXPECT_FLOAT_EQ(ai->timeSinceSeenEnemy, 999);
}

TEST_F(BotPerception, OfTwoEnemiesTheNearerBehindAWallIsSkipped) {
  camera({0, 10, -10}, {0, 0, 0});
  CharacterAI* ai = watcher({0, 0, 0});
  ai->fieldOfView = 360;
  bot({0, 0, 8}, AITeam::Reds);
  wall({0, 1.5f, 4}, {4, 3, 0.5f});
  Character* open = bot({12, 0, 0}, AITeam::Reds);
  seconds(1.5f);
  EXPECT_EQ(ai->enemy.get(), open);
  EXPECT_LT(ai->timeSinceSeenEnemy, 0.01f);
  EXPECT_EQ(ai->lastSeenEnemyPos, open->lastEyes);
}

TEST_F(BotPerception, OnlyTheFieldOfViewIsSeenUnlessItIsWhole) {
  camera({0, 10, -10}, {0, 0, 0});
  CharacterAI* ai = watcher({0, 0, 0});
  ASSERT_FLOAT_EQ(ai->fieldOfView, 180);
  // The bot faces +z (its agent's object has not turned).
  Character* behind = bot({0, 0, -10}, AITeam::Reds);
  seconds(1.5f);
  EXPECT_FALSE(ai->enemy);
  ai->fieldOfView = 360;
  seconds(1.5f);
  EXPECT_EQ(ai->enemy.get(), behind);
}

TEST_F(BotPerception, ThePlayersShotTurnsAnIdleBotButNotOneAlreadyFighting) {
  Character* me = player({0, 0, -10});
  CharacterAI* idle = spawn({5, 0, 0}, AITeam::Reds, ItemType::Fists);
  CharacterAI* busy = spawn({-5, 0, 0}, AITeam::Reds, ItemType::Fists);
  Character* other = bot({-5, 0, 10}, AITeam::Blues);
  busy->enemy = other;
  bodyOf(idle)->applyDamage_offline(me, 5, ItemType::WP_Ak47);
  bodyOf(busy)->applyDamage_offline(me, 5, ItemType::WP_Ak47);
  EXPECT_EQ(idle->enemy.get(), me);
  EXPECT_EQ(idle->currentTask, AITask::InspectEnemyPos);
  EXPECT_EQ(busy->enemy.get(), other);
  // A bot's own hit does not turn it either.
  CharacterAI* third = spawn({10, 0, 0}, AITeam::Reds, ItemType::Fists);
  bodyOf(third)->applyDamage_offline(bodyOf(busy), 5, ItemType::WP_Ak47);
  EXPECT_FALSE(third->enemy);
}

TEST_F(BotPerception, AnEnemyThatDiesOrVanishesIsForgotten) {
  CharacterAI* ai = watcher({0, 0, 0});
  Character* other = bot({0, 0, 5}, AITeam::Reds);
  ai->enemy = other;
  AIManager::onCharacterBecameInvisible(other);
  EXPECT_FALSE(ai->enemy);
  EXPECT_GT(ai->timeSinceSeenEnemy, 10000);
  ai->enemy = other;
  other->health = 0;
  ai->checkForEnemyDeath();
  EXPECT_FALSE(ai->enemy);
  EXPECT_FLOAT_EQ(ai->timeSinceSeenEnemy, 9999);
}

TEST_F(BotPerception, CharactersPastTheSixtyFourthCandidateAreIgnored) {
  camera({0, 10, -10}, {0, 0, 0});
  CharacterAI* ai = watcher({0, 0, 0});
  ai->fieldOfView = 360;
  for (int i = 0; i < CharacterAI::kMaxCandidates; ++i) {
    const float a = static_cast<float>(i) * 0.098f;
    bot({40 * std::sin(a), 0, 40 * std::cos(a)}, AITeam::Reds);
  }
  Character* nearest = bot({0, 0, 3}, AITeam::Reds);  // the 65th candidate
  seconds(1.5f);
  ASSERT_TRUE(ai->enemy);
  EXPECT_NE(ai->enemy.get(), nearest);
  EXPECT_NEAR(ai->lastSeeDist, 40, 1);
}

}  // namespace
