// Rigid bodies: gravity, kinematic toggle, force modes, damping, freezing,
// centre of mass and inertia, box fitting.
#include "physics_fixture.h"

#include <cmath>

namespace {

using physics_test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityUntilMadeKinematicAndAgain) {
  // A start 100 m up leaves room for the whole test, since no floor is created that could stop the
  // fall.
  eng::Rigidbody* rb = dynamicBox("crate", {0, 100, 0}, {1, 1, 1});
  seconds(1);
  // One second of -9.81 m/s² in 0.02 s steps (semi-implicit Euler).
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
  // Velocity is updated before position, so 50 steps of 0.02 s fall 9.81 * 0.02² * (50 * 51 / 2) =
  // 5.003 m. That is the textbook half g t² times 51/50, which is where the 1.02 comes from.
  EXPECT_NEAR(rb->object()->position().y, 100 - 0.5f * 9.81f * 1.02f, 0.05f);
  rb->setKinematic(true);
  const float held = rb->object()->position().y;
  seconds(1);
  EXPECT_FLOAT_EQ(rb->object()->position().y, held);
  rb->setKinematic(false);
  // Starting from rest, 25 steps already fall 9.81 * 0.0004 * 325 = 1.28 m, so the 1 m bound holds
  // even if no speed is kept from before the kinematic phase.
  seconds(0.5f);
  EXPECT_LT(rb->object()->position().y, held - 1.0f);
  rb->setUseGravity(false);
  // Turning gravity off removes the acceleration but not the speed gained so far. Without this
  // reset the crate would coast downwards and the floating check would fail.
  rb->setVelocity({0, 0, 0});
  const float floating = rb->object()->position().y;
  seconds(1);
  EXPECT_NEAR(rb->object()->position().y, floating, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsNamed) {
  struct Case {
    eng::ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, input 10 along X
  };
  // With mass 2 the expected speeds are 0.1, 0.2, 5 and 10 m/s. Force and Acceleration are scaled
  // by the step length and the other two are not, while Force and Impulse are divided by the mass
  // and the other two are not. Four distinct results mean that mixing up two modes shows.
  const Case cases[] = {
      {eng::ForceMode::Force, 10.0f / 2 * 0.02f},
      {eng::ForceMode::Acceleration, 10.0f * 0.02f},
      {eng::ForceMode::Impulse, 10.0f / 2},
      {eng::ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    eng::Rigidbody* rb = dynamicBox("b", {0, 0, 0}, {1, 1, 1}, 2);
    rb->setUseGravity(false);
    // Drag would lower the speed between the two steps, and the second check needs it unchanged.
    rb->setDrag(0);
    rb->addForce({10, 0, 0}, c.mode);
    engine.step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    // No force is added before this step. One that was still applied would double the Force case
    // from 0.1 to 0.2 m/s.
    engine.step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << "forces last one step";
    // The next case puts its box at the same spot, where a leftover box would overlap it and
    // disturb the measured speed.
    engine.destroyImmediate(rb->object());
  }
}

TEST_F(RigidbodyTest, ForceAtPositionSpinsAndFreezeRotationStopsIt) {
  eng::Rigidbody* rb = dynamicBox("b", {0, 0, 0}, {1, 1, 1});
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  // The push acts one metre to the side of the centre, so a single impulse gives both linear speed
  // and spin. The expected 10 m/s along Z relies on the helper's default mass being 1.
  rb->addForceAtPosition({0, 0, 10}, {1, 0, 0}, eng::ForceMode::Impulse);
  engine.step(0.02f);
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
  // Torque r x F = (1,0,0) x (0,0,10) = (0,-10,0): turns the front (+Z) towards -X.
  EXPECT_LT(rb->angularVelocity().y, -1.0f);
  EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-4f);
  // The box is already spinning here, so the freeze has to stop existing rotation as well as
  // ignore the torque added below.
  rb->setFreezeRotation(true);
  EXPECT_TRUE(rb->freezeRotation());
  const glm::quat before = rb->object()->rotation();
  rb->addTorque({5, 5, 5}, eng::ForceMode::Impulse);
  frames(10);
  // The dot product of two unit quaternions is the cosine of half the angle between them. A
  // tolerance of 1e-5 therefore allows about half a degree of turn over the ten frames.
  EXPECT_NEAR(glm::dot(before, rb->object()->rotation()), 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
  eng::Rigidbody* rb = dynamicBox("b", {0, 0, 0}, {1, 1, 1});
  rb->setUseGravity(false);
  rb->setDrag(5);
  rb->setVelocity({10, 0, 0});
  engine.step(0.02f);
  // The divisor is 1 + 5 * 0.02 = 1.1, giving 9.09 m/s. The tolerance is tight enough to tell this
  // from multiplying by 1 - 0.1, which gives 9.0, and from exponential decay, which gives 9.05.
  EXPECT_NEAR(rb->velocity().x, 10.0f / 1.1f, 0.01f);
}

TEST_F(RigidbodyTest, CentreOfMassAndInertiaTensor) {
  eng::Object* car = engine.createObject("car");
  car->addComponent<eng::BoxCollider>()->setSize({2, 1, 4});
  auto* rb = car->addComponent<eng::Rigidbody>();
  rb->setMass(1200);
  EXPECT_NEAR(glm::length(rb->centerOfMass()), 0, 1e-5f);
  // For a 2 x 1 x 4 box of 1200 kg the formula gives 1700 about X, 2000 about Y and 500 about Z,
  // so Y is the largest.
  const glm::vec3 box = rb->inertiaTensor();
  // A solid box: m (b² + c²) / 12 per axis, Bullet's collision margin included.
  EXPECT_NEAR(box.x, 1200 * (1 + 16) / 12.0f, 1200 * 17 / 12.0f * 0.05f);
  EXPECT_LT(box.x, box.y) << "the long box turns hardest about its vertical axis";
  rb->setCenterOfMass({0, -0.3f, 0.2f});
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.3f, 0.2f));
  EXPECT_NEAR(rb->worldCenterOfMass().y, -0.3f, 1e-5f);
  // The tensor is worked out again about the new centre. By the parallel axis rule the 0.2 m shift
  // along Z adds about 1200 * 0.2² = 48 to the Y entry.
  const glm::vec3 shifted = rb->inertiaTensor();
  EXPECT_GT(shifted.y, box.y) << "about the moved centre the box turns harder";
  // A different factor on each axis makes swapped components visible. The override must also reach
  // the simulation, which the torque below checks through the doubled Y entry.
  rb->setInertiaTensor(shifted * glm::vec3(1, 2, 3));
  EXPECT_NEAR(rb->inertiaTensor().z, shifted.z * 3, 1e-2f);
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  rb->addTorque({0, 100, 0}, eng::ForceMode::Impulse);
  engine.step(0.02f);
  EXPECT_NEAR(rb->angularVelocity().y, 100 / (shifted.y * 2), 1e-5f);
  // The object stays where the body puts it even with the offset centre.
  EXPECT_NEAR(glm::length(car->position()), 0, 0.01f);
}

