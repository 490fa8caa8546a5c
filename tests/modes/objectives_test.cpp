// Target zones (who captures one in which mode, the flag's look, the
// counts, online removal), goal points per team, the rescue helicopter from
// the world's ready call to its rope at the player, and the level trigger
// that behaves as its one-time base.
#include "modes_fixture.h"

#include "modes/evacuation_heli.h"
#include "modes/goal_point.h"
#include "modes/referee_registries.h"
#include "modes/trigger_base.h"
#include "modes/trigger_target_zone.h"

#include "bots/bot_hooks.h"
#include "characters/player/player_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "world/world_preparation.h"

#include "engine/physics/collider.h"
#include "engine/scene_data/material.h"

#include <gtest/gtest.h>

#include <set>

namespace modes_test {
namespace {

// Each test builds its objects by hand on the headless engine, runs frames so that they start, and
// sets them off through the entry points the game itself uses: PlayerModeHooks for a zone,
// BotModeHooks for a goal point, WorldPreparationHooks for the helicopter. The results are read
// back from object state, toasts, log lines and the counts in RefereeRegistries. The game mode and
// the net state are process-wide, so tests write them directly and the fixture restores them when
// it goes.
class ObjectivesTest : public ModesTest {
 protected:
  ~ObjectivesTest() override {
    // resetModesState in the base tear-down assigns neither of these two values, so a test that
    // changed them would otherwise pass its mode or net state on to the next one.
    RunningGame::reset();
    Scene_Play::prefs_singleplayer_gamemode_id = AIGameMode::Deathmatch;
  }

  // A zone on layer 13 with its flag (and the capture material when asked), started.
  TriggerTargetZone* zone(bool withMaterial = true) {
    eng::Object* o = engine.createObject("Zone");
    o->setLayer(TriggerTargetZone::kLayer);
    o->addComponent<eng::BoxCollider>()->setTrigger(true);
    auto* z = o->addComponent<TriggerTargetZone>();
    z->flag = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "ZoneFlag", o);
    if (withMaterial) z->flagRed = stand_inRed();
    // One frame lets the zone start before the caller enters it, so the tests meet it as a running
    // map object.
    frame();
    return z;
  }
  static std::shared_ptr<eng::Material> stand_inRed() {
    auto m = std::make_shared<eng::Material>(eng::Shader::standard(), "FlagRed");
    m->setColor({1, 0, 0, 1});
    return m;
  }
};

TEST_F(ObjectivesTest, OnlyARedPlayerInTheAttackModeCapturesAZone) {
  // With no zone on the map the two questions differ: "all triggered" holds for an empty set, "any
  // triggered" does not. A caller that takes "all" as a victory must allow for a map without
  // zones.
  EXPECT_TRUE(RefereeRegistries::targetZones.allTriggered());
  EXPECT_FALSE(RefereeRegistries::targetZones.anyTrigger());
  // Only the mode and the team decide a capture: DefendBeach with Reds. The material decides just
  // what becomes of the flag, which is why the last row captures without one.
  struct Case {
    AIGameMode mode;
    AITeam team;
    bool withMaterial;
    bool captures;
  } cases[] = {
      {AIGameMode::DefendBeach, AITeam::Reds, true, true},
      {AIGameMode::DefendBeach, AITeam::Blues, true, false},
      {AIGameMode::TankAttack, AITeam::Reds, true, false},
      {AIGameMode::TeamDeathMatch, AITeam::Reds, true, false},
      {AIGameMode::DefendBeach, AITeam::Reds, false, true},  // captured, its flag stays
  };
  Character* body = player({50, 0, 0});
  int captured = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(gameModeName(c.mode) + " " + teamName(c.team) + (c.withMaterial ? "" : " without material"));
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    body->team = c.team;
    TriggerTargetZone* z = zone(c.withMaterial);
    PlayerModeHooks::targetZoneEntered(z->object(), body->object());
    EXPECT_EQ(z->triggered, c.captures);
    eng::Object* f = z->flag.get();
    // A capture with a material both puts that material on the flag and deactivates it. Without a
    // material the flag stays active although the zone counts as captured.
    EXPECT_EQ(f->activeSelf(), !(c.captures && c.withMaterial));
    if (c.captures && c.withMaterial) {
      EXPECT_EQ(f->getComponent<eng::MeshRenderer>()->sharedMaterial(), z->flagRed);
    }
    captured += c.captures ? 1 : 0;
    // Toasts add up over the rows, so the expected number runs 1, 1, 1, 1, 2 and a refused entry
    // must not add one.
    EXPECT_EQ(static_cast<int>(toasts.size()), captured);
    // A second entry changes nothing.
    PlayerModeHooks::targetZoneEntered(z->object(), body->object());
    EXPECT_EQ(static_cast<int>(toasts.size()), captured);
  }
  EXPECT_EQ(toasts.back(), TriggerTargetZone::kCapturedToast);
  // The zones of earlier rows are still registered: five in all, of which the first and the last
  // were captured. Two of five makes "any" true and "all" false.
  EXPECT_EQ(RefereeRegistries::targetZones.total(), 5);
  EXPECT_EQ(RefereeRegistries::targetZones.triggered(), 2);
  EXPECT_FALSE(RefereeRegistries::targetZones.allTriggered());
  EXPECT_TRUE(RefereeRegistries::targetZones.anyTrigger());
}

