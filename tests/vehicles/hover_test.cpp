// The hand-placed test rigs: the PID controller and the hover body on it,
// the four-corner hover box, and the 0 to 100 km/h test car's cap and clock.
#include "vehicle_fixture.h"

#include "vehicles/hover_pid.h"
#include "vehicles/test_veh_physics.h"
#include "vehicles/testhover.h"

namespace {

using vehicle_test::VehicleTest;

// Places weightless bodies at chosen heights and checks the speed, torque or clock that the
// test-rig scripts leave after some physics steps. With gravity off, a change of speed comes from
// the script and not from falling. The hover tests lay a floor to push against, while the car
// tests set the velocity by hand in mid-air.
class HoverTest : public VehicleTest {
 protected:
  // A weightless body at a height above the floor (its top at 0).
  eng::Rigidbody* floating(const char* name, float height) {
    eng::Object* o = engine.createObject(name);
    o->setPosition({0, height, 0});
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->setUseGravity(false);
    return rb;
  }
  float fixedDt() const { return engine.time().fixedDeltaTime; }
};

TEST_F(HoverTest, APlainProportionalControllerAnswersTheErrorAndTheHoverOnlyPushesUp) {
  floor();
  struct Case {
    float height;
    bool pushed;
  };
  for (const Case c : {Case{0.5f, true}, Case{1.5f, false}, Case{3.0f, false}}) {
    SCOPED_TRACE(c.height);
    eng::Rigidbody* rb = floating("Hover", c.height);
    auto* pid = rb->object()->addComponent<PID>();
    pid->P = 1;
    auto* h = rb->object()->addComponent<hover2>();
    h->Controller = pid;
    h->Sensor = rb->object();
    frame();
    frame();
    if (c.pushed) {
      EXPECT_NEAR(pid->lastError, 1 - c.height, 1e-3f);
      EXPECT_GT(rb->velocity().y, 0);
    } else {
      EXPECT_FLOAT_EQ(rb->velocity().y, 0) << "never pushed down";
    }
    engine.destroyImmediate(rb->object());
  }
  eng::Object* o = engine.createObject("PID");
  auto* pid = o->addComponent<PID>();
  pid->P = 1;
  EXPECT_FLOAT_EQ(pid->UpdateFixed(3, 1), 2);
  // Exactly 0.5, so nothing of the earlier error of 2 is carried over.
  EXPECT_FLOAT_EQ(pid->UpdateFixed(3, 2.5f), 0.5f);
}

TEST_F(HoverTest, EachTouchingCornerLiftsTheBoxByItsShareOfTheHoverForce) {
  floor();
  struct Case {
    float bottom;  // the box's underside above the floor
    float liftPerCorner;
  };
  for (const Case c : {Case{4.0f, 0}, Case{1.75f, 32.5f}}) {
    SCOPED_TRACE(c.bottom);
    // The box is 1 high, so its centre sits 0.5 above its underside.
    eng::Rigidbody* rb = floating("HoverBox", c.bottom + 0.5f);
    rb->object()->addComponent<eng::BoxCollider>()->setSize({2, 1, 3});
    rb->object()->addComponent<testhover>();
    frame();
    // The first step after start: four corners, no motion to damp yet.
    const float vy = rb->velocity().y;
    // Force times one fixed step gives the speed for a mass of 1: four corners at 32.5 make 130
    // times the step.
    EXPECT_NEAR(vy, 4 * c.liftPerCorner * fixedDt(), 0.05f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-3f) << "the corners balance";
    engine.destroyImmediate(rb->object());
  }
}

TEST_F(HoverTest, TheTestCarIsCappedAt200KmhAndDrivesItsWheels) {
  eng::Rigidbody* rb = floating("TestCar", 10);
  eng::Object* w = engine.createObject("Wheel", rb->object());
  auto* wc = w->addComponent<eng::WheelCollider>();
  auto* car = rb->object()->addComponent<TestVehPhysics>();
  car->wheels.emplace_back(wc);
  frame();
  // 70 m/s is 252 km/h, well over the cap.
  rb->setVelocity({0, 0, 70});
  car->controlVertical = 0.5f;
  // One fixed step is enough for both the cap and the motor torque.
  engine.step(fixedDt());
  EXPECT_NEAR(glm::length(rb->velocity()), TestVehPhysics::kMaxSpeed, 0.01f);
  EXPECT_FLOAT_EQ(wc->motorTorque, 80000);
}

TEST_F(HoverTest, TheZeroToHundredClockStartsAfterTheFirstSecondAndLogsOnce) {
  eng::Rigidbody* rb = floating("TestCar", 10);
  auto* car = rb->object()->addComponent<TestVehPhysics>();
  rb->setVelocity({0, 0, 1});  // rolling from the start
  // At 0.5 s the clock has not started although the car is rolling; at 1.1 s it has, with a start
  // time near 1.
  seconds(0.5f);
  EXPECT_FLOAT_EQ(car->time_1to100start, 0);
  seconds(0.6f);
  EXPECT_NEAR(car->time_1to100start, 1, 0.05f);
  seconds(1);
  // 30 m/s is 108 km/h, past the mark, about 2.1 s into the run.
  rb->setVelocity({0, 0, 30});
  frame();
  EXPECT_NEAR(car->time_1to100finish, 2.1f, 0.05f);
  seconds(1);
  int lines = 0;
  for (const auto& e : log.entries()) lines += e.message.starts_with("1 to 100 kmh: ") ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

}  // namespace
