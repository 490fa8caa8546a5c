// Wheel colliders on a four-wheel rig: suspension, drive, brakes, slip, steering.
#include "physics_fixture.h"

#include <vector>

namespace {

using physics_test::PhysicsTest;

class WheelTest : public PhysicsTest {
 protected:
  eng::Rigidbody* car = nullptr;
  // The order matters: tests steer the first two entries and read a rear wheel by index. The
  // pointers belong to the wheel objects in the engine and are not freed here.
  std::vector<eng::WheelCollider*> wheels;  // front left, front right, rear left, rear right

  void SetUp() override {
    floor();
    eng::Object* root = engine.createObject("car");
    root->setPosition({0, 1.0f, 0});
    root->addComponent<eng::BoxCollider>()->setSize({1.8f, 0.5f, 4});
    car = root->addComponent<eng::Rigidbody>();
    car->setMass(1200);
    car->setCenterOfMass({0, -0.2f, 0});
    // The mounts are symmetric about the centre of mass in X and Z, which is what lets the resting
    // test expect the same load on each wheel.
    const glm::vec3 spots[] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    for (const glm::vec3& p : spots) {
      eng::Object* w = engine.createObject("wheel", root);
      w->setLocalPosition(p);
      auto* wc = w->addComponent<eng::WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.3f;
      wc->suspensionSpring = {35000, 4500, 0.5f};
      const eng::WheelFrictionCurve curve{0.18f, 1, 49.99762f, 0.1564344f, 1};
      wc->forwardFriction = curve;
      wc->sidewaysFriction = curve;
      wheels.push_back(wc);
    }
    // Each test then starts from a car at rest on loaded springs, and speeds measured later come
    // from its own inputs.
    seconds(2);  // settle on the springs
  }
  // Projecting onto the car's own forward axis gives a signed speed, negative when rolling
  // backwards, that stays valid after the car has turned.
  float forwardSpeed() { return glm::dot(car->velocity(), car->object()->forward()); }
  // Torques stay set on a wheel until they are changed. Setting both together means that switching
  // to braking also removes the motor torque.
  void allWheels(float motor, float brake) {
    for (auto* w : wheels) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
  }
};

TEST_F(WheelTest, RestsOnItsSpringsWithAllWheelsOnTheGround) {
  EXPECT_LT(glm::length(car->velocity()), 0.05f);
  for (auto* w : wheels) {
    eng::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    // A quarter of the weight is 1200 * 9.81 / 4 = 2943 N, and the spring force may differ from it
    // by ten percent.
    EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 1200 * 9.81f / 4 * 0.1f) << "each spring carries a quarter";
    EXPECT_NEAR(hit.point.y, 0, 0.01f);
    EXPECT_LT(std::abs(hit.forwardSlip), 0.05f);
    EXPECT_LT(std::abs(hit.sidewaysSlip), 0.05f);
    glm::vec3 pos;
    glm::quat rot;
    w->getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, w->radius, 0.02f) << "the visible wheel sits on the ground";
  }
}

TEST_F(WheelTest, AcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque) {
  allWheels(400, 0);
  seconds(3);
  const float speed = forwardSpeed();
  EXPECT_GT(speed, 3.0f);
  EXPECT_GT(car->object()->position().z, 3.0f);
  // A wheel that rolls without slipping turns at speed / radius radians per second. At 3 m/s and
  // 0.35 m that is 8.57 rad/s, or about 82 rpm.
  EXPECT_NEAR(wheels[0]->rpm(), speed / wheels[0]->radius * 60 / (2 * 3.14159265f), 15.0f) << "rolling, not spinning";
  allWheels(0, 3000);
  seconds(3);
  EXPECT_LT(std::abs(forwardSpeed()), 0.1f);
  EXPECT_NEAR(wheels[2]->rpm(), 0, 1.0f);
}

TEST_F(WheelTest, PositiveSteerTurnsRight) {
  allWheels(300, 0);
  wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
  seconds(3);
  EXPECT_GT(car->object()->position().x, 0.5f);
  EXPECT_GT(car->object()->forward().x, 0.1f);
}

TEST_F(WheelTest, ForcedSidewaysVelocityShowsSlipAndTheTyresBrakeIt) {
  car->setVelocity({4, 0, 0});
  // Ground hits are refreshed by a step, and one is short enough that the tyres have not yet taken
  // away the sideways speed.
  engine.step(0.02f);
  for (auto* w : wheels) {
    eng::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_GT(std::abs(hit.sidewaysSlip), 0.1f);
    EXPECT_NEAR(glm::dot(hit.sidewaysDir, glm::vec3(1, 0, 0)), 1, 1e-3f);
  }
  seconds(2);
  EXPECT_LT(std::abs(car->velocity().x), 0.2f);
}

TEST_F(WheelTest, OffTheGroundThereIsNoHitAndNoSlip) {
  // A kinematic car stays where it is put. Otherwise it would fall more than a metre in the half
  // second and the exact height below would not hold.
  car->setKinematic(true);
  car->object()->setPosition({0, 20, 0});
  allWheels(200, 0);
  seconds(0.5f);
  for (auto* w : wheels) {
    eng::WheelHit hit;
    EXPECT_FALSE(w->getGroundHit(hit));
    EXPECT_FALSE(w->isGrounded());
    glm::vec3 pos;
    glm::quat rot;
    w->getWorldPose(pos, rot);
    // The first 0.3 is the wheel mount below the car's origin and the second is the suspension
    // travel, which puts the hub at 19.4 m.
    EXPECT_NEAR(pos.y, 20 - 0.3f - 0.3f, 1e-3f) << "hangs at full extension";
    EXPECT_GT(w->rpm(), 10.0f) << "a driven wheel spins up in the air";
  }
}

}  // namespace
