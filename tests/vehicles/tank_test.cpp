// The tank: turret and gun steps, shells and reload, the built-in template
// with its tread detail levels, and the explosion sequence that ends every
// vehicle (loose wheels and dead doors for a car, the charred look for a
// tank, called off by a repair).
#include "vehicle_fixture.h"

#include "characters/weapons/rocket.h"
#include "characters/weapons/weapon_manager.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/random.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

using vehicle_test::VehicleTest;

// Counts how often copies of the template it sits on are shown.
class ShownCounter : public eng::Component {
  ENG_TYPE(ShownCounter, eng::Component)

 public:
  // Stays null until the fixture sets it, and onEnable skips a null, so an enable that comes
  // before that is not counted.
  int* count = nullptr;
  void onEnable() override {
    if (count) ++*count;
  }
};

// Gives each test a weapon manager whose shell and explosion templates carry a ShownCounter. The
// tests then count shots and blasts by reading two integers, with no need to follow objects that
// may be gone again by the time of the check.
class TankTest : public VehicleTest {
 protected:
  TankTest() {
    // A fixed seed gives every test the same run of random numbers, whatever ran before it.
    eng::random().seed(7);
    // Every effect is in front of the camera and within its culling distance.
    eng::Camera::main(engine)->object()->setPosition({0, 3, -10});
    auto* wm = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
    eng::Object* rocket = engine.createTemplate("TankShell");
    rocket->addComponent<Rocket>();
    // The counter is a plain pointer into this fixture, which works because the member
    // initializers of shells and explosions run before the constructor body.
    rocket->addComponent<ShownCounter>()->count = &shells;
    wm->pfb_rocket_full = rocket;
    eng::Object* fx = engine.createTemplate("Boom");
    fx->addComponent<ShownCounter>()->count = &explosions;
    wm->pfb_explosion = fx;
    frame();
  }
  // Game speed is static and outlives the fixture. A test that stopped between SetGameSpeed(0) and
  // its own reset would otherwise hand a paused game to the next one.
  ~TankTest() override { System_Main::ResetGameSpeed(); }

  static std::vector<eng::WheelCollider*> wheelCollidersOf(const Vehicle* v) {
    std::vector<eng::WheelCollider*> out;
    v->object()->getComponentsInChildren<eng::WheelCollider>(out, true);
    return out;
  }
  static std::vector<VehicleComponentInteraction*> doorsOf(const Vehicle* v) {
    std::vector<VehicleComponentInteraction*> out;
    v->object()->getComponentsInChildren<VehicleComponentInteraction>(out, true);
    return out;
  }
  // Returns the bare pointer so that tests compare identity: the hull must carry the very material
  // that td holds, not an equal copy.
  static const eng::Material* hullMaterial(const Vehicle* v) {
    return v->object()->findDeepChild("hull")->getComponent<eng::MeshRenderer>()->sharedMaterial().get();
  }

  int shells = 0;
  int explosions = 0;
};

// Checks what the other tests here lean on: an armed type, a gun with a muzzle, six wheels and the
// working material on the hull. No ground is made, since nothing is measured after the spawn.
TEST_F(TankTest, TheBuiltInTankIsAnArmedTankWithItsPartsOnTheVehicleLayer) {
  Vehicle* v = spawnTank({0, 50, 0});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isArmed());
  EXPECT_EQ(v->getVehicleType(), ItemType::Tank);
  EXPECT_FLOAT_EQ(v->curHealth, Vehicle::TANK_HEALTH);
  EXPECT_TRUE(v->gun && v->tag_muzzle);
  EXPECT_EQ(v->GetWheelCount(), 6);
  EXPECT_EQ(v->object()->getComponent<ForceNetworkingIndex>()->indexToForce, 1);
  const Handling* h = v->object()->getComponent<Handling>();
  EXPECT_EQ(h->handlingName, "Tank");
  EXPECT_TRUE(h->bIsTank);
  EXPECT_EQ(hullMaterial(v), v->td->mat_working.get());
  std::vector<eng::MeshRenderer*> renderers;
  v->object()->getComponentsInChildren<eng::MeshRenderer>(renderers, true);
  for (const eng::MeshRenderer* r : renderers) EXPECT_EQ(eng::Layers::name(r->object()->layer()), "Vehicle");
  // The turret starts on the hull's heading.
  EXPECT_FLOAT_EQ(v->lastTurrentDelta, 0);
}

