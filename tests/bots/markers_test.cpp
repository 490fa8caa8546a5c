// The spawn markers of a map: round-start markers spawn on the referee's
// call, view-distance markers once as a moving camera comes near, a held bot
// never walks but still fires, and left-over editing markers remove themselves.
#include "bots_fixture.h"

#include "characters/body/character_input.h"

#include "engine/scene_data/renderer.h"

namespace {

using bots_test::BotsTest;

// Places spawn markers on a navigation floor and reads the spawn count, the marker list and the
// new bot's task to see when a marker fires and what it makes. The fixture provides the floor, the
// mode, a camera at z = -40 and the manager that watches view-distance markers, so those tests
// only move the camera and run frames. Round-start and trigger markers are instead fired directly
// through executeSpawn, and the bot is then taken from the end of the character list.
class BotMarkers : public BotsTest {
 protected:
  BotMarkers() {
    navFloor();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    cam = camera({0, 1.6f, -40}, {0, 1.6f, 0});
    engine.createObject("SpawnOnDrawDistance")->addComponent<AI_Manager_SpawnHereOnDrawDistance>();
  }
  AI_SpawnHereOnDrawDistance* viewMarker(const glm::vec3& at) {
    eng::Object* o = engine.createObject("ViewMarker");
    o->setPosition(at);
    auto* m = o->addComponent<AI_SpawnHereOnDrawDistance>();
    m->wantedWeapon = ItemType::Fists;
    return m;
  }
  void moveCamera(const glm::vec3& p) { cam->object()->setPosition(p); }
  eng::Camera* cam = nullptr;
};

TEST_F(BotMarkers, AViewDistanceMarkerSpawnsOnceWhenAMovingCameraComesNear) {
  // From z = -40 the markers at 30 and 45 are 70 m and 85 m away, so a view of 80 m takes in just
  // the first.
  cam->farClipPlane = 80;
  viewMarker({0, 0, 30});
  viewMarker({0, 0, 45});
  frame();
  // While the far clip is not yet applied, the camera's own one is the view distance.
  EXPECT_EQ(AIManager::stats.spawned, 1) << "70 m away spawns, 85 m does not";
  EXPECT_EQ(AI_SpawnHereOnDrawDistance::allSpawns.size(), 1u);
  // The applied far clip now replaces the camera's own 80 m. From z = -10 the remaining marker is
  // 55 m away, inside 60.
  AutoCameraUpdater::zFarReadOnly = 60;
  moveCamera({0, 1.6f, -10});
  frame();
  frame();
  EXPECT_EQ(AIManager::stats.spawned, 2);
  EXPECT_TRUE(AI_SpawnHereOnDrawDistance::allSpawns.empty());
  // This passes 10 m from the first marker's place and 25 m from the second's, so a marker left in
  // the list would spawn again.
  moveCamera({0, 1.6f, 20});
  frame();
  EXPECT_EQ(AIManager::stats.spawned, 2) << "a spawned marker is gone";
}

TEST_F(BotMarkers, AStillCameraTestsNoMarkerEvenWhenTheViewGrows) {
  auto* mgr = engine.findObjectsOfType<AI_Manager_SpawnHereOnDrawDistance>(false).front();
  AutoCameraUpdater::zFarReadOnly = 10;
  viewMarker({0, 0, 0});
  frame();
  const int checks = mgr->checks;
  EXPECT_EQ(AIManager::stats.spawned, 0);
  // The marker 40 m away is now well within view, so only the lack of camera movement can hold the
  // spawn back.
  AutoCameraUpdater::zFarReadOnly = 1000;
  moveCamera({0.5f, 2.1f, -39.5f});  // 0.5 m on every axis: still
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(mgr->checks, checks);
  EXPECT_EQ(AIManager::stats.spawned, 0);
  // Only 0.1 m from the last position but 0.6 m from where markers were last tested: small steps
  // add up, because the comparison is with the tested place and not with the previous frame.
  moveCamera({0.6f, 2.1f, -39.5f});
  frame();
  EXPECT_EQ(AIManager::stats.spawned, 1);
}

TEST_F(BotMarkers, OnlineViewMarkersRemoveThemselvesAndOthersSpawnNothing) {
  RunningGame::netState = 1;
  viewMarker({0, 0, 0});
  eng::Object* o = engine.createObject("RoundStart");
  auto* rs = o->addComponent<AI_SpawnAIHereOnceAtRoundStart>();
  frame();
  EXPECT_TRUE(AI_SpawnHereOnDrawDistance::allSpawns.empty());
  rs->executeSpawn();
  EXPECT_EQ(AIManager::stats.spawned, 0);
  RunningGame::netState = 0;
}

TEST_F(BotMarkers, ARoundStartMarkerSpawnsItsBotHeldOrFreeFacingItsWay) {
  for (const bool held : {true, false}) {
    eng::Object* o = engine.createObject("RoundStart");
    o->setPosition({held ? 5.0f : -5.0f, 0, 5});
    // A quarter turn differs from the default heading, so the last check shows that the bot took
    // the marker's own.
    o->setEulerAngles({0, 90, 0});
    auto* m = o->addComponent<AI_SpawnAIHereOnceAtRoundStart>();
    m->wantedTeam = AITeam::Blues;
    m->wantedWeapon = ItemType::WP_Ak47;
    m->bDisableMovement = held;
    m->executeSpawn();
    // No frame runs between the spawn and these checks. A free bot would otherwise have had the
    // chance to choose a task and no longer show None.
    CharacterAI* ai = brainOfBody(Character::chars.back());
    ASSERT_TRUE(ai);
    EXPECT_EQ(bodyOf(ai)->team, AITeam::Blues);
    EXPECT_EQ(ai->currentTask, held ? AITask::HoldPositionForever : AITask::None);
    EXPECT_NEAR(ai->agent->object()->eulerAngles().y, 90, 0.5f);
  }
}

TEST_F(BotMarkers, AStayHereBotNeverWalksButFiresAtAnEnemyItSees) {
  ASSERT_TRUE(builtInTable());
  eng::Object* o = engine.createObject("Trigger marker");
  o->setPosition({0, 0, 0});
  auto* m = o->addComponent<AI_SpawnHereOnTrigger>();
  m->wantedTeam = AITeam::Reds;
  m->wantedWeapon = ItemType::WP_Ak47;
  m->commandOnSpawn = AICommandOnSpawn::StayHere;
  m->executeSpawn();
  CharacterAI* ai = brainOfBody(Character::chars.back());
  ASSERT_TRUE(ai);
  EXPECT_EQ(ai->currentTask, AITask::PassivePassenger);
  Character* c = bodyOf(ai);
  // Taken before the first frame, so the 0.3 m allowed at the end covers settling as well as any
  // step.
  const glm::vec3 start = c->object()->position();
  spawn({0, 0, 12}, AITeam::Blues, ItemType::Fists)->currentTask = AITask::PlayAnim;
  bool fired = false;
  for (int f = 0; f < 60 * 6; ++f) {
    frame();
    // Latched, because the attack input need not be held in the last frame.
    fired = fired || input(c).bAttack;
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(glm::distance(c->object()->position(), start), 0.3f);
}

TEST_F(BotMarkers, EditingHelpersLeaveAndDataMarkersStay) {
  // Handles, since these objects may be destroyed during the frames: a handle then gives null
  // where a raw pointer would dangle.
  eng::Handle<eng::Object> swimmer(engine.createObject("DebugSwimmer"));
  swimmer->addComponent<DebugSpawnFlyingSwimmer>();
  eng::Handle<eng::Object> arena(engine.createObject("ArenaSpawn"));
  arena->addComponent<eng::MeshRenderer>();
  arena->addComponent<AI_ArenaEnemySpawn>();
  eng::Object* link = engine.createObject("Link");
  link->addComponent<RPGSystem::PlayerNavLink>();
  frame();
  frame();
  EXPECT_FALSE(swimmer.get());
  EXPECT_EQ(AIManager::stats.spawned, 0);
  ASSERT_TRUE(arena.get());
  EXPECT_FALSE(arena->getComponent<eng::MeshRenderer>());
  EXPECT_TRUE(link->getComponent<RPGSystem::PlayerNavLink>());
}

}  // namespace
