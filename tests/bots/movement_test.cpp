// How bots move and where they go: movement input from the agent, re-seating
// after a mesh change, doors on the way, chase and flee, roaming targets,
// camp spots, orders, waypoint walks and patrols, and the script's hearing
// of a walk's end.
#include "bots_fixture.h"

#include "characters/body/character_input.h"
#include "script/builtins.h"
#include "script/callback_list.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script/script_value.h"
#include "script/svm_object.h"
#include "world/doors.h"

#include "engine/render/primitives.h"

namespace {

using bots_test::BotsTest;

// Gives bots a place to go, through markers, orders, waypoints, mode hooks or a script, runs
// frames and checks the chosen task, the agent's settings and where the body ends up. The fixture
// lays the navigation floor and sets deathmatch; tests that need another mode set it before
// spawning. A bot with the task None chooses anew when a frame runs, so tests reset the task and
// step one frame to watch a choice. Mode hooks are shared static state and steer every later
// choice until they are cleared.
class BotMovement : public BotsTest {
 protected:
  BotMovement() {
    navFloor();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
  }
  // A waypoint needs its successor at creation, so chains are built from the end backwards; a null
  // successor marks the last point.
  Waypoint* waypoint(const glm::vec3& at, Waypoint* next = nullptr) {
    eng::Object* o = engine.createObject("WP");
    o->setPosition(at);
    auto* wp = o->addComponent<Waypoint>();
    wp->nextPoint = next;
    return wp;
  }
  // Distance on the ground plane only, so a difference in height between a body and its marker
  // does not count.
  static float flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
};

TEST_F(BotMovement, ANavigationChangeReseatsEveryBotThreeTimesWithinASecondButPassengers) {
  CharacterAI* walker = spawn({0, 0, 0});
  CharacterAI* passenger = spawn({3, 0, 0});
  CharacterAI* dead = spawn({6, 0, 0});
  passenger->setupBehaviourPassivePassenger(bodyOf(passenger)->object()->position());
  for (CharacterAI* ai : {walker, passenger, dead}) bodyOf(ai)->onNavmeshModified();
  // Killed after the refreshes were requested, so this case shows that timers already running do
  // nothing for a bot without an agent.
  bodyOf(dead)->applyDamage_offline(nullptr, 5000, ItemType::Zone);  // its agent goes before the timers fire
  // The two waits bracket the timers: one refresh is done by 0.45 s and all three by 1.05 s.
  seconds(0.45f);
  EXPECT_EQ(walker->pathRefreshes, 1);
  seconds(0.6f);
  EXPECT_EQ(walker->pathRefreshes, 3);
  EXPECT_EQ(passenger->pathRefreshes, 0);
  EXPECT_EQ(dead->pathRefreshes, 0);
  EXPECT_TRUE(walker->agent->isOnNavMesh());
}

TEST_F(BotMovement, AClosedDoorWithin2MetresOpens) {
  struct Case {
    float distance;
    bool opens;
  };
  const Case cases[] = {{1.9f, true}, {2.1f, false}};
  for (const Case& c : cases) {
    CharacterAI* ai = spawn({0, 0, 0});
    const glm::vec3 at = bodyOf(ai)->object()->position();
    eng::Object* o = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Door");
    // Measured from where the body really stands, not from the requested spawn point, so the 1.9
    // and 2.1 m fall on either side of the limit.
    o->setPosition(at + glm::vec3(c.distance, 0, 0));
    Door* door = o->addComponent<Door>();
    seconds(0.25f);
    EXPECT_EQ(!door->isClosed(), c.opens) << c.distance << " m";
    // Destroyed at once rather than at the end of a frame, so the next case meets neither this
    // door nor this bot.
    engine.destroyImmediate(o);
    engine.destroyImmediate(ai->agent->object());
  }
}

TEST_F(BotMovement, ASlowAgentLeavesTheBodyStandingAndAWalkingOneMovesItsLegs) {
  CharacterAI* ai = spawn({0, 0, 0});
  CharacterInput& in = input(bodyOf(ai));
  // The velocity is set by hand and the movement step called directly, with no frame between in
  // which the agent could work out its own velocity.
  ai->agent->setVelocity({0.3f, 0, 0});
  ai->simulateCharacterMovement();
  EXPECT_EQ(in.forwardMove, 0);
  EXPECT_EQ(in.sideMove, 0);
  // The input is a direction and not a speed: 2 m/s straight ahead gives 1, while the 0.3 m/s
  // above gave 0.
  ai->agent->setVelocity({0, 0, 2});
  ai->simulateCharacterMovement();
  EXPECT_NEAR(in.forwardMove, 1, 1e-4f);
  EXPECT_NEAR(in.sideMove, 0, 1e-4f);
}

TEST_F(BotMovement, ChaseStopsShortWhenArmedAndFleeingFromTheVerySpotGoesBackwards) {
  CharacterAI* ai = spawn({0, 0, 0}, AITeam::Blues, ItemType::Fists);
  ai->lastSeenEnemyPos = {10, 0, 0};
  ai->moveTowardsEnemy();
  EXPECT_FLOAT_EQ(ai->agent->stoppingDistance(), 0) << "bare hands walk into the enemy";
  const glm::vec3 pos = bodyOf(ai)->object()->position();
  // With the enemy on the bot's own position there is no direction leading away from it, so the
  // bot has to fall back on its heading.
  ai->lastSeenEnemyPos = pos;
  ai->moveAwayFromEnemy();
  // Five metres behind the body: standing at the origin and facing +z, that is (0, 0, -5).
  const glm::vec3 back = pos - 5.0f * bodyOf(ai)->object()->forward();
  EXPECT_LT(flat(ai->agent->destination(), back), 0.3f);
  EXPECT_FLOAT_EQ(ai->agent->stoppingDistance(), 2);
}

TEST_F(BotMovement, IdleBotsRoamToRandomTargets) {
  eng::Object* marker = engine.createObject("RandomTarget");
  marker->setPosition({20, 0, 0});
  marker->addComponent<AI_RandomTarget>();
  CharacterAI* ai = spawn({0, 0, 0});
  frame();
  EXPECT_EQ(ai->currentTask, AITask::GoToRandomTarget);
  // The 20 m take about 10 s at the walking speed of 2 m/s, which leaves some seconds to spare.
  seconds(14);
  EXPECT_LT(flat(bodyOf(ai)->object()->position(), marker->position()), 1.0f);
  EXPECT_EQ(ai->target_random.get(), marker->getComponent<AI_RandomTarget>()) << "it chooses the one target again";
}

TEST_F(BotMovement, ACampSpotStaysClaimedUntilItsOwnerDiesAndOtherTeamsSpotsAreNotTaken) {
  eng::Object* o = engine.createObject("Spot");
  o->setPosition({5, 0, 5});
  auto* spot = o->addComponent<AI_CampSpot>();
  eng::Object* o2 = engine.createObject("RedSpot");
  o2->setPosition({-5, 0, 5});
  auto* redSpot = o2->addComponent<AI_CampSpot>();
  // Restricted before the first frame, so no Blue bot gets to choose while the spot is still open
  // to all.
  redSpot->bTeamSpecific = true;
  redSpot->team = AITeam::Reds;
  CharacterAI* first = spawn({0, 0, 0}, AITeam::Blues);
  frame();
  EXPECT_EQ(first->currentTask, AITask::GoToCampSpot);
  EXPECT_EQ(spot->owner.get(), first);
  CharacterAI* second = spawn({2, 0, 0}, AITeam::Blues);
  frame();
  EXPECT_NE(second->currentTask, AITask::GoToCampSpot) << "the only Blue spot is taken";
  EXPECT_FALSE(redSpot->owner);
  // The claim is checked with no frame in between: death itself must release the spot, not a later
  // update.
  bodyOf(first)->applyDamage_offline(nullptr, 5000, ItemType::Zone);
  EXPECT_FALSE(spot->owner);
  // Sends the second bot back to choosing; it has to find the released spot by itself.
  second->currentTask = AITask::None;
  frame();
  EXPECT_EQ(spot->owner.get(), second);
  // From (2, 0, 0) to the spot is about 5.8 m, some 3 s of walking, so the bot has arrived and
  // switched to holding.
  seconds(6);
  EXPECT_EQ(second->currentTask, AITask::HoldPositionForever) << "it holds the spot once there";
}

TEST_F(BotMovement, TheOrderMenuIsOfferedOnlyForLivingTeamMatesThatTakeOrders) {
  Character* me = player({0, 0, -5}, AITeam::Blues);
  CharacterAI* mate = spawn({0, 0, 0}, AITeam::Blues);
  CharacterAI* foe = spawn({4, 0, 0}, AITeam::Reds);
  CharacterAI* zombie = spawn({8, 0, 0}, AITeam::Blues);
  // Only the body's team changes after the spawn, so the refusal must come from the team the body
  // has now.
  bodyOf(zombie)->team = AITeam::Zombies;
  EXPECT_TRUE(mate->GetState());
  EXPECT_FALSE(foe->GetState());
  EXPECT_FALSE(zombie->GetState());
  mate->OnActionChoosed(0, "follow", "Follow me");
  EXPECT_EQ(mate->myLeader.get(), me);
  EXPECT_EQ(mate->currentTask, AITask::FollowTheLeader);
  EXPECT_FALSE(mate->oldLeader) << "an order does not make a lasting leader";
  mate->OnActionChoosed(1, "stay", "Stay here");
  EXPECT_FALSE(mate->myLeader);
  EXPECT_EQ(mate->currentTask, AITask::HoldPositionForever);
  mate->setCanTakeOrdersFromPlayer(false);
  EXPECT_FALSE(mate->GetState());
  mate->setCanTakeOrdersFromPlayer(true);
  // Each hook is cleared before the next one is set, so every refusal has a single cause.
  BotModeHooks::canOrderTeamMates = [] { return false; };
  EXPECT_FALSE(mate->GetState()) << "the mode forbids orders";
  BotModeHooks::canOrderTeamMates = nullptr;
  BotModeHooks::isEveryoneUnitedAgainstPlayer = [] { return true; };
  EXPECT_FALSE(mate->GetState()) << "everyone is against the player";
  BotModeHooks::isEveryoneUnitedAgainstPlayer = nullptr;
  // With orders allowed again and both hooks cleared, death is the only reason left to withhold
  // the menu.
  bodyOf(mate)->applyDamage_offline(nullptr, 5000, ItemType::Zone);
  EXPECT_FALSE(mate->GetState());
}

TEST_F(BotMovement, AFollowerWalksAfterItsLeaderAndSprintsWhenFarBehind) {
  RunningGame::aiGameMode = AIGameMode::TeamDeathMatch;  // (in a deathmatch an ordered bot may fight the player)
  Character* me = player({20, 0, 0}, AITeam::Blues);
  CharacterAI* ai = spawn({-20, 0, 0}, AITeam::Blues, ItemType::Fists);
  ai->OnActionChoosed(0, "follow", "Follow me");
  seconds(1);
  EXPECT_EQ(ai->currentTask, AITask::FollowTheLeader);
  EXPECT_GT(ai->remSprintTimeSeconds, 0) << "40 m behind";
  EXPECT_FLOAT_EQ(ai->agent->speed(), 6) << "2 m/s walking, 4 more sprinting";
  // Walking all the way would cover only 26 m of the 40 in these 13 s, so coming within 3 m also
  // shows that the sprint was used.
  seconds(12);
  EXPECT_LT(flat(bodyOf(ai)->object()->position(), me->object()->position()), 3.0f);
}

TEST_F(BotMovement, APatrolLoopsAndAWalkReportsItsEndOnce) {
  // The chain runs a, b, c and stops there. A patrol goes from c back to a, whereas a walk ends at
  // c.
  Waypoint* c = waypoint({10, 0, 10});
  Waypoint* b = waypoint({10, 0, 0}, c);
  Waypoint* a = waypoint({0, 0, 10}, b);
  CharacterAI* patrol = spawn({0, 0, 0});
  patrol->setupBehaviourPatrol(a->object());
  CharacterAI* walk = spawn({-2, 0, 0});
  int ends = 0;
  eng::Object* lastPoint = nullptr;
  // What gets registered under the script name is cleared again and a counter takes its place in
  // the same list, so the end is counted without running a script.
  walk->setOnPathDone("Walks::done");
  (*walk->svm_onPathReached)->clearAll();
  (*walk->svm_onPathReached)->addNext([&](SVM::ObjectId, const SVM::ValueRef& v, const SVM::ValueRef&,
                                          const SVM::ValueRef&, const SVM::ValueRef&) {
    ++ends;
    lastPoint = v ? SVM::objectOf(v->getGameObject()) : nullptr;
  });
  walk->startWalkPath(a->object());
  EXPECT_EQ(walk->currentTask, AITask::FollowWaypoints);
  std::vector<Waypoint*> visited;
  // The fifth target is set on reaching a for the second time, after about 44 m or 22 s. The walk
  // ends after about 34 m or 17 s, so the rest of the 40 s would reveal a second report.
  for (int f = 0; f < 60 * 40; ++f) {
    frame();
    // Records a target only when it changes. The test for an empty list comes first, because
    // back() on an empty vector is undefined.
    if (Waypoint* now = patrol->target_waypoint.get(); visited.empty() || visited.back() != now) visited.push_back(now);
  }
  ASSERT_GE(visited.size(), 5u);
  const std::vector<Waypoint*> order{a, b, c, a, b};
  EXPECT_EQ(std::vector<Waypoint*>(visited.begin(), visited.begin() + 5), order);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(lastPoint, c->object());
  EXPECT_FALSE(walk->target_waypoint);
  // The task stays as it was after the last point; only the empty target tells that the walk is
  // over.
  EXPECT_EQ(walk->currentTask, AITask::FollowWaypoints);
}

TEST_F(BotMovement, ScriptedEntryPointsRefuseWhatTheyCannotUse) {
  CharacterAI* ai = spawn({0, 0, 0});
  // An object that exists but has no waypoint is the case that logs an error; the null arguments
  // further down are simply ignored.
  eng::Object* plain = engine.createObject("NoWaypoint");
  ai->setupBehaviourPatrol(plain);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Patrol requires waypoint"));
  EXPECT_NE(ai->currentTask, AITask::Patrol);
  ai->setupBehaviourPatrol(nullptr);
  ai->setupBehaviourSimpleGoTo(nullptr);
  ai->setupBehaviourPickUpItem(nullptr);
  ai->startWalkPath(nullptr);
  EXPECT_EQ(ai->currentTask, AITask::None) << "missing objects change nothing";
  struct Case {
    const char* name;
    int played;  // 0: nothing
  };
  // Only the prefix followed by a whole number that fits is played. The others lack the prefix,
  // lack the number, exceed a 32-bit int or have a letter after the digits.
  const Case cases[] = {{"CustomAnim7", 7}, {"Dance", 0}, {"CustomAnim", 0}, {"CustomAnim99999999999", 0}, {"CustomAnim3x", 0}};
  for (const Case& c : cases) {
    // Index and task are both reset, otherwise the 7 from the first case would show up in the
    // refused ones.
    bodyOf(ai)->customAnimIndex = 0;
    ai->currentTask = AITask::None;
    ai->playLoopAnim(c.name);
    EXPECT_EQ(bodyOf(ai)->customAnimIndex, c.played) << c.name;
    EXPECT_EQ(ai->currentTask == AITask::PlayAnim, c.played != 0) << c.name;
  }
}

TEST_F(BotMovement, AWalksEndWakesTheScriptThatWaitsForItOnce) {
  auto& api = SVM::FunctionAccessors::api();
  std::vector<std::string> out;
  // The function writes to a local vector by reference, so it has to be unregistered before the
  // test returns.
  api.registerFunction("out", [&](SVM::ScriptThread*, std::span<const SVM::ValueRef> args) {
    out.push_back(args.empty() || !args[0] ? "" : args[0]->getStringValue());
    return SVM::ValueRef();
  });
  api.registerFunction("waitForMoveDone", [](SVM::ScriptThread* t, std::span<const SVM::ValueRef> args) {
    // Puts the calling thread to sleep until the named object's move is done; a call without a
    // thread or an object just returns.
    if (t && !args.empty() && args[0]) t->waitForEvent(SVM::EventForThreadToWait::WaitForMoveDone, args[0]->getSVMObject());
    return SVM::ValueRef();
  });
  Waypoint* end = waypoint({8, 0, 8});
  Waypoint* start = waypoint({8, 0, 0}, end);
  CharacterAI* ai = spawn({0, 0, 0});
  // The script finds the bot as $Walker, so the name must be set before the script runs.
  bodyOf(ai)->object()->setName("Walker");
  SVM::ScriptManager* scripts = SVM::ScriptManager::Singleton();
  // The second wait is the actual test: were the walk's end signalled twice, the thread would go
  // on and "again" would be recorded too.
  auto file = scripts->createFile(
      "void Main() { waitForMoveDone($Walker); out(\"arrived\"); waitForMoveDone($Walker); out(\"again\"); }\n",
      "walk.txt");
  ASSERT_TRUE(file);
  scripts->runScriptFileOn({}, file, "Main");
  // Lets the script reach its first wait before the walk begins, so that the thread is already
  // listening when the end comes.
  frame();
  ai->startWalkPath(start->object());
  seconds(15);
  EXPECT_EQ(out, (std::vector<std::string>{"arrived"})) << "woken at the end, once";
  EXPECT_LT(flat(bodyOf(ai)->object()->position(), end->object()->position()), 1.0f);
  api.unregisterFunction("out");
  api.unregisterFunction("waitForMoveDone");
}

TEST_F(BotMovement, ATriggersSpawnMarkerMakesItsBotThroughTheScriptHook) {
  camera();
  struct Case {
    bool disableMovement;
    AICommandOnSpawn command;
    AITask task;
  };
  const Case cases[] = {
      {false, AICommandOnSpawn::None, AITask::None},
      {true, AICommandOnSpawn::None, AITask::HoldPositionForever},
      {false, AICommandOnSpawn::StayHere, AITask::PassivePassenger},
  };
  // Counts the markers fired, which is also the expected spawn total, and spaces them 4 m apart: x
  // is 0, 4 and 8.
  int n = 0;
  for (const Case& c : cases) {
    eng::Object* o = engine.createObject("Marker");
    o->setPosition({static_cast<float>(4 * n), 0, 5});
    o->setEulerAngles({0, 90, 0});
    auto* marker = o->addComponent<AI_SpawnHereOnTrigger>();
    marker->wantedTeam = AITeam::Reds;
    marker->wantedWeapon = ItemType::Fists;
    marker->bDisableMovement = c.disableMovement;
    marker->commandOnSpawn = c.command;
    // Calling an empty hook would throw, so its presence is asserted first.
    ASSERT_TRUE(SVM::scriptSceneHooks().executeSpawn);
    SVM::scriptSceneHooks().executeSpawn(o);
    ++n;
    ASSERT_EQ(AIManager::stats.spawned, n);
    CharacterAI* ai = brainOfBody(Character::chars.back());
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(bodyOf(ai)->team, AITeam::Reds);
    EXPECT_EQ(ai->currentTask, c.task);
    EXPECT_NEAR(ai->agent->object()->eulerAngles().y, 90, 0.5f) << "it faces as the marker does";
  }
  // An object without a spawn marker passes through the hook and the count stays at three.
  SVM::scriptSceneHooks().executeSpawn(engine.createObject("NotAMarker"));
  EXPECT_EQ(AIManager::stats.spawned, n);
}

TEST_F(BotMovement, AnIdleBotChoosesItsLeaderTheModesGoalTheRandomTargetThenACampSpot) {
  Character* me = player({0, 0, -8}, AITeam::Blues);
  eng::Object* goal = engine.createObject("Goal");
  goal->setPosition({-15, 0, 0});
  eng::Object* marker = engine.createObject("RandomTarget");
  marker->setPosition({15, 0, 0});
  marker->addComponent<AI_RandomTarget>();
  // The camp spot is free during all the cases below, yet none may choose it while anything ranked
  // higher is on offer.
  engine.createObject("Spot")->addComponent<AI_CampSpot>();
  struct Case {
    const char* what;
    AIGameMode mode;
    bool leader, goalPoint;
    AITask task;
  };
  const Case cases[] = {
      {"a leader first", AIGameMode::Deathmatch, true, true, AITask::FollowTheLeader},
      {"parachute raiders head for the player", AIGameMode::ParachutesAttack, false, true, AITask::InspectEnemyPos},
      {"a goal point for its team", AIGameMode::Deathmatch, false, true, AITask::GoToGoalPoint},
      {"else a random target", AIGameMode::Deathmatch, false, false, AITask::GoToRandomTarget},
  };
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    // Set anew for each case, and gives the goal to Blues only, the team of the bots spawned here.
    BotModeHooks::randomGoalPointForTeam = [&](AITeam t) { return c.goalPoint && t == AITeam::Blues ? goal : nullptr; };
    CharacterAI* ai = spawn({0, 0, 0}, AITeam::Blues);
    if (c.leader) ai->setLeader(me);
    // Clears whatever task setting the leader may have left, so the next frame makes a fresh
    // choice.
    ai->currentTask = AITask::None;
    frame();
    EXPECT_EQ(ai->currentTask, c.task) << c.what;
    // The bot and the player are both Blue here; in this mode the player is taken as the enemy all
    // the same.
    if (c.task == AITask::InspectEnemyPos) {
      EXPECT_EQ(ai->enemy.get(), me) << c.what;
    }
    // Removes the bot before the next case spawns another at the same place.
    engine.destroyImmediate(ai->agent->object());
  }
  // Without random targets the free camp spot is taken.
  engine.destroyImmediate(marker);
  // The hook refers to locals of this test and must not outlive it; with it cleared and the marker
  // gone, the camp spot is the only goal left.
  BotModeHooks::randomGoalPointForTeam = nullptr;
  CharacterAI* ai = spawn({0, 0, 0}, AITeam::Blues);
  frame();
  EXPECT_EQ(ai->currentTask, AITask::GoToCampSpot);
}

