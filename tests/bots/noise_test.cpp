// Noises send bots to listen: bots' own noises count one time in a hundred,
// the player's always; footsteps carry by speed, shots by the listener's
// hearing; bots busy fighting or camping do not listen.
#include "bots_fixture.h"

namespace {

using bots_test::BotsTest;

class BotNoises : public BotsTest {
 protected:
  BotNoises() {
    navFloor();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
  }
  // A listener that hears everything and has nothing to do.
  CharacterAI* listener(const glm::vec3& at) {
    CharacterAI* ai = spawn(at, AITeam::Reds, ItemType::Fists);
    ai->hearingScale = 1;
    return ai;
  }
  // The player, with no main camera (no looks: nobody sees anybody).
  Character* quietPlayer(const glm::vec3& at) {
    Character* me = player(at);
    if (eng::Object* cam = engine.find("MyCharacterManagerCam")) engine.destroyImmediate(cam);
    frame();
    return me;
  }
  static bool listening(CharacterAI* ai) { return ai->currentTask == AITask::InspectSound; }
};

TEST_F(BotNoises, ABotsStepsAndDrivingCountOnlyEveryHundredthTime) {
  CharacterAI* source = spawn({0, 0, 0}, AITeam::Blues, ItemType::Fists);
  CharacterAI* ear = listener({1, 0, 0});
  std::vector<int> heardAt;
  for (int call = 1; call <= 200; ++call) {
    // Walking and driving share one counter.
    if (call % 2) manager->OnCharacterWalking(bodyOf(source), GroundType::None, 1);
    else manager->OnCharacterDriving(bodyOf(source), GroundType::None, 1);
    if (listening(ear)) heardAt.push_back(call);
    ear->currentTask = AITask::None;
  }
  EXPECT_EQ(heardAt, (std::vector<int>{100, 200}));
  EXPECT_EQ(ear->inspectingSoundPos, bodyOf(source)->lastEyes);
}

TEST_F(BotNoises, ThePlayersStepsCarryByTheirSpeed) {
  Character* me = quietPlayer({0, 0, 0});
  struct Case {
    float speed;
    float distance;
    bool heard;
  };
  const Case cases[] = {
      {3.99f, 1.9f, true}, {3.99f, 2.1f, false}, {4, 9.9f, true},    {4, 10.1f, false},
      {7.99f, 9.9f, true}, {8, 19.9f, true},     {8, 20.1f, false},  {30, 19.9f, true},
  };
  for (const Case& c : cases) {
    CharacterAI* ear = listener({c.distance, 0, 0});
    bodyOf(ear)->lastEyes = me->lastEyes + glm::vec3(c.distance, 0, 0);
    manager->OnCharacterWalking(me, GroundType::None, c.speed);
    EXPECT_EQ(listening(ear), c.heard) << "speed " << c.speed << " at " << c.distance << " m";
    engine.destroyImmediate(ear->agent->object());
  }
}

TEST_F(BotNoises, AShotIsHeardWithinTheRadiusScaledByHearing) {
  Character* me = quietPlayer({0, 0, 0});
  struct Case {
    float hearing;
    float distance;
    bool heard;
  };
  // The squared radius (100 m) is scaled: a 0.1 listener hears within about 31.6 m.
  const Case cases[] = {{0.1f, 31.0f, true}, {0.1f, 32.0f, false}, {1, 99, true}, {0, 1, false}};
  for (const Case& c : cases) {
    CharacterAI* ear = listener({c.distance, 0, 0});
    ear->hearingScale = c.hearing;
    manager->OnCharacterShoot(me, eng::Ray{}, nullptr);
    EXPECT_EQ(listening(ear), c.heard) << "hearing " << c.hearing << " at " << c.distance << " m";
    if (c.heard) {
      EXPECT_EQ(ear->agent->destination().x, me->object()->position().x);
    }
    engine.destroyImmediate(ear->agent->object());
  }
}

TEST_F(BotNoises, BusyBotsAndTeamMatesInTeamModesDoNotListen) {
  Character* me = quietPlayer({0, 0, 0});
  CharacterAI* fighting = listener({3, 0, 0});
  fighting->enemy = me;
  CharacterAI* camping = listener({4, 0, 0});
  camping->currentTask = AITask::HoldPositionForever;
  CharacterAI* disabled = listener({5, 0, 0});
  disabled->bDisabledAI = true;
  manager->OnCharacterShoot(me, eng::Ray{}, nullptr);
  EXPECT_FALSE(listening(fighting));
  EXPECT_FALSE(listening(camping));
  EXPECT_FALSE(listening(disabled));

  RunningGame::aiGameMode = AIGameMode::DefendBeach;
  CharacterAI* mate = spawn({2, 0, 0}, AITeam::Blues, ItemType::Fists);
  mate->hearingScale = 1;
  CharacterAI* foe = listener({2, 0, 1});
  manager->OnCharacterShoot(me, eng::Ray{}, nullptr);
  EXPECT_FALSE(listening(mate)) << "the player is a Blue";
  EXPECT_TRUE(listening(foe));
}

}  // namespace
