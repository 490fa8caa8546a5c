// The autopilot on a real heightfield: its substitute body, target choice
// (nearest visible living enemy, list order on ties, the drop-out range,
// walls and invisibility), driving and aiming rules, firing, the team filter
// on damage, and the wreck it leaves.
#include "vehicle_fixture.h"

#include "vehicles/vehicle_ai.h"

#include "core/running_game.h"
#include "core/settings_appliers.h"

#include <algorithm>

namespace {

using vehicle_test::VehicleTest;

// Puts a Reds autopilot tank on flat ground and offers bodies of either team as targets. Some
// tests let frames pass so that the autopilot looks by itself; others call updateLook directly, to
// keep distances exact.
class VehicleAITest : public VehicleTest {
 protected:
  VehicleAITest() { flatTerrain(); }
  ~VehicleAITest() override {
    // Both values are static and outlive the fixture, so they go back to their defaults for the
    // next test. A zFarReadOnly of 0 means that none is set, and the camera's far clip counts
    // instead.
    RunningGame::aiGameMode = AIGameMode::DefendBeach;
    AutoCameraUpdater::zFarReadOnly = 0;
  }

  // A Reds tank with an autopilot, facing +z, started.
  VehicleAI* autopilot(const glm::vec3& at = {0, 0.5f, 0}, TankBehaviour beh = TankBehaviour::DefaultTankBeh) {
    eng::Object* o = manager->spawnVehicle("Tank", at, {0, 0, 0});
    auto* ai = o->addComponent<VehicleAI>();
    // Team and behaviour are set between adding the component and the first frame, because that
    // frame starts the autopilot and gives it its substitute body.
    ai->team = AITeam::Reds;
    ai->forcedBeh = beh;
    frame();
    return ai;
  }
  // Despite the name it makes a body of any team, which tests use for team mates too. The frame
  // lets it start before it is looked at.
  Character* enemyAt(const glm::vec3& at, AITeam team = AITeam::Blues) {
    Character* c = bot(at, team);
    frame();
    return c;
  }
  // Compares addresses and never follows the pointer, so it can also be asked about a body that
  // has already been destroyed.
  static bool listed(const Character* c) {
    return std::find(Character::chars.begin(), Character::chars.end(), c) != Character::chars.end();
  }
  // Moves a body so that its eyes are at p.
  static void placeEyes(Character* c, const glm::vec3& p) {
    // Keeps the offset from feet to eyes: with eyes 1.5 above the position and p at height 2, the
    // body goes to height 0.5.
    c->object()->setPosition(p - (c->getEyes() - c->object()->position()));
    // The eye point is stored, so it has to be worked out again after the move; otherwise the look
    // would measure to the old place.
    c->recalcEyes();
  }
  static Vehicle& tankOf(VehicleAI* ai) { return *ai->v.get(); }
  static VehiclePhysics& physicsOf(VehicleAI* ai) { return *ai->vp.get(); }
};

// The hook has to be in place before autopilot(), since the brain is asked for during the start.
// The tank's body sits on the same object as the tank, so it is found in Character::chars like any
// other target.
TEST_F(VehicleAITest, TheTankCountsAsACharacterOfItsTeamWithAnInertBrain) {
  int brains = 0;
  VehicleBotHooks::addInertBrain = [&](eng::Object& o, VehicleAI&) -> ICharacterAI* {
    ++brains;
    return o.addComponent<body_test::FakeAI>();
  };
  VehicleAI* ai = autopilot();
  Character* body = ai->fakeChar.get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(brains, 1);
  EXPECT_EQ(body->object(), ai->object());
  EXPECT_EQ(body->team, AITeam::Reds);
  EXPECT_EQ(body->myAIVeh.get(), ai);
  EXPECT_EQ(body->myAI.get(), ai->fakeCharAI.get());
  EXPECT_TRUE(listed(body));
  EXPECT_TRUE(body->isAlive());
  EXPECT_EQ(tankOf(ai).vehAI, ai);
  EXPECT_EQ(VehicleAI::vehicleAIs, std::vector<VehicleAI*>{ai});
  // The hull's body has no limbs to animate: its start misses no animator.
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "NULL Animator"));
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "NULL CharacterAnimator"));
}