TEST_F(TankTest, EachTreadPieceGetsOneDetailLevelHoldingItsRenderers) {
  Vehicle* v = spawnTank({0, 50, 0});
  for (const char* name : {"left_chain", "right_chai"}) {
    SCOPED_TRACE(name);
    const eng::Object* tread = v->object()->findDeepChild(name);
    ASSERT_NE(tread, nullptr);
    // An empty tread would let the loop below pass without checking a single piece.
    ASSERT_FALSE(tread->children().empty());
    for (const eng::Object* piece : tread->children()) {
      const eng::LodGroup* g = piece->getComponent<eng::LodGroup>();
      ASSERT_NE(g, nullptr);
      // The size is asserted, not just expected, because the next lines index element 0.
      ASSERT_EQ(g->lods.size(), 1u);
      EXPECT_FLOAT_EQ(g->lods[0].screenRelativeTransitionHeight, 0.005f);
      ASSERT_EQ(g->lods[0].renderers.size(), 1u);
      EXPECT_EQ(g->lods[0].renderers[0].get(), piece->getComponent<eng::MeshRenderer>());
    }
  }
}

// Calls the internal step with an explicit limit in degrees, so no frame time enters the numbers.
// lastTurrentDelta is the new yaw minus the target as a plain difference, not wrapped: from 10
// towards 300 with limit 0.5 the turret goes down to 9.5, and 9.5 - 300 gives -290.5, although
// only 69.5 degrees remain on the short way.
TEST_F(TankTest, TheTurretStepTakesTheShortWayAndLandsInsideItsLimit) {
  Vehicle* v = spawnTank({0, 50, 0});
  struct Case {
    float hullYaw, current, target, limit, expectYaw, expectDelta;
  };
  const Case cases[] = {
      {0, 10, 300, 0.5f, 9.5f, -290.5f},  // the short way is down across 0
      {0, 10, 300, 360, 300, 0},          // a full limit lands at once
      {0, 350, 10, 5, 355, 345},          // turning across the seam: the plain difference
      {0, 350, 10, 30, 10, 0},            // inside the limit: on target
      {90, 0, 180, 360, 90, 0},           // the target is a world yaw
      {0, 100, 40, 10, 90, 50},           // a step down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " limit " << c.limit);
    // Hull yaw, turret yaw and target are all set afresh, so no case depends on where the one
    // before it ended. With the hull at 90 and a world target of 180, the local yaw has to end at
    // 90.
    v->setYaw(c.hullYaw);
    v->turret->setLocalEulerAngles({0, c.current, 0});
    v->targetTurretRot = c.target;
    v->rotateTurretTowardsTargetInternal(c.limit);
    float yaw = v->turret->localEulerAngles().y;
    // Brings the angle into 0 to 360 before comparing, since 300 may also come back as -60:
    // floor(-60 / 360) is -1, and -60 + 360 is 300.
    yaw -= 360 * std::floor(yaw / 360);
    EXPECT_NEAR(yaw, c.expectYaw, 1e-3f);
    EXPECT_NEAR(v->lastTurrentDelta, c.expectDelta, 1e-3f);
  }
}

TEST_F(TankTest, TheTurretTurnsThirtyDegreesASecondUntilTheTankDies) {
  Vehicle* v = spawnTank({0, 50, 0});
  // Aimed through the seat's base, as the driver's camera does it.
  IVehicle* seat = v;
  // Writing through the base pointer reaches the turret only while Vehicle has no field of its own
  // with this name. A second one would hide the base's, and the turret would ignore the driver's
  // aim.
  seat->targetTurretRot = 90;
  // Sixty frames make one second here, so 30 degrees a second ends at 30. The target of 90 is out
  // of reach in that time, which makes this a measure of the rate and not of the landing.
  for (int i = 0; i < 60; ++i) {
    v->rotateTurretTowardsTarget();
    frame();
  }
  EXPECT_NEAR(v->turret->localEulerAngles().y, 30, 0.5f);
  // With health at zero a further step must leave the turret where it stands, even though the
  // target is still 60 degrees away.
  v->curHealth = 0;
  v->rotateTurretTowardsTarget();
  EXPECT_NEAR(v->turret->localEulerAngles().y, 30, 0.5f);
}

