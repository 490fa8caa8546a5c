// The physics step: gears, drive power, speed cap, pedals, steering angles,
// brakes and tank turning, read straight after one step; then the jeep on a
// real heightfield accelerating, turning, braking and rolling to a stop.
#include "vehicle_fixture.h"

#include <cmath>

namespace {

using vehicle_test::VehicleTest;

class VehiclePhysicsTest : public VehicleTest {
 protected:
  // A jeep hanging in the air, moving at kmh along its forward axis.
  Vehicle* movingJeep(float speedKmh, float yaw = 0) {
    Vehicle* v = spawnJeep({0, 50, 0}, yaw);
    bodyOf(v).setVelocity(v->object()->forward() * (speedKmh / 3.6f));
    return v;
  }
  static Handling& handlingOf(Vehicle* v) { return *v->getComponent<Handling>(); }
  static void step(Vehicle* v) { physicsOf(v).step(0.02f); }
};

TEST_F(VehiclePhysicsTest, GearsDrivePowerAndSteerAngleFollowTheSpeed) {
  struct Case {
    float kmh;
    float switchPoint;  // 0.66 is the record's default, 0.5 the imported preset's
    int gear;
    float accelPower;
    float steerAngle;
  };
  const Case cases[] = {
      // Default record: a band of 26.4 km/h.
      {0, 0.66f, 1, 2200, 35},
      {26.5f, 0.66f, 2, 1100, 35},
      {105.7f, 0.66f, 5, 440, 35 + (105.7f / 200 * 1.5f) * (10 - 35)},
      {180, 0.66f, 5, 440, 10},  // past 133.3 km/h the angle stays at 10
      // Parvello: a band of 20 km/h; 733.3 at 45 km/h before the wheel share.
      {45, 0.5f, 3, 733.33f, 35 + (45.0f / 200 * 1.5f) * (10 - 35)},
      {29.9f, 0.5f, 2, 1100, 35},  // the full lock up to 30 km/h
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    Vehicle* v = movingJeep(c.kmh);
    handlingOf(v).gearSwitchPoint = c.switchPoint;
    step(v);
    const VehiclePhysics& vp = physicsOf(v);
    EXPECT_EQ(vp.currentGear, c.gear);
    EXPECT_EQ(vp.lastGear, c.gear);
    EXPECT_NEAR(vp.currentAccelPower, c.accelPower, 0.05f);
    EXPECT_NEAR(vp.steerAngle, c.steerAngle, 0.01f);
    engine.destroyImmediate(v->object());
  }
}

TEST_F(VehiclePhysicsTest, AFasterCarIsCappedWithinOneStep) {
  Vehicle* v = movingJeep(250);
  step(v);
  EXPECT_NEAR(glm::length(bodyOf(v).velocity()), 200 / 3.6f, 0.01f);
}

TEST_F(VehiclePhysicsTest, PedalsBrakeAgainstTheRollAndDriveOnceNearlyStopped) {
  struct Case {
    float kmh;  // along the forward axis
    float input;
    float throttle, brake;
  };
  const Case cases[] = {
      {-3.6f, 1, 0, 1},     // rolling back, forward pressed: brakes
      {0.18f, 1, 1, 0},     // 0.05 m/s: counts as standing, drives
      {3.6f, -0.5f, 0, 0.5f},
      {-3.6f, -1, -1, 0},   // already rolling back: reverse drive
      {3.6f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h, input " << c.input);
    Vehicle* v = movingJeep(c.kmh);
    physicsOf(v).controlVertical = c.input;
    step(v);
    EXPECT_FLOAT_EQ(physicsOf(v).pedalThrottle, c.throttle);
    EXPECT_FLOAT_EQ(physicsOf(v).pedalBrake, c.brake);
    engine.destroyImmediate(v->object());
  }
}

TEST_F(VehiclePhysicsTest, WheelTorquesFollowThePedalsTheSharesAndTheHandbrake) {
  Vehicle* v = movingJeep(45);
  VehiclePhysics& vp = physicsOf(v);
  step(v);  // no input: every wheel brakes gently, none drives
  for (const VehicleWheel& w : v->wheels) {
    EXPECT_FLOAT_EQ(w.collider->brakeTorque, 2000);
    EXPECT_FLOAT_EQ(w.collider->motorTorque, 0);
  }
  vp.controlVertical = 1;
  step(v);  // rear drive: all of the 733.3 on the rear wheels
  for (const VehicleWheel& w : v->wheels) {
    EXPECT_NEAR(w.collider->motorTorque, w.IsRear() ? 733.33f : 0, 0.05f);
    EXPECT_FLOAT_EQ(w.collider->brakeTorque, 0);
  }
  vp.controlVertical = -1;
  step(v);  // brakes, split 0.53 to the front; the motor keeps its last value
  for (const VehicleWheel& w : v->wheels) {
    EXPECT_NEAR(w.collider->brakeTorque, (w.IsFront() ? 0.53f : 0.47f) * 20000, 0.5f);
    EXPECT_NEAR(w.collider->motorTorque, w.IsRear() ? 733.33f : 0, 0.05f);
  }
  vp.controlVertical = 0;
  vp.controlHandbrake = 1;
  step(v);  // the handbrake alone holds the rear wheels; full lock at any speed
  for (const VehicleWheel& w : v->wheels) EXPECT_FLOAT_EQ(w.collider->brakeTorque, w.IsRear() ? 10000 : 0);
  EXPECT_FLOAT_EQ(vp.steerAngle, 35);
}

TEST_F(VehiclePhysicsTest, FrontWheelsSteerTowardsTheTargetTheOuterOneLess) {
  Vehicle* v = movingJeep(0);
  VehiclePhysics& vp = physicsOf(v);
  vp.controlHorizontal = 1;  // right turn: the left front wheel is outside
  step(v);
  for (const VehicleWheel& w : v->wheels) {
    const float expected = w.alignment == WheelAlignment::LeftFront    ? 0.1f * 0.6f * 35
                           : w.alignment == WheelAlignment::RightFront ? 0.1f * 35
                                                                        : 0;
    EXPECT_NEAR(w.collider->steerAngle, expected, 1e-4f);
  }
  for (int i = 0; i < 200; ++i) step(v);
  for (const VehicleWheel& w : v->wheels)
    if (w.alignment == WheelAlignment::LeftFront) {
      EXPECT_NEAR(w.collider->steerAngle, 21, 0.01f);
    }
}

TEST_F(VehiclePhysicsTest, ATankTurnsOnTheSpotBelowTenKmhAndSteersLikeACarAbove) {
  for (float speed : {5.0f, 12.0f}) {
    SCOPED_TRACE(speed);
    Vehicle* v = movingJeep(speed, 90);
    handlingOf(v).bIsTank = true;
    physicsOf(v).controlHorizontal = -1;
    const float yaw = v->object()->eulerAngles().y;
    step(v);
    const float turned = v->object()->eulerAngles().y - yaw;
    // Two rear wheels: half a degree each.
    EXPECT_NEAR(turned, speed < 10 ? -1.0f : 0.0f, 1e-3f);
    if (speed < 10) {
      EXPECT_NEAR(physicsOf(v).traveled, -2 * 0.02f * 45, 1e-4f);
    }
    engine.destroyImmediate(v->object());
  }
}

TEST_F(VehiclePhysicsTest, ANetworkGameHoldsTheCarUntilFiveSecondsAfterTheModelsLoaded) {
  float progress = 0.5f;
  VehicleNetHooks::estimateDownloadProgress = [&] { return progress; };
  Vehicle* v = movingJeep(20);
  RunningGame::netState = 1;
  step(v);
  EXPECT_TRUE(bodyOf(v).isKinematic());
  EXPECT_EQ(glm::length(bodyOf(v).velocity()), 0);
  progress = 1;
  for (int i = 0; i < 249; ++i) step(v);  // 4.98 s
  EXPECT_TRUE(bodyOf(v).isKinematic());
  progress = 0.9f;  // new loading starts the wait again
  step(v);
  EXPECT_FLOAT_EQ(physicsOf(v).netFreezeTimeLeft, 5);
  progress = 1;
  for (int i = 0; i < 251; ++i) step(v);
  EXPECT_FALSE(bodyOf(v).isKinematic());
  RunningGame::netState = 0;
}

// --- on a real heightfield ----------------------------------------------------------------------

class VehicleDriveTest : public VehicleTest {
 protected:
  void SetUp() override {
    flatTerrain();
    car = spawnJeep({0, 0.6f, 0});
    seconds(1);  // settles on its springs
  }
  float yaw() const { return car->object()->eulerAngles().y; }
  Vehicle* car = nullptr;
};

TEST_F(VehicleDriveTest, StandsOnItsWheelsWithTheHullClearOfTheGround) {
  EXPECT_LT(kmh(car), 0.5f);
  for (const VehicleWheel& w : car->wheels) {
    eng::WheelHit hit;
    EXPECT_TRUE(w.collider->getGroundHit(hit)) << w.collider->object()->name();
    // The visible wheel follows the collider and sits on the ground.
    EXPECT_NEAR(w.renderWheel->position().y, 0.32f, 0.03f);
  }
  EXPECT_GT(car->object()->position().y, -0.1f);
  EXPECT_LT(std::abs(car->object()->up().y - 1), 0.01f);
}

TEST_F(VehicleDriveTest, AcceleratesTurnsRightBrakesToAStopAndRollsOutWithoutInput) {
  VehiclePhysics& vp = physicsOf(car);
  vp.controlVertical = 1;
  float top = 0;
  for (int f = 0; f < 300 && top < 40; ++f) {
    frame();
    vp.controlVertical = 1;  // the driverless controller lets go each frame
    top = std::max(top, kmh(car));
  }
  EXPECT_GE(top, 40) << "40 km/h within 5 s";
  EXPECT_GE(vp.currentGear, 2);

  const float before = yaw();
  float turned = 0, last = before;
  for (int f = 0; f < 120; ++f) {
    vp.controlVertical = 1;
    vp.controlHorizontal = 1;
    frame();
    float d = yaw() - last;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    turned += d;
    last = yaw();
  }
  EXPECT_GT(turned, 30) << "a right turn is clockwise";

  const glm::vec3 brakeAt = car->object()->position();
  int f = 0;
  for (; f < 600 && kmh(car) >= 1; ++f) {
    vp.controlVertical = -1;
    vp.controlHorizontal = 0;
    frame();
  }
  EXPECT_LT(f, 600) << "stops under the brakes";
  EXPECT_LT(glm::distance(brakeAt, car->object()->position()), 40);

  // Up to speed again, then no input: the idle brake stops it.
  for (int i = 0; i < 120; ++i) {
    vp.controlVertical = 1;
    frame();
  }
  const float coasting = kmh(car);
  EXPECT_GT(coasting, 15);
  seconds(10);
  EXPECT_LT(kmh(car), 0.5f);
}

TEST_F(VehicleDriveTest, OnItsRoofTheThrottlePushesItForward) {
  car->object()->setPositionAndRotation({0, 2, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
  seconds(2);
  ASSERT_LT(car->object()->up().y, -0.9f);
  const glm::vec3 fwd = car->object()->forward();
  const glm::vec3 start = car->object()->position();
  for (int i = 0; i < 60; ++i) {
    physicsOf(car).controlVertical = 1;
    frame();
  }
  EXPECT_GT(glm::dot(car->object()->position() - start, fwd), 0.3f);
}

}  // namespace