TEST_F(BotMovement, RaidersLeaveTheDeadPlayersBodyAlone) {
  for (AIGameMode mode : {AIGameMode::ParachutesAttack, AIGameMode::BaseBuilding}) {
    SCOPED_TRACE(gameModeName(mode));
    RunningGame::aiGameMode = mode;
    Character* me = player({0, 0, 6}, AITeam::Blues);
    CharacterAI* ai = spawn({0, 0, 0}, AITeam::Reds);
    // Back to choosing, so that the single frame below makes the raider pick its target.
    ai->currentTask = AITask::None;
    frame();
    ASSERT_EQ(ai->enemy.get(), me) << "the raider heads for the living player";
    me->health = 50;
    me->applyDamage_offline(nullptr, 10000, ItemType::WP_Bazooka);  // the one cause no difficulty lets miss
    ASSERT_FALSE(me->isAlive());
    int firing = 0;
    // Three seconds at 60 frames each; every frame with the attack input set adds one, so even a
    // single shot fails the check.
    for (int i = 0; i < 180; ++i) {
      frame();
      firing += bodyOf(ai)->inp->bAttack;
    }
    EXPECT_NE(ai->enemy.get(), me) << "the dead body is no enemy";
    EXPECT_EQ(firing, 0) << "nobody fires at it";
    EXPECT_NE(ai->currentTask, AITask::ChaseAndAttackEnemy);
    // Both bodies go before the second mode starts, or the dead player and the old raider would
    // still be there.
    engine.destroyImmediate(ai->agent->object());
    engine.destroyImmediate(me->object());
  }
}

