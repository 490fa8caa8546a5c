// Health and damage: start health, the armed vehicle's filter, one toast per
// death, repair, sinking and falling out of the world, and the driver's
// frame (noise, a dead driver put out).
#include "vehicle_fixture.h"

#include "characters/weapons/weapon_manager.h"
#include "vehicles/drive_plan.h"
#include "vehicles/vehicle_camera_free.h"
#include "core/system_main.h"


namespace {

using vehicle_test::VehicleTest;

// Vehicles are pushed through damage, sinking, falling, driving and ramming, and each outcome is
// read back from health, occupancy and toasts. Damage enters directly through applyDamage_offline
// or through an explosion, while water, the world's lower edge, drivers and platforms take effect
// only as frames run. Those tests therefore place the vehicle first and then advance the engine.
// Where an exact height matters, the body is made kinematic so that gravity cannot move it. The
// arming helper alters the shared jeep template, so a test that also needs a plain jeep has to
// spawn it first.
class VehicleHealthTest : public VehicleTest {
 protected:
  // An armed copy: a turret node makes the vehicle a tank for the damage rule.
  Vehicle* armedJeep(const glm::vec3& at = {0, 50, 0}) {
    // The gun goes onto the template, not onto one copy, so every jeep spawned later in the same
    // test is armed too.
    engine.createTemplate("main_gun", jeep);
    Vehicle* v = spawnJeep(at);
    return v;
  }
};

TEST_F(VehicleHealthTest, APresetStartHealthHoldsWhateverTheVehicle) {
  // The copy stays inactive until its start health is set. Starting it is what turns startHealth
  // into curHealth, so a value set after activation would come too late.
  eng::Object* o = engine.instantiateInactive(jeep);
  manager->LoadVehicle(o);
  o->getComponent<Vehicle>()->startHealth = 600;
  o->setActive(true);
  frame();
  Vehicle* v = o->getComponent<Vehicle>();
  EXPECT_FLOAT_EQ(v->curHealth, 600);
  v->applyDamage_offline(nullptr, 150, ItemType::WP_Ak47);
  // 600 - 150 leaves 450, and 450 / 600 is 0.75: the fraction is taken of the preset value, not of
  // the jeep's usual 250.
  EXPECT_FLOAT_EQ(v->getHealthFrac(), 0.75f);
}

TEST_F(VehicleHealthTest, AnArmedVehicleTakesOnlyHeavyCausesAnUnarmedOneEvery) {
  // The unarmed jeep must come first, because armedJeep changes the template both are made from.
  Vehicle* jeepCar = spawnJeep({0, 50, 0});
  Vehicle* tank = armedJeep({20, 50, 0});
  ASSERT_TRUE(tank->isArmed());
  struct Case {
    ItemType cause;
    bool hurtsArmed;
  };
  // Rifle fire and a hit without a cause bounce off the armed vehicle; the other five causes hurt
  // it.
  const Case cases[] = {{ItemType::WP_Ak47, false}, {ItemType::WP_Bazooka, true}, {ItemType::Tank, true},
                        {ItemType::Fall, true},     {ItemType::WP_PlasmaGun, true}, {ItemType::ExplosiveBarrel, true},
                        {ItemType::None, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(itemTypeName(c.cause));
    // Damage adds up over the cases, so each one compares with the health just before it. Seven
    // hits of one point keep the jeep far from its end at 250.
    const float tankBefore = tank->curHealth, jeepBefore = jeepCar->curHealth;
    tank->applyDamage_offline(nullptr, 1, c.cause);
    jeepCar->applyDamage_offline(nullptr, 1, c.cause);
    EXPECT_FLOAT_EQ(tankBefore - tank->curHealth, c.hurtsArmed ? 1 : 0);
    EXPECT_FLOAT_EQ(jeepBefore - jeepCar->curHealth, 1);
  }
}

TEST_F(VehicleHealthTest, ABlastWithinTwelveMetresDamagesEachVehicleByItsDistance) {
  Vehicle* near = spawnJeep({6, 50, 0});
  Vehicle* far = spawnJeep({20, 50, 0});
  const float full = near->curHealth;
  auto* table = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
  frame();
  // Both jeeps are falling, so the centre is taken from the near one's present position, which
  // keeps the distance at exactly 6 m.
  table->doExplosion_Interaction(near->object()->position() - glm::vec3(6, 0, 0), nullptr, true, false,
                                 ItemType::WP_Bazooka);
  EXPECT_FLOAT_EQ(near->curHealth, full - 125) << "250 x (1 - 6/12)";
  EXPECT_FLOAT_EQ(far->curHealth, full) << "20 m away";
}

TEST_F(VehicleHealthTest, ADeathToastsOncePutsTheDriverOutAndARepairBringsItBack) {
  floor();
  Character* me = player({0, 0, 5});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  me->warpToVehicle(v, 0);
  ASSERT_TRUE(v->isOwner(me));
  EXPECT_TRUE(v->isLocalPlayerInside());
  // 300 is more than the jeep's 250, so this also shows that health stops at 0 and does not go
  // negative.
  v->applyDamage_offline(nullptr, 300, ItemType::WP_Ak47);
  EXPECT_TRUE(v->isDestroyed());
  EXPECT_FLOAT_EQ(v->curHealth, 0);
  EXPECT_TRUE(me->isInVehicle()) << "the driver stays in while it burns";
  // The driver is put out at the end of the burning, not by the fatal hit, so the test has to wait
  // the sequence out.
  seconds(2.6f);
  EXPECT_FALSE(me->isInVehicle()) << "the explosions end with the driver out";
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0],
            "Your vehicle has been damaged! You can repair it in Extras menu (tap GREEN ICON at the bottom of the screen).");
  v->applyDamage_offline(nullptr, 300, ItemType::WP_Ak47);
  EXPECT_EQ(toasts.size(), 1u) << "a dead vehicle takes no more damage";