TEST_F(ObjectivesTest, ZonesRemoveThemselvesAndTheirFlagOnline) {
  RunningGame::netState = 3;
  eng::Object* o = engine.createObject("Zone");
  // The object stays inactive until its flag is assigned, so the zone already knows its flag when
  // it first runs and can take it along when it removes itself.
  o->setActive(false);
  eng::Object* flagObj = engine.createObject("ZoneFlag");
  o->addComponent<TriggerTargetZone>()->flag = flagObj;
  o->setActive(true);
  frame();
  EXPECT_EQ(engine.find("Zone"), nullptr);
  EXPECT_EQ(engine.find("ZoneFlag"), nullptr);
  EXPECT_FALSE(RefereeRegistries::targetZones.anyTrigger());
}

TEST_F(ObjectivesTest, GoalPointsPerTeam) {
  auto goal = [this](AITeam team, const glm::vec3& at) {
    eng::Object* o = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Goal");
    o->addComponent<eng::BoxCollider>();
    // Switched off while the team is set, so that the point never comes to life under its default
    // team.
    o->setActive(false);
    o->setPosition(at);
    o->addComponent<GoalPoint>()->team = team;
    o->setActive(true);
    return o->getComponent<GoalPoint>();
  };
  EXPECT_EQ(GoalPoint::GetRandomGoalPointForTeam(AITeam::Reds), nullptr);
  GoalPoint* r1 = goal(AITeam::Reds, {1, 0, 0});
  GoalPoint* r2 = goal(AITeam::Reds, {2, 0, 0});
  GoalPoint* b = goal(AITeam::Blues, {3, 0, 0});
  frame();
  // The cube's renderer and collider are gone once the point has run, so a goal neither shows nor
  // blocks anyone.
  EXPECT_EQ(r1->object()->getComponent<eng::MeshRenderer>(), nullptr);
  EXPECT_EQ(r1->object()->getComponent<eng::BoxCollider>(), nullptr);
  std::set<GoalPoint*> seen;
  // Fifty draws make it practically certain that both red points turn up, and the exact set also
  // proves that the blue one is never returned for Reds.
  for (int i = 0; i < 50; ++i) seen.insert(GoalPoint::GetRandomGoalPointForTeam(AITeam::Reds));
  EXPECT_EQ(seen, (std::set<GoalPoint*>{r1, r2}));
  // The bots reach them through their hook.
  EXPECT_EQ(BotModeHooks::randomGoalPointForTeam(AITeam::Blues), b->object());
  // The blue point survives, so a null answer for Reds afterwards shows that destroyed points drop
  // out and that no other team's point takes their place.
  engine.destroy(r1->object());
  engine.destroy(r2->object());
  frame();
  EXPECT_EQ(GoalPoint::GetRandomGoalPointForTeam(AITeam::Reds), nullptr);
  EXPECT_EQ(BotModeHooks::randomGoalPointForTeam(AITeam::Reds), nullptr);
}