TEST_F(BotMovement, ZoneDamageTurnsABotBackOnlyWhenItsWayLeadsOutOfTheZone) {
  eng::Object* inside = engine.createObject("InZone");
  inside->setPosition({-10, 0, 0});
  inside->addComponent<AI_RandomTarget>();
  CharacterModeHooks::gameZoneExists = [] { return true; };
  // The zone is everything with x below 5, so -3 and the marker at -10 lie inside and 20 lies
  // outside.
  CharacterModeHooks::isWithinGameZone = [](const glm::vec3& p) { return p.x < 5; };
  BotModeHooks::randomTargetWithinZone = [&] { return inside; };
  CharacterAI* ai = spawn({0, 0, 0});
  ai->setupGoToPoint({-3, 0, 0});
  // One frame lets the agent take up its new destination before the damage call looks at where the
  // bot is heading.
  frame();
  ai->onZoneDamageTaken(1);
  EXPECT_EQ(ai->currentTask, AITask::GoToPoint) << "its way stays inside";
  ai->setupGoToPoint({20, 0, 0});
  frame();
  // The bot itself still stands inside the zone; it is the destination at x = 20 that turns it
  // back to the marker.
  ai->onZoneDamageTaken(1);
  EXPECT_EQ(ai->currentTask, AITask::GoToRandomTarget);
  EXPECT_EQ(ai->target_random.get(), inside->getComponent<AI_RandomTarget>());
}

}  // namespace