TEST_F(VehicleAITest, AnEnemyOnFootIsApproachedUntilFiveMetresAndAimedAtAfterwards) {
  VehicleAI* ai = autopilot();
  Character* foe = enemyAt({0, 0, 9});
  const glm::vec3 start = ai->object()->position();
  // Long enough for the autopilot's own look to have run at least once.
  seconds(0.6f);
  EXPECT_EQ(ai->enemy.get(), foe);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlVertical, 1);
  seconds(6);
  const float moved = glm::distance(ai->object()->position(), start);
  EXPECT_GT(moved, 1) << "the autopilot's throttle reaches the wheels";
  // The limit is 5 m; the extra 0.6 allows for the tank rolling on after the throttle is released.
  EXPECT_LE(glm::distance(ai->object()->position(), foe->object()->position()), 5.6f);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlVertical, 0) << "within 5 m it stops driving";
  EXPECT_NEAR(tankOf(ai).targetTurretRot, 0, 5) << "and keeps aiming";
}

// At 25 m an enemy on foot would be driven at, because that limit is 5 m. One in a car is left
// alone up to 30 m, yet the tank still turns and aims at it.
TEST_F(VehicleAITest, AnEnemyInACarIsNotChasedWithinThirtyMetres) {
  VehicleAI* ai = autopilot();
  Vehicle* jeepCar = spawnJeep({25, 0.5f, 0});
  Character* foe = enemyAt({25, 0, 3});
  foe->warpToVehicle(jeepCar, 0);
  seconds(0.6f);
  ASSERT_EQ(ai->enemy.get(), foe);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlVertical, 0);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlHorizontal, 1) << "it turns towards it (90 degrees right)";
  EXPECT_NEAR(tankOf(ai).targetTurretRot, 90, 1);
}

// The candidates stand at 6 m (team mate), 15 m (behind the wall), 20 m twice and 40 m. Each step
// takes the current choice out of play, so the look has to fall back to the next one in that
// order.
TEST_F(VehicleAITest, TheLookTakesTheNearestVisibleLivingEnemyAndKeepsTheLastOne) {
  VehicleAI* ai = autopilot();
  enemyAt({0, 0, 6}, AITeam::Reds);  // a team mate, nearest of all
  Character* far = enemyAt({0, 0, 40});
  enemyAt({-15, 0, 0});  // behind the wall below
  Character* tieA = enemyAt({20, 0, 0});
  Character* tieB = enemyAt({0, 0, -20});
  eng::Object* wall = engine.createObject("Wall");
  wall->setPosition({-10, 2, 0});
  wall->addComponent<eng::BoxCollider>()->setSize({1, 6, 6});
  frame();
  // The two ties exactly 20 m from the autopilot's eyes.
  ai->myEyes = ai->object()->position() + glm::vec3(0, 2, 0);
  placeEyes(tieA, ai->myEyes + glm::vec3(20, 0, 0));
  placeEyes(tieB, ai->myEyes + glm::vec3(0, 0, -20));
  // Called directly, with no frame after the eyes are placed, so nothing moves and both distances
  // stay at 20 m.
  ai->updateLook();
  EXPECT_EQ(ai->enemy.get(), tieA) << "ties keep the earlier character; the hidden one is not seen";
  EXPECT_NEAR(ai->lastSeenEnemyPos.x, ai->myEyes.x + 20, 0.01f);

  tieA->remainingInvisibleModeTime = 100;
  ai->updateLook();
  EXPECT_EQ(ai->enemy.get(), tieB) << "an invisible one is never picked";
  tieB->health = 0;
  ai->updateLook();
  EXPECT_EQ(ai->enemy.get(), far) << "nor a dead one";
  // An enemy that merely drops out of sight would be kept, so the last one has to be destroyed for
  // the target to become null.
  engine.destroyImmediate(far->object());
  frame();
  ai->updateLook();
  EXPECT_EQ(ai->enemy.get(), nullptr);
  EXPECT_GT(ai->timeSinceSeenEnemy, 0);
}