  // The counter is compared with its earlier value, so repairs counted before this point do not
  // matter.
  const int repairsBefore = System_Main::GetStat(StatCode::TankRepairsDone);
  // The call returns false although the repair goes through, so the result is no sign of failure;
  // health and the counter show what happened.
  EXPECT_FALSE(me->repairLastUsedVehicle());
  EXPECT_FLOAT_EQ(v->curHealth, 250);
  EXPECT_TRUE(v->isAlive());
  EXPECT_EQ(System_Main::GetStat(StatCode::TankRepairsDone), repairsBefore + 1);
}

TEST_F(VehicleHealthTest, UnderWaterItTakesAThousandAFrameAndLosesItsDriverAtOnce) {
  addWater(10);
  Character* me = player({0, 20, 5});
  Vehicle* v = armedJeep({0, 20, 0});
  // The vehicle has already started, so its current health must be set along with its start
  // health.
  v->startHealth = v->curHealth = 2500;  // a tank's health
  bodyOf(v).setKinematic(true);
  me->warpToVehicle(v, 0);
  v->object()->setPosition({0, 8.5f, 0});  // 1.5 m below the water level
  frame();
  EXPECT_FALSE(me->isInVehicle());
  EXPECT_FLOAT_EQ(v->curHealth, 1500);
  // Health runs 2500, 1500, 500 and then 0, so the third frame is the fatal one.
  frame();
  frame();
  EXPECT_TRUE(v->isDestroyed()) << "three frames for a tank";
  EXPECT_TRUE(toasts.empty()) << "the driver was already out";
}

// The --vehicle run with a window: the free camera watches the jeep the
// player drives into the sea, and lets go of the wreck once he is out.
TEST_F(VehicleHealthTest, DrivenIntoTheSeaTheJeepSinksWithoutTheCameraThatWatchedIt) {
  flatTerrain();
  addWater(10);  // the ground lies 10 m under the sea: every car there sinks
  Character* me = player({0, 20, 5});
  Vehicle* v = spawnJeep({0, 20, 0});
  bodyOf(v).setKinematic(true);
  auto* plan = v->object()->addComponent<DrivePlan>();
  // With driving switched off the plan still seats its driver, which the ownership check below
  // relies on.
  plan->drives = false;
  plan->driver = me;
  v->object()->addComponent<VehicleCameraFree>();
  frames(2);
  ASSERT_TRUE(v->isOwner(me));
  eng::Object* cam = eng::Camera::main(engine)->object();
  EXPECT_LT(glm::distance(cam->position(), v->object()->position()), 40) << "the free camera watches it";
  v->object()->setPosition({0, 8.5f, 0});
  // One frame under water costs 1000, four times the jeep's 250, so a single frame destroys it.
  frame();
  EXPECT_TRUE(v->isDestroyed());
  EXPECT_FALSE(me->isInVehicle());
  frame();
  EXPECT_EQ(v->object()->getComponent<VehicleCameraFree>(), nullptr);
  // The position is noted only after the free camera component has gone; a camera still attached
  // would follow the wreck down.
  const glm::vec3 before = cam->position();
  v->object()->setPosition({0, -30, 0});  // the wreck rolls down the sea floor
  frames(2);
  EXPECT_EQ(cam->position(), before) << "the camera stays out of the deep";
}