TEST_F(RigidbodyTest, BodyWithChildCollidersRestsOnTheirShapes) {
  floor();
  eng::Object* table = engine.createObject("table");
  table->setPosition({0, 3, 0});
  // The body is added before its child colliders exist, so it has to take up shapes that appear
  // later. The legs and the top get no body of their own and move with the table.
  table->addComponent<eng::Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    eng::Object* leg = engine.createObject("leg", table);
    leg->setLocalPosition({x, -0.5f, 0});
    leg->addComponent<eng::BoxCollider>()->setSize({0.2f, 1, 1});
  }
  eng::Object* top = engine.createObject("top", table);
  top->addComponent<eng::BoxCollider>()->setSize({2.2f, 0.1f, 1});
  seconds(3);
  // The legs are centred 0.5 m below the table's origin and are 1 m tall, so their undersides are
  // at local -1 and the origin comes to rest at height 1.
  EXPECT_NEAR(table->position().y, 1.0f, 0.03f);
  EXPECT_NEAR(glm::dot(table->rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-3f) << "stands level on both legs";
}

TEST_F(RigidbodyTest, BoxFitsTheBoundsProviderWhenAdded) {
  // Bounds hold a centre and half extents. Returning nullopt means there is nothing to fit, and
  // the collider then keeps its default unit size, as the hidden object shows.
  eng::BoxCollider::setBoundsProvider([](const eng::Object& o) -> std::optional<eng::Bounds> {
    if (o.name() != "shown") return std::nullopt;
    return eng::Bounds{{0, 0.5f, 0}, {0.2f, 0.5f, 0.05f}};  // size 0.4 x 1 x 0.1
  });
  auto* fitted = engine.createObject("shown")->addComponent<eng::BoxCollider>();
  auto* plain = engine.createObject("hidden")->addComponent<eng::BoxCollider>();
  // The provider is static and would otherwise stay in force for later tests. The two colliders
  // took their sizes when they were added, so clearing it here does not change them.
  eng::BoxCollider::setBoundsProvider(nullptr);
  EXPECT_EQ(fitted->size(), glm::vec3(0.4f, 1, 0.1f));
  EXPECT_EQ(fitted->center(), glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(plain->size(), glm::vec3(1.0f));
  // Raise every side to at least 0.2 m, as item pickups do.
  fitted->setSize(glm::max(fitted->size(), glm::vec3(0.2f)));
  EXPECT_EQ(fitted->size(), glm::vec3(0.4f, 1, 0.2f));
  const eng::Bounds b = fitted->bounds();
  EXPECT_NEAR(b.size().z, 0.2f, 1e-4f);
  EXPECT_NEAR(b.center.y, 0.5f, 1e-4f);
  // A copy keeps its size rather than fitting again.
  eng::Object* copy = engine.instantiate(fitted->object());
  EXPECT_EQ(copy->getComponent<eng::BoxCollider>()->size(), glm::vec3(0.4f, 1, 0.2f));
}

TEST_F(RigidbodyTest, AddRemoveAtRunTimeAndCollisionModeNames) {
  floor();
  eng::Object* tile = box("tile", {0, 2, 0}, {1, 0.2f, 1});
  auto* rb = tile->addComponent<eng::Rigidbody>();
  rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
  seconds(2);
  EXPECT_NEAR(tile->position().y, 0.1f, 0.03f);
  // Just the body component is destroyed. The tile and its collider stay in the scene, which is
  // why the object can still be moved and checked afterwards.
  engine.destroyImmediate(rb);
  tile->setPosition({0, 5, 0});
  seconds(1);
  EXPECT_FLOAT_EQ(tile->position().y, 5.0f) << "without its body the tile is static";
  // The floor and the tile still have colliders, but the count covers rigid bodies alone.
  EXPECT_EQ(world().bodyCount(), 0);
  const auto& names = eng::Rigidbody::detectionModeNames();
  EXPECT_EQ(names.valueOf("ContinuousSpeculative"), 3);
  EXPECT_EQ(names.nameOf(1), "Continuous");
}

TEST_F(RigidbodyTest, SleepingBodyFallsWhenWhatItRestsOnIsMovedAway) {
  struct Case {
    const char* name;
    bool kinematic;
  };
  for (Case c : {Case{"kinematic shelf", true}, Case{"static shelf", false}}) {
    SCOPED_TRACE(c.name);
    eng::Object* shelf = box("shelf", {0, 1, 0}, {2, 0.2f, 2});
    if (c.kinematic) shelf->addComponent<eng::Rigidbody>()->setKinematic(true);
    eng::Rigidbody* crate = dynamicBox("crate", {0, 1.6f, 0}, {0.5f, 0.5f, 0.5f});
    seconds(6);  // the shelf, then the crate, rest for two seconds each
    // A crate that was still awake would fall anyway and prove nothing about waking, so the test
    // stops here if it never went to sleep.
    ASSERT_TRUE(crate->isSleeping());
    // The shelf is moved through its transform, with no contact or force to disturb the crate. The
    // crate rested at 1.1 + 0.25 = 1.35 m, and half a second of free fall takes it to about 0.08
    // m, well below the 0.5 m bound.
    shelf->setPosition({0, -10, 0});
    seconds(0.5f);
    EXPECT_LT(crate->object()->position().y, 0.5f);
    engine.destroyImmediate(shelf);
    engine.destroyImmediate(crate->object());
  }
}

// Settings that cannot set a resting body moving leave it asleep (a ragdoll
// check makes resting parts heavier every second and would keep them awake);
// one that can wakes it.
TEST_F(RigidbodyTest, ASleepingBodyWakesOnlyForSettingsThatCanMoveIt) {
  floor();
  struct Case {
    const char* name;
    void (*change)(eng::Rigidbody&);
    bool wakes;
  };
  const Case cases[] = {
      {"more drag", [](eng::Rigidbody& rb) { rb.setDrag(rb.drag() + 0.15f); }, false},
      {"more angular drag", [](eng::Rigidbody& rb) { rb.setAngularDrag(rb.angularDrag() + 0.15f); }, false},
      {"continuous collisions",
       [](eng::Rigidbody& rb) { rb.setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic); }, false},
      {"the same freezes again", [](eng::Rigidbody& rb) { rb.setConstraints(rb.constraints()); }, false},
      {"gravity off", [](eng::Rigidbody& rb) { rb.setUseGravity(false); }, true},
      {"a freeze lifted", [](eng::Rigidbody& rb) { rb.setConstraints(0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Rigidbody* crate = dynamicBox("crate", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
    // One freeze is set before the crate settles, so that setting the same freezes again changes
    // nothing while lifting them is a real change.
    crate->setConstraints(eng::kFreezeRotationY);
    seconds(3);
    ASSERT_TRUE(crate->isSleeping());
    c.change(*crate);
    // A single frame lets a wake-up take effect yet is too short for a woken crate to settle back
    // to sleep before the check.
    frames(1);
    EXPECT_EQ(!crate->isSleeping(), c.wakes);
    engine.destroyImmediate(crate->object());
  }
}

TEST_F(RigidbodyTest, CopiesOfATemplateFallOnTheirOwn) {
  floor();
  eng::Object* tpl = engine.createTemplate("crate");
  tpl->addComponent<eng::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  tpl->addComponent<eng::Rigidbody>()->setMass(3);
  // The one collider counted is the floor's. The template carries a collider and a body, but
  // neither enters the world until it is instantiated.
  EXPECT_EQ(world().colliderCount(), 1) << "templates take no part";
  eng::Object* a = engine.instantiate(tpl, {0, 2, 0}, glm::quat(1, 0, 0, 0));
  eng::Object* b = engine.instantiate(tpl, {5, 4, 0}, glm::quat(1, 0, 0, 0));
  seconds(2);
  EXPECT_NEAR(a->position().y, 0.25f, 0.03f);
  EXPECT_NEAR(b->position().y, 0.25f, 0.03f);
  EXPECT_FLOAT_EQ(b->getComponent<eng::Rigidbody>()->mass(), 3);
  EXPECT_EQ(world().bodyCount(), 2);
}

TEST_F(RigidbodyTest, ConcaveMeshOnADynamicBodyCollidesAsItsHull) {
  eng::LogCapture log;
  auto quad = std::make_shared<eng::CollisionMesh>();
  // The corners are ordered so that both triangles face up, towards the falling rock.
  quad->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
  quad->indices = {0, 1, 2, 0, 2, 3};
  engine.createObject("ground")->addComponent<eng::MeshCollider>()->setMesh(quad);  // triangles too
  auto tetra = std::make_shared<eng::CollisionMesh>();
  // Three of the four corners lie at y = 0, so the rock lands on a flat face and its origin ends
  // at floor height.
  tetra->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  tetra->indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  eng::Object* rock = engine.createObject("rock");
  rock->setPosition({0, 2, 0});
  rock->addComponent<eng::MeshCollider>()->setMesh(tetra);
  rock->addComponent<eng::Rigidbody>();
  seconds(2);
  EXPECT_NEAR(rock->position().y, 0, 0.05f) << "rests on the floor instead of falling through";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "convex hull"));
}

TEST_F(RigidbodyTest, FastContinuousBodyDoesNotTunnelThroughAThinWall) {
  box("wall", {0, 0, 10}, {10, 10, 0.1f});
  eng::Rigidbody* rb = dynamicBox("bullet", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, 0.1f);
  rb->setUseGravity(false);
  rb->setCollisionDetectionMode(eng::CollisionDetectionMode::Continuous);
  // In discrete steps the box would be at z = 6 and then z = 12, never overlapping the 0.1 m wall
  // at z = 10. Unhindered it would travel 150 m in the half second.
  rb->setVelocity({0, 0, 300});  // 6 m per step
  seconds(0.5f);
  EXPECT_LT(rb->object()->position().z, 10.0f);
}

}  // namespace