// First an invisible target is kept while its unseen time grows. Then the drop-out mode is tried
// on both sides of its range: 21 m is refused, 20 m is still taken.
TEST_F(VehicleAITest, AnOldTargetIsFollowedWhileUnseenAndTheDropOutGameLooksOnlyTwentyMetres) {
  VehicleAI* ai = autopilot();
  Character* foe = enemyAt({0, 0, 15});
  seconds(0.6f);
  ASSERT_EQ(ai->enemy.get(), foe);
  foe->remainingInvisibleModeTime = 100;
  seconds(1.1f);
  EXPECT_EQ(ai->enemy.get(), foe) << "kept while invisible";
  EXPECT_GT(ai->timeSinceSeenEnemy, 0);

  RunningGame::aiGameMode = AIGameMode::DropOutGame;
  struct Case {
    float dist;
    bool taken;
  };
  for (const Case c : {Case{21, false}, Case{20, true}}) {
    SCOPED_TRACE(c.dist);
    // The old target would be kept even when nobody is seen, which would spoil the case that
    // expects null.
    ai->enemy.reset();
    Character* other = enemyAt({c.dist, 0, 0});
    ai->myEyes = ai->object()->position() + glm::vec3(0, 2, 0);
    placeEyes(other, ai->myEyes + glm::vec3(c.dist, 0, 0));
    ai->updateLook();
    EXPECT_EQ(ai->enemy.get(), c.taken ? other : nullptr);
    engine.destroyImmediate(other->object());
  }
}

// The enemy at 15 m lies beyond a far clip of 10. Once the updater's value is 500 it replaces the
// clip, and the same enemy is seen without having moved.
TEST_F(VehicleAITest, TheViewDistanceIsTheCameraFarClipUntilTheUpdaterSetsOne) {
  VehicleAI* ai = autopilot();
  eng::Camera::main(engine)->farClipPlane = 10;
  enemyAt({0, 0, 15});
  seconds(0.6f);
  EXPECT_EQ(ai->enemy.get(), nullptr) << "beyond the main camera's far clip";
  AutoCameraUpdater::zFarReadOnly = 500;
  seconds(0.5f);
  EXPECT_NE(ai->enemy.get(), nullptr);
}

// At 30 degrees a second half a turn of the turret alone takes 6 s, so 0.6 s is too early for a
// shot and 7.6 s is late enough.
TEST_F(VehicleAITest, AnEnemyBehindIsShotOnlyOnceTheTurretHasTurnedRound) {
  VehicleAI* ai = autopilot();
  enemyAt({0, 0, -30});
  seconds(0.6f);
  // The enemy is straight behind, so either way round is as short; only the full steering lock is
  // checked.
  EXPECT_FLOAT_EQ(std::fabs(physicsOf(ai).controlHorizontal), 1);
  EXPECT_LT(tankOf(ai).reloadTimeLeft, 0.5f) << "no shot while the turret turns";
  EXPECT_GT(std::fabs(tankOf(ai).lastTurrentDelta), 5);
  seconds(7);
  EXPECT_FLOAT_EQ(tankOf(ai).lastTurrentDelta, 0);
  // A shot sets the reload to 1 s, so a value above zero means that one was fired within the last
  // second.
  EXPECT_GT(tankOf(ai).reloadTimeLeft, 0) << "on target: a shell a second";
}

