// Skid marks from a real wheel sliding sideways on a heightfield (one mark a
// spell, gone 10 s after it ends, a warning without the resource) and a
// bonnet whose hinge tears only after its first second.
#include "vehicle_fixture.h"

#include "vehicles/skidtrail.h"
#include "vehicles/vehicle_breakable_joint.h"

#include "engine/physics/joints.h"
#include "engine/scene_data/particles.h"

#include <cstdio>

namespace {

using vehicle_test::VehicleTest;

// Slides a real car sideways to follow a skid mark from its first slip to its removal, and pulls
// at a hinged bonnet to see when it tears off. watchedWheel lets the car settle before adding the
// watcher, slide forces the slip frame by frame, and marks counts the result over the whole scene.
// The bonnet tests depend on time in the same way: the same pull is made before and after the
// hinge's first second.
class SkidtrailTest : public VehicleTest {
 protected:
  // A jeep standing on flat ground with a skid mark watcher on its front left wheel.
  Skidtrail* watchedWheel(bool withSmoke = true) {
    flatTerrain();
    car = spawnJeep({0, 0.5f, 0});
    seconds(2);
    eng::Object* wheel = car->GetWheel(0);
    auto* s = wheel->addComponent<Skidtrail>();
    // The collider must belong to the same wheel as the node the watcher sits on, here index 0 for
    // both.
    s->wc = car->wheels[0].collider;
    if (withSmoke) {
      eng::Object* smoke = engine.createObject("TyreSmoke");
      s->skidParticles = smoke->addComponent<eng::ParticleSystem>();
    }
    frame();
    return s;
  }
  int marks() const {
    int n = 0;
    engine.forEachObject([&](eng::Object* o) { n += o->name().starts_with("SkidTrail") ? 1 : 0; });
    return n;
  }
  // The velocity is set again each frame because tyre grip would soon end the slide. It replaces
  // the whole velocity, forward and vertical parts included.
  void slide(float sideways) {
    bodyOf(car).setVelocity(car->object()->right() * sideways);
    frame();
  }
  Vehicle* car = nullptr;
};

TEST_F(SkidtrailTest, ASidewaysSlideLaysOneMarkWhichGoesTenSecondsAfterTheSlide) {
  makeSkidTrailTemplate(engine);
  Skidtrail* s = watchedWheel();
  EXPECT_FALSE(s->skidding());
  for (int i = 0; i < 10; ++i) slide(4);
  EXPECT_TRUE(s->isSkiding);
  EXPECT_TRUE(s->skidding());
  EXPECT_EQ(marks(), 1) << "one mark however many slipping frames";
  ASSERT_TRUE(s->m_SkidTrail);
  EXPECT_EQ(s->m_SkidTrail->parent(), s->object());
  EXPECT_NEAR(s->m_SkidTrail->position().y, 0, 0.1f) << "it lies on the ground under the wheel";
  EXPECT_GT(s->skidParticles->particleCount(), 0) << "tyre smoke";

  bodyOf(car).setVelocity(glm::vec3(0.0f));
  // These 2 s and the 8.5 s below add up to 10.5 s after the slide, just past the mark's ten
  // seconds.
  seconds(2);
  EXPECT_FALSE(s->isSkiding);
  EXPECT_FALSE(s->skidding());
  EXPECT_EQ(marks(), 1) << "the finished mark stays on the ground";
  seconds(8.5f);
  EXPECT_EQ(marks(), 0);
}

TEST_F(SkidtrailTest, WithoutTheResourceOrSmokeItWarnsAndLaysNothing) {
  Skidtrail* s = watchedWheel(false);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no particle system found on car to generate smoke particles"));
  // The stop between the rounds ends the first spell, so the second slide asks for a mark anew and
  // must not warn again.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 10; ++i) slide(4);
    bodyOf(car).setVelocity(glm::vec3(0.0f));
    seconds(1);
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no resource \"SkidTrail\""));
  int warnings = 0;
  for (const auto& e : log.entries()) warnings += e.message.find("no resource") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(marks(), 0);
  EXPECT_FALSE(s->skidding());
}

class BreakableJointTest : public VehicleTest {
 protected:
  // A bonnet hinged to the world along x at its back edge, below a car node.
  eng::Object* bonnet() {
    eng::Object* body = engine.createObject("CarBody");
    body->setPosition({0, 5, 0});
    eng::Object* b = engine.createObject("Bonnet", body);
    b->setLocalPosition({0, 0, 1});
    b->addComponent<eng::BoxCollider>()->setSize({1.6f, 0.1f, 1.2f});
    auto* rb = b->addComponent<eng::Rigidbody>();
    rb->setMass(10);
    auto* hinge = b->addComponent<eng::HingeJoint>();
    // Half of the 1.2 length behind the centre, which is the back edge. No connected body is set,
    // so the hinge holds to the world.
    hinge->setAnchor({0, 0, -0.6f});
    hinge->setAxis({1, 0, 0});
    b->addComponent<VehicleBreakableJoint>();
    return b;
  }
  // Pulls the bonnet up hard for a few steps.
  void yank(eng::Object* b) {
    for (int i = 0; i < 5; ++i) {
      // The body is looked up on every step, as the part may lose it once the hinge has torn.
      if (auto* rb = b->getComponent<eng::Rigidbody>()) rb->addForce({0, 20000, 0});
      frame();
    }
  }
};

TEST_F(BreakableJointTest, ABonnetHoldsInItsFirstSecondAndTearsOffAfter) {
  eng::Object* b = bonnet();
  frame();
  EXPECT_FALSE(b->getComponent<eng::Collider>()->enabled()) << "the part's collider stays off";
  // Only a few frames have passed since the bonnet was made, so this pull falls within the first
  // second and must not break it.
  yank(b);
  EXPECT_NE(b->getComponent<eng::HingeJoint>(), nullptr);
  EXPECT_NE(b->parent(), nullptr);
  EXPECT_FALSE(log.contains("OnJointBreak"));

  seconds(1);
  // By now the hinge has a finite limit of 1500, far below the pull of 20000.
  EXPECT_FLOAT_EQ(b->getComponent<eng::HingeJoint>()->breakForce(), 1500);
  yank(b);
  frame();
  EXPECT_EQ(b->getComponent<eng::HingeJoint>(), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
  float force = 0;
  // sscanf returns 1 once it has read the number. If no notice is found, force stays 0 and the
  // check below fails.
  for (const auto& e : log.entries())
    if (std::sscanf(e.message.c_str(), "OnJointBreak: Force %f on obj Bonnet!", &force) == 1) break;
  EXPECT_GT(force, 1500) << "the notice names the force that broke the hinge";
  EXPECT_FALSE(b->getComponent<eng::Collider>()->enabled());
}

}  // namespace