// Positive pitch points the gun down, so an aim far below ends at +25 and one far above at -25.
// The limit is relative to the hull, as the tilted case shows.
TEST_F(TankTest, TheGunPitchesTowardsItsAimWithinTwentyFiveDegrees) {
  Vehicle* v = spawnTank({0, 50, 0});
  struct Case {
    const char* what;
    float hullPitch;
    glm::vec3 aimOffset;
    float expectPitch;
  };
  const Case cases[] = {
      {"far below", 0, {0, -1000, 1}, 25},
      {"far above", 0, {0, 1000, 1}, -25},
      {"level ahead", 0, {0, 0, 1000}, 0},
      // The muzzle points straight up, the aim straight down: an error of 2.
      {"tilted hull, aim below", -90, {0, -1000, 0}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->object()->setEulerAngles({c.hullPitch, 0, 0});
    v->gun->setLocalEulerAngles({0, 0, 0});
    // The aim point is rebuilt from the muzzle on each pass because the muzzle moves with the gun.
    // That keeps the direction constant over the 400 small steps, which are enough to reach the
    // limit.
    for (int i = 0; i < 400; ++i) v->moveGunPitchTowards(v->tag_muzzle->position() + c.aimOffset);
    float pitch = v->gun->localEulerAngles().x;
    // Angles above 180 stand for negative ones: 335 becomes -25.
    if (pitch > 180) pitch -= 360;
    // An error of 2 lies outside the range of an arc sine, which would give NaN. NaN also slips
    // past the comparison with 180 above, so it is caught here under its own check.
    ASSERT_TRUE(std::isfinite(pitch));
    EXPECT_NEAR(pitch, c.expectPitch, 0.5f);
  }
}

// Follows the reload over time: a shot sets it to 1 s, an attempt after 0.5 s does nothing, and
// one after 1.1 s fires again.
TEST_F(TankTest, AShellLeavesTheMuzzleOnceASecondAndANoMuzzleTankOnlyReloads) {
  floor();
  Character* me = player({0, 0, 5});
  auto* audio = me->object()->addComponent<body_test::FakeAudio>();
  me->chrAudio = audio;
  Vehicle* v = spawnTank({0, 50, 0});
  me->warpToVehicle(v, 0);
  frame();
  v->onAttackHeld();
  EXPECT_EQ(shells, 1);
  EXPECT_FLOAT_EQ(v->reloadTimeLeft, 1);
  Rocket* shell = nullptr;
  engine.forEachObject([&](eng::Object* o) {
    // The template carries a Rocket too, so only an active object is taken for the shell in
    // flight.
    if (Rocket* r = o->getComponent<Rocket>(); r && o->activeInHierarchy()) shell = r;
  });
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->sourceItemType, ItemType::Tank);
  EXPECT_EQ(shell->owner.get(), me);
  EXPECT_FALSE(shell->bImmediateExplode);
  EXPECT_EQ(audio->tankShots, 1);

  seconds(0.5f);
  v->onAttackHeld();
  EXPECT_EQ(shells, 1);
  seconds(0.6f);
  v->onAttackHeld();
  EXPECT_EQ(shells, 2);

  // Without a muzzle there is nowhere to launch from, yet the attack still starts a new reload.
  // The wait of 1.1 s matters: the old reload has to run out first, or the value of 1 below would
  // prove nothing.
  engine.destroyImmediate(v->tag_muzzle.get());
  seconds(1.1f);
  v->onAttackHeld();
  EXPECT_EQ(shells, 2);
  EXPECT_FLOAT_EQ(v->reloadTimeLeft, 1);
}