// No frame passes between the hits, so each change of health comes from the call just above it.
// The team mate is refused outright, the rifle by the armour, while a barrel with no attacker
// counts in full.
TEST_F(VehicleAITest, OnlyEnemiesAndExplosionsHurtTheTank) {
  VehicleAI* ai = autopilot();
  Character* mate = enemyAt({5, 0, 0}, AITeam::Reds);
  Character* foe = enemyAt({-5, 0, 0});
  Vehicle& t = tankOf(ai);
  const float full = t.curHealth;
  EXPECT_FALSE(ai->applyDamage_offline(mate, 500, ItemType::WP_Bazooka));
  EXPECT_FLOAT_EQ(t.curHealth, full);
  ai->applyDamage_offline(foe, 500, ItemType::WP_Ak47);
  EXPECT_FLOAT_EQ(t.curHealth, full) << "a rifle does nothing to an armed vehicle";
  ai->applyDamage_offline(foe, 500, ItemType::WP_Bazooka);
  EXPECT_FLOAT_EQ(t.curHealth, full - 500);
  ai->applyDamage_offline(nullptr, 500, ItemType::ExplosiveBarrel);
  EXPECT_FLOAT_EQ(t.curHealth, full - 1000);
  // A shot at the substitute body itself is ignored.
  ai->fakeChar->applyDamage_offline(foe, 50, ItemType::WP_Bazooka);
  EXPECT_FLOAT_EQ(t.curHealth, full - 1000);
}

// A tank with an autopilot ends differently from an empty one: its wheel colliders go at once, and
// the hull box grows to carry the wreck.
TEST_F(VehicleAITest, ADeadTankLeavesAWreckOnItsGrownBoxAndNoBody) {
  VehicleAI* ai = autopilot();
  enemyAt({0, 0, 12});
  seconds(1);
  Vehicle* t = &tankOf(ai);
  const Character* body = ai->fakeChar.get();
  const eng::BoxCollider* box = t->object()->getComponent<eng::BoxCollider>();
  // Copied before the damage, because the box itself is changed in place.
  const glm::vec3 centre = box->center(), size = box->size();
  t->applyDamage_offline(nullptr, 5000, ItemType::WP_Bazooka);
  frame();
  EXPECT_FALSE(listed(body));
  EXPECT_EQ(t->object()->getComponent<Character>(), nullptr);
  EXPECT_EQ(t->object()->getComponent<VehicleAI>(), nullptr);
  EXPECT_EQ(t->vehAI, nullptr);
  EXPECT_TRUE(VehicleAI::vehicleAIs.empty());
  std::vector<eng::WheelCollider*> wheels;
  t->object()->getComponentsInChildren<eng::WheelCollider>(wheels, true);
  EXPECT_TRUE(wheels.empty());
  // Lowering the centre by 0.5 while adding 1 to the height keeps the top where it was and moves
  // the bottom down by 1. With centre 1 and size 2, the box from 0 to 2 becomes one from -1 to 2.
  EXPECT_NEAR(box->center().y, centre.y - 0.5f, 1e-4f);
  EXPECT_NEAR(box->size().y, size.y + 1, 1e-4f);
  seconds(3);
  // On ground at height 0 the origin rests at minus the local height of the box's bottom, which is
  // the centre less half the size.
  EXPECT_NEAR(t->object()->position().y, -(centre.y - 0.5f - (size.y + 1) / 2), 0.15f) << "it rests on its box";
}

// With no target it creeps at 0.4. An enemy at 60 m, far beyond the 5 m limit, raises the throttle
// to 1.
TEST_F(VehicleAITest, AForcedForwardTankCreepsUntilItHasATarget) {
  VehicleAI* ai = autopilot({0, 0.5f, 0}, TankBehaviour::TankForceForwarDRive);
  seconds(0.6f);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlVertical, 0.4f);
  enemyAt({0, 0, 60});
  seconds(0.6f);
  EXPECT_FLOAT_EQ(physicsOf(ai).controlVertical, 1);
}

}  // namespace