TEST_F(ObjectivesTest, TheHelicopterFliesToThePlayerAndLowersItsRopeToHim) {
  floor(0);
  PlayerCharacter* pc = spawn({0, 0.1f, 0});
  ASSERT_NE(pc, nullptr);
  // No manager on the map: no helicopter.
  WorldPreparationHooks::evacuationHeliTerrainLoaded();
  EXPECT_FALSE(Heli::Singleton);

  eng::Object* tpl = Heli::makeStandInTemplate(engine);
  auto* manager = engine.createObject("EvacuationHeliManager")->addComponent<EvacuationHeliManager>();
  manager->tpl_heli = tpl->getComponent<Heli>();
  frame();
  const glm::vec3 player = pc->object()->position();
  WorldPreparationHooks::evacuationHeliTerrainLoaded();
  Heli* heli = Heli::Singleton.get();
  ASSERT_NE(heli, nullptr);
  // The helicopter appears 60 m above the player and 300 m away along z.
  EXPECT_NEAR(glm::distance(heli->object()->position(), player + glm::vec3(0, 60, 300)), 0, 1e-3f);
  EXPECT_TRUE(heli->object()->activeSelf());
  EXPECT_EQ(heli->heliSpeed, 25);
  eng::Object* rotor = heli->rotor.get();
  eng::Object* rope = heli->line.get();
  ASSERT_NE(rotor, nullptr);
  ASSERT_NE(rope, nullptr);
  EXPECT_FALSE(rope->activeSelf());

  // Over 300 m at 25 m/s: there after about 12 s, the rotor spinning.
  const glm::quat rotorBefore = rotor->localRotation();
  // One step of 0.02 s at 720 degrees a second turns the rotor by 14.4 degrees.
  frame(0.02f);  // one physics step: 720 degrees a second
  EXPECT_NEAR(eng::angleBetween(rotor->localRotation(), rotorBefore), 14.4f, 0.05f);
  // Eleven seconds at 25 m/s cover about 275 m, which leaves some 25 m to go. Two more seconds are
  // enough for the rest, and only on arrival is the rope switched on.
  seconds(11);
  EXPECT_GT(glm::distance(heli->object()->position(), heli->tg), 2);
  seconds(2);
  EXPECT_LE(glm::distance(heli->object()->position(), heli->tg), 2);
  EXPECT_TRUE(rope->activeSelf());
  // The rope comes down until its end is within 4 m of the player; then it stays.
  seconds(3);
  // The rope reaching the player does not start the evacuation by itself.
  EXPECT_FALSE(heli->hasStartedEvacuation);
  const glm::vec3 end = heli->lr->position(1);
  EXPECT_LT(glm::distance(end, pc->object()->position()), Heli::kRopeReachDistance);
  seconds(1);
  // Exact equality is meant here: once in reach the rope end is no longer moved, and the single
  // log line shows that the arrival is reported once, not on each frame.
  EXPECT_EQ(heli->lr->position(1), end);
  EXPECT_EQ(logLines("rescue helicopter: the rope reached the player").size(), 1u);

  // Sent away, it climbs off across the world's origin, slowly.
  heli->setPosition({100, 50, 0});
  heli->onPlayerStarted();
  EXPECT_EQ(heli->tg, glm::vec3(-100000, 10000, 0));
  EXPECT_EQ(heli->heliSpeed, 5);
}

TEST_F(ObjectivesTest, ALevelTriggerOffTheTriggerLayerIsMovedOntoItAndFiresOnce) {
  floor(0);
  eng::Object* o = engine.createObject("LevelTrigger");
  o->setPosition({0, 1, 5});
  o->addComponent<eng::BoxCollider>()->setTrigger(true);
  // The layer is corrected while the component is being added, which is why it is checked before
  // any frame has run.
  auto* t = o->addComponent<TriggerBase>();
  EXPECT_EQ(o->layer(), SVM::TriggerOneTimeSpawn::kTriggerLayer);
  EXPECT_EQ(logLines("fixing layer LevelTrigger!").size(), 1u);
  frame();
  PlayerCharacter* pc = spawn({0, 0.1f, 0});
  ASSERT_NE(pc, nullptr);
  // The call reports that the trigger fired, and the trigger then deactivates its own object,
  // which is what keeps it from firing again.
  EXPECT_TRUE(SVM::TriggerOneTimeSpawn::playerEnteredVolume(pc->object(), o->getComponent<eng::BoxCollider>()));
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FALSE(t->bAlsoForPlayerVehicle);
}

}  // namespace
}  // namespace modes_test