// The autopilot's substitute body owns the shell, so the kill is credited to it and the feed shows
// its nickname. The victim stands 12 m ahead on +z, in line with a turret that has not turned.
TEST_F(TankTest, AnAutopilotsShellIsTheTanksAndItsVictimDiesByTheTank) {
  floor();
  eng::Object* o = manager->spawnVehicle("Tank", {0, 0.5f, 0}, {0, 0, 0});
  auto* ai = o->addComponent<VehicleAI>();
  ai->team = AITeam::Reds;
  frame();
  Character* tankBody = ai->fakeChar.get();
  ASSERT_NE(tankBody, nullptr);
  EXPECT_EQ(tankBody->getNickName(), "Tank") << "the kill feed names the tank";
  Character* victim = bot({0, 0, 12}, AITeam::Blues, "Victim");
  std::vector<std::string> deaths;
  CharacterPlayerHooks::onPlayerDeath = [&](const std::string& victimName, const std::string& killer, ItemType cause) {
    deaths.push_back(killer + " killed " + victimName + " with " + itemTypeName(cause));
  };
  frame();
  Vehicle* v = o->getComponent<Vehicle>();
  // Clears whatever reload is left so that the shot by hand goes off at once.
  v->reloadTimeLeft = 0;
  v->onAttackHeld();
  ASSERT_EQ(shells, 1);
  // Waits two seconds at most and stops as soon as the victim dies.
  for (int i = 0; i < 120 && victim->isAlive(); ++i) frame();
  EXPECT_FALSE(victim->isAlive());
  EXPECT_EQ(deaths, (std::vector<std::string>{"Tank killed Victim with Tank"}));
  EXPECT_EQ(tankBody->kills, 1);
  EXPECT_TRUE(log.contains("(Tank) with Tank: ")) << "the explosion's line names its owner";
  EXPECT_TRUE(v->isAlive()) << "its own shell spares it";
}

TEST_F(TankTest, ANetworkShotIsReportedBeforeTheShellFlies) {
  Vehicle* v = spawnTank({0, 50, 0});
  v->networkedID = 17;
  RunningGame::netState = 2;
  // Both start at -1, so a hook that never ran can't be mistaken for one that ran while zero
  // shells were out.
  int reported = -1, shellsWhenReported = -1;
  VehicleNetHooks::onTankShoot = [&](const Vehicle& t) {
    reported = t.networkedID;
    shellsWhenReported = shells;
  };
  v->onAttackHeld();
  RunningGame::netState = 0;
  EXPECT_EQ(reported, 17);
  EXPECT_EQ(shellsWhenReported, 0);
  EXPECT_EQ(shells, 1);
  // The server's report of another player's shot fires without reload.
  v->reloadTimeLeft = 0;
  v->doNetworkedRocketAttack();
  EXPECT_EQ(shells, 2);
  EXPECT_FLOAT_EQ(v->reloadTimeLeft, 0);
}