TEST_F(VehicleHealthTest, WithoutWaterOnlyAFallBelowMinusOneHundredCounts) {
  Character* me = player({0, -90, 5});
  Vehicle* v = spawnJeep({0, -90, 0});
  // Without this the jeep would fall on its own and the two heights would not be exact.
  bodyOf(v).setKinematic(true);
  me->warpToVehicle(v, 0);
  frame();
  EXPECT_TRUE(v->isAlive()) << "-90 is still inside the world";
  v->object()->setPosition({0, -101, 0});
  frame();
  EXPECT_TRUE(v->isDestroyed());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts.back(), "The vehicle has fallen outside the world!");
}

TEST_F(VehicleHealthTest, ADriverMakesADrivingNoiseEveryQuarterSecondAndADeadOneIsPutOut) {
  floor();
  int noises = 0;
  VehicleBotHooks::onCharacterDriving = [&](Character&, float speed) {
    ++noises;
    EXPECT_FLOAT_EQ(speed, 10);
  };
  Character* me = player({0, 0, 5});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  frames(30);
  EXPECT_EQ(noises, 0) << "no driver, no noise";
  me->warpToVehicle(v, 0);
  seconds(1);
  // One noise each 0.25 s makes four in a second; the margin of one allows for where the timer
  // stood when the driver got in.
  EXPECT_NEAR(noises, 4, 1);
  EXPECT_GT(playerOf(me)->cameraUpdates, 30) << "the driver's camera follows each frame";
  // Health is set directly, with no damage call, so the vehicle's own frame has to notice the dead
  // driver.
  me->health = 0;
  frame();
  EXPECT_FALSE(v->owner.alive());
}

TEST_F(VehicleHealthTest, APlatformUnderTheVehicleCarriesIt) {
  eng::Object* deck = floor(0, 0, "Platform");
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  seconds(0.5f);
  EXPECT_EQ(v->object()->parent(), deck);
  // Only the tag changes and the deck stays in place, so the tag decides whether the vehicle
  // remains its child.
  deck->setTag("Untagged");
  frame();
  EXPECT_EQ(v->object()->parent(), nullptr);
}

}  // namespace

TEST_F(VehicleHealthTest, ADrivenVehicleRunsOverTheBodiesItMeetsAndAnEmptyOneNobody) {
  flatTerrain();
  for (bool tank : {false, true}) {
    SCOPED_TRACE(tank ? "tank" : "jeep");
    Vehicle* v = tank ? spawnTank({0, 0.5f, 0}) : spawnJeep({0, 0.5f, 0});
    ASSERT_NE(v, nullptr);
    // The point lies just ahead of the bumper, farther out for the longer tank.
    const glm::vec3 front = v->object()->position() + v->object()->forward() * (tank ? 3.3f : 2.3f);
    Character* bystander = bot(front + glm::vec3(0, 0, 0.1f), AITeam::Reds, "Bystander");
    frames(5);
    EXPECT_TRUE(bystander->isAlive()) << "nobody drives it";

    // The driver starts 20 m off in each direction and is warped in, so he never stands in the
    // vehicle's way.
    Character* driver = bot({20, 0, 20}, AITeam::Blues, "Driver");
    driver->warpToVehicle(v, 0);
    Character* victim = bot(front + glm::vec3(0.5f, 0, 0.1f), AITeam::Reds, "Victim");
    Character* me = player(front + glm::vec3(-0.6f, 0.1f, -0.2f), AITeam::Reds);
    frames(5);
    EXPECT_FALSE(victim->isAlive()) << "a bot in front of the driven bumper";
    EXPECT_FLOAT_EQ(me->health, me->maxHealthIncludingUpgrades - 78) << "the local player on his capsule: one hit never kills him at full health";
    EXPECT_TRUE(driver->isAlive()) << "the driver sits inside";
    EXPECT_EQ(driver->kills, 1);
    // Everything from this pass is removed, and two frames run, so that the tank starts on the
    // spot the jeep has left.
    engine.destroy(v->object());
    for (Character* c : {bystander, driver, victim, me}) engine.destroy(c->object());
    frames(2);
  }
}
