// Joints: hinge axis, limits and breaking, fixed, character and configurable joints.
#include "physics_fixture.h"

#include <cmath>
#include <vector>

namespace {

using physics_test::PhysicsTest;

// Goes on the same object as the joint, where the break reaches it through JointBreakHandler. Each
// report is appended, so the size of forces tells how many times a break was reported as well as
// how hard it was.
class BreakRecorder : public eng::Component, public eng::JointBreakHandler {
  ENG_TYPE(BreakRecorder, eng::Component)
 public:
  std::vector<float> forces;
  void onJointBreak(float force) override { forces.push_back(force); }
};

class JointTest : public PhysicsTest {};

TEST_F(JointTest, HingeBreaksAboveItsBreakForceAndReportsTheForce) {
  eng::Rigidbody* weight = dynamicBox("weight", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 100);
  auto* hinge = weight->object()->addComponent<eng::HingeJoint>();
  // The box is 0.5 high, so a local y of 0.25 is its top face, at world y 5.25. No connected body
  // is set.
  hinge->setAnchor({0, 0.25f, 0});  // the top face, held in the world
  hinge->setAxis({1, 0, 0});
  auto* rec = weight->object()->addComponent<BreakRecorder>();
  float reported = 0;
  hinge->onBreak = [&](eng::Joint&, float f) { reported = f; };
  seconds(1);
  // The limit comes in once the weight already hangs at rest: 100 kg x 9.81 = 981 N, well under
  // 1500.
  hinge->setBreakForce(1500);
  seconds(1);
  EXPECT_TRUE(rec->forces.empty()) << "981 N stays under the limit";
  EXPECT_NEAR(weight->object()->position().y, 5, 0.01f);
  EXPECT_NEAR(glm::length(hinge->currentForce()), 981, 20);
  // Twice the mass doubles the load to 200 x 9.81 = 1962 N, past the limit, so the joint has to
  // give within the next two frames.
  weight->setMass(200);
  frames(2);
  ASSERT_EQ(rec->forces.size(), 1u);
  EXPECT_GT(rec->forces[0], 1500);
  EXPECT_NEAR(rec->forces[0], 1962, 100);
  EXPECT_FLOAT_EQ(reported, rec->forces[0]);
  // The break destroys the component, so hinge must not be dereferenced from here on; the object
  // is asked instead.
  EXPECT_EQ(weight->object()->getComponent<eng::HingeJoint>(), nullptr) << "a broken joint is destroyed";
  seconds(0.5f);
  EXPECT_LT(weight->object()->position().y, 4.0f) << "and the weight falls";
}

TEST_F(JointTest, HingedDoorSwingsAboutItsAxisWithinItsLimits) {
  eng::Rigidbody* door = dynamicBox("door", {0.5f, 1, 0}, {1, 2, 0.1f}, 20);
  door->setUseGravity(false);
  auto* hinge = door->object()->addComponent<eng::HingeJoint>();
  // The door is 1 wide and centred at x 0.5, so this edge puts the hinge line at world x 0, z 0.
  hinge->setAnchor({-0.5f, 0, 0});
  hinge->setAxis({0, 1, 0});
  hinge->useLimits = true;
  hinge->limits = {-90, 60};
  frames(2);
  // Pushes the free edge, 1 m from the hinge line and level with the door's centre, so the impulse
  // turns the door about Y.
  door->addForceAtPosition({0, 0, 30}, {1, 1, 0}, eng::ForceMode::Impulse);
  frames(20);
  EXPECT_GT(std::abs(hinge->angle()), 10.0f);
  const glm::vec3 hingePoint = door->object()->transformPoint({-0.5f, 0, 0});
  EXPECT_NEAR(glm::length(hingePoint - glm::vec3(0, 1, 0)), 0, 0.02f) << "the hinge line stays put";
  EXPECT_NEAR(door->object()->up().y, 1, 1e-3f) << "it turns about the vertical only";
  seconds(3);
  EXPECT_LT(std::abs(hinge->angle()), 92.0f);
  EXPECT_GE(hinge->angle(), -92.0f);
}

TEST_F(JointTest, FixedJointCarriesABodyWithAKinematicOne) {
  eng::Object* carrier = box("carrier", {0, 3, 0}, {1, 1, 1});
  carrier->addComponent<eng::Rigidbody>()->setKinematic(true);
  // The load's top is at 2.15 and the carrier's underside at 2.5: they never touch, so only the
  // joint can hold the load up or drag it along.
  eng::Rigidbody* load = dynamicBox("load", {0, 1.9f, 0}, {0.5f, 0.5f, 0.5f}, 5);
  auto* fixed = load->object()->addComponent<eng::FixedJoint>();
  fixed->setConnectedBody(carrier->getComponent<eng::Rigidbody>());
  seconds(0.5f);
  for (int i = 0; i < 60; ++i) {
    carrier->setPosition({i * 0.02f, 3, 0});
    frames(1);
  }
  EXPECT_NEAR(load->object()->position().x, carrier->position().x, 0.05f);
  EXPECT_NEAR(load->object()->position().y, 1.9f, 0.05f);
}

TEST_F(JointTest, CharacterAndConfigurableJointsKeepTheirAnchors) {
  // A limb hanging from a ball joint swings but stays attached.
  eng::Rigidbody* limb = dynamicBox("limb", {0, 4, 0}, {0.2f, 1, 0.2f}, 3);
  auto* cj = limb->object()->addComponent<eng::CharacterJoint>();
  cj->setAnchor({0, 0.5f, 0});
  cj->enableProjection = true;
  // The push lands at the limb's lower end, 1 m below the anchor at y 4.5.
  limb->addForceAtPosition({20, 0, 0}, {0, 3.5f, 0}, eng::ForceMode::Impulse);
  seconds(2);
  const glm::vec3 top = limb->object()->transformPoint({0, 0.5f, 0});
  EXPECT_NEAR(glm::length(top - glm::vec3(0, 4.5f, 0)), 0, 0.03f);

  // A slider: free along Y only, everything else locked.
  eng::Rigidbody* slider = dynamicBox("slider", {5, 4, 0}, {0.5f, 0.5f, 0.5f}, 3);
  auto* cfg = slider->object()->addComponent<eng::ConfigurableJoint>();
  // yMotion is left as it is, and the drop below 0 further down shows that it is free.
  cfg->xMotion = cfg->zMotion = eng::JointMotion::Locked;
  cfg->angularXMotion = cfg->angularYMotion = cfg->angularZMotion = eng::JointMotion::Locked;
  cfg->projectionMode = eng::JointProjectionMode::PositionAndRotation;
  cfg->refresh();
  // Unlocked, 30 N s on 3 kg would give 10 m/s along X, so staying within 0.02 m shows that the
  // lock holds.
  slider->addForce({30, 0, 10}, eng::ForceMode::Impulse);
  slider->addTorque({5, 5, 5}, eng::ForceMode::Impulse);
  seconds(1);
  EXPECT_LT(slider->object()->position().y, 0);
  EXPECT_NEAR(slider->object()->position().x, 5, 0.02f);
  EXPECT_NEAR(slider->object()->position().z, 0, 0.02f);
  // glm::quat takes w first, so this compares with no rotation. The absolute value is needed
  // because q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(slider->object()->rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-3f);
}

// A limb twisted about its joint's axis stops at the low limit one way and
// at the high limit the other, however far apart the two are.
TEST_F(JointTest, ACharacterJointTwistsFromItsLowLimitToItsHighLimit) {
  struct Case {
    float low, high, torque;  // degrees; the torque about the axis, N m
    // The torque's sign picks the limit: with -90..20, +40 stops at 20 and -40 at -90.
    float stopsAt;
  } cases[] = {{-90, 20, 40, 20}, {-90, 20, -40, -90}, {-20, 70, 40, 70}, {-20, 70, -40, -20}, {-30, 30, 40, 30}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " turned by " << c.torque);
    // A limb hanging from its top, the joint's axis along it.
    eng::Rigidbody* limb = dynamicBox("limb", {x += 3, 4, 0}, {0.3f, 1, 0.3f}, 3);
    limb->setAngularDrag(5);
    auto* joint = limb->object()->addComponent<eng::CharacterJoint>();
    joint->setAnchor({0, 0.5f, 0});
    // The axis runs along the limb, which makes twist a turn about the vertical; swingAxis is
    // perpendicular to it.
    joint->setAxis({0, 1, 0});
    joint->swingAxis = {1, 0, 0};
    joint->lowTwistLimit.limit = c.low;
    joint->highTwistLimit.limit = c.high;
    joint->refresh();
    for (int i = 0; i < 120; ++i) {
      // Applied again before every frame, so the limb is still pressed against its limit when the
      // angle is read.
      limb->addTorque({0, c.torque, 0});
      frames(1);
    }
    const glm::quat q = limb->object()->rotation();
    // For a turn about Y, q.y is sin(angle/2) and q.w is cos(angle/2). At 20 degrees they are
    // 0.174 and 0.985, which gives 20 back with its sign.
    const float twist = glm::degrees(2 * std::atan2(q.y, q.w));
    EXPECT_NEAR(twist, c.stopsAt, 6);
  }
}

}  // namespace