// The first blast comes with the hit, the fifth within 1 s and the tenth within 2.6 s. Only after
// the last do the driver, the doors and the wheels leave the car.
TEST_F(TankTest, ADestroyedCarBurnsFiveTimesTwiceThenDropsItsWheelsAndDoors) {
  flatTerrain();
  Character* me = player({3, 0, 0});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  me->warpToVehicle(v, 0);
  seconds(1);
  ASSERT_EQ(v->owner.get(), me);
  ASSERT_FALSE(doorsOf(v).empty());
  std::vector<eng::Object*> wheelNodes;
  // The wheel nodes are collected beforehand because GetWheelCount is 0 after the sequence. They
  // can still be used then, since they are detached from the car and not destroyed.
  for (int i = 0; i < v->GetWheelCount(); ++i) wheelNodes.push_back(v->GetWheel(i));

  v->applyDamage_offline(nullptr, 1000, ItemType::WP_Bazooka);
  EXPECT_EQ(explosions, 1);
  seconds(1);
  EXPECT_EQ(explosions, 5);
  EXPECT_EQ(v->owner.get(), me);  // still inside while it burns
  v->applyDamage_offline(nullptr, 1000, ItemType::WP_Bazooka);  // a dead car takes nothing
  seconds(1.6f);
  // Exactly ten also shows that the second hit started no sequence of its own.
  EXPECT_EQ(explosions, 10);
  EXPECT_FALSE(v->isExploding());
  EXPECT_EQ(v->owner.get(), nullptr);
  EXPECT_TRUE(doorsOf(v).empty());
  EXPECT_TRUE(wheelCollidersOf(v).empty());
  EXPECT_EQ(v->GetWheelCount(), 0);
  for (eng::Object* w : wheelNodes) {
    EXPECT_EQ(w->parent(), nullptr);
    // A loose wheel needs its own body and collider to fall and lie on the ground once it has no
    // parent.
    EXPECT_NE(w->getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_NE(w->getComponent<eng::Collider>(), nullptr);
  }
  seconds(2);
  for (eng::Object* w : wheelNodes) EXPECT_NEAR(w->position().y, 0.32f, 0.1f) << "the loose wheel lies on the ground";
}

// The tank runs through the same ten blasts as a car but differs at the end: its hull changes
// material and the six wheel colliders stay. A later repair only has to put the working material
// back.
TEST_F(TankTest, ADestroyedTankIsCharredAndKeepsItsWheels) {
  flatTerrain();
  Vehicle* v = spawnTank({0, 0.5f, 0});
  v->killThisVehWithExplosion();
  EXPECT_FLOAT_EQ(v->curHealth, 0);
  seconds(2.6f);
  EXPECT_EQ(explosions, 10);
  EXPECT_EQ(hullMaterial(v), v->td->mat_damaged.get());
  EXPECT_EQ(wheelCollidersOf(v).size(), 6u);
  v->repairTank();
  EXPECT_EQ(hullMaterial(v), v->td->mat_working.get());
}

// A repair doesn't stop the blasts at once. The sequence looks at health about one second after
// the hit: at 0.9 s nothing is logged yet, at 1.1 s it has been called off. Both vehicles then
// keep their parts and looks.
TEST_F(TankTest, ARepairDuringTheSequenceCallsItOffAndAPauseHoldsIt) {
  flatTerrain();
  Vehicle* car = spawnJeep({0, 0.5f, 0});
  Vehicle* t = spawnTank({6, 0.5f, 0});
  car->applyDamage_offline(nullptr, 1000, ItemType::WP_Bazooka);
  t->applyDamage_offline(nullptr, 5000, ItemType::WP_Bazooka);
  seconds(0.6f);
  car->repairTank();
  t->repairTank();
  seconds(0.3f);
  EXPECT_FALSE(log.contains("Player fixed vehicle during explosion!"));
  seconds(0.2f);
  EXPECT_TRUE(log.contains("Player fixed vehicle during explosion!"));
  EXPECT_FALSE(car->isExploding());
  EXPECT_FALSE(t->isExploding());
  EXPECT_EQ(car->GetWheelCount(), 4);
  EXPECT_FALSE(doorsOf(car).empty());
  EXPECT_EQ(hullMaterial(t), t->td->mat_working.get());

  // Paused, the sequence waits before its check; it ends once play goes on.
  car->applyDamage_offline(nullptr, 1000, ItemType::WP_Bazooka);
  seconds(0.5f);
  System_Main::SetGameSpeed(0);
  // Three seconds would be more than the whole sequence takes, so a car that is still exploding
  // shows that its waits follow game time.
  seconds(3);
  EXPECT_TRUE(car->isExploding());
  System_Main::ResetGameSpeed();
  // With the 0.5 s before the pause this makes 3 s of play, past the 2.6 s that the full sequence
  // needs.
  seconds(2.5f);
  EXPECT_FALSE(car->isExploding());
  EXPECT_EQ(car->GetWheelCount(), 0);
}

TEST_F(TankTest, WheelCollidersComeOffAtRunTimeAndTheHullSettlesOnTheGround) {
  flatTerrain();
  Vehicle* v = spawnTank({0, 0.5f, 0});
  // Lets the suspension settle first, so that the standing height is a fair reference for the
  // drop.
  seconds(2);
  const float standing = v->object()->position().y;
  v->removeWheelColliders();
  EXPECT_TRUE(wheelCollidersOf(v).empty());
  EXPECT_EQ(v->GetWheelCount(), 0);
  seconds(2);
  EXPECT_LT(v->object()->position().y, standing - 0.1f);
  // The ground is at 0, so an origin at -0.65 means that the underside of the box lies 0.65 above
  // the hull's origin.
  EXPECT_NEAR(v->object()->position().y, -0.65f, 0.1f) << "the hull's box rests on the ground";
  EXPECT_NE(v->object()->findDeepChild("wheel_lf_dummy"), nullptr) << "the visible wheels stay";
}

}  // namespace
