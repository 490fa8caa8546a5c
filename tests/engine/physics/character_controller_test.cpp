// Character controller: steps, slopes, moving platforms, contact callbacks.
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using physics_test::PhysicsTest;

// Keeps a copy of every hit in order, so that a test can look through them once the walk is over.
class HitRecorder : public eng::Component, public eng::ControllerHitHandler {
  ENG_TYPE(HitRecorder, eng::Component)
 public:
  std::vector<eng::ControllerHit> hits;
  void onControllerColliderHit(const eng::ControllerHit& h) override { hits.push_back(h); }
};

// Writes "+name" on entering and "-name" on leaving, so one comparison checks which contacts came,
// in what order and how often.
class TriggerRecorder : public eng::Component {
  ENG_TYPE(TriggerRecorder, eng::Component)
 public:
  std::vector<std::string> log;
  void onTriggerEnter(eng::Collider* c) override { log.push_back("+" + c->object()->name()); }
  void onTriggerExit(eng::Collider* c) override { log.push_back("-" + c->object()->name()); }
};

class ControllerTest : public PhysicsTest {
 protected:
  // Takes the place of the feet. The capsule is 2 m high, so its centre is 1 m above them; the
  // extra 0.02 m keeps it from starting inside the floor.
  eng::CharacterController* player(const glm::vec3& feet) {
    eng::Object* o = engine.createObject("player");
    o->setLayer(9);
    o->setPosition(feet + glm::vec3(0, 1.02f, 0));
    auto* cc = o->addComponent<eng::CharacterController>();
    cc->setHeight(2);
    cc->setRadius(0.5f);
    cc->setStepOffset(0.3f);
    cc->setSlopeLimit(45);
    return cc;
  }
  // Walks along +Z at `speed` with a steady fall speed, one move per frame.
  void walk(eng::CharacterController* cc, float secs, float speed = 4) {
    const float dt = 1.0f / 60;
    for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
      // move takes a distance and not a speed, hence the dt. The steady pull downwards presses the
      // capsule to the floor in every move, which isGrounded depends on. At 4 m/s, 2.5 seconds are
      // 150 moves and 10 m of open ground.
      cc->move(glm::vec3(0, -3, speed) * dt);
      engine.step(dt);
    }
  }
  float feet(eng::CharacterController* cc) { return cc->object()->position().y - 1.0f; }
  // A ramp rising along +Z at `degrees`, meeting the floor near z = 8.
  void ramp(float degrees) {
    eng::Object* r = box("ramp", {0, 0, 0}, {6, 2, 40});
    const float a = glm::radians(degrees);
    // Turning by the negative angle about +X lifts the +Z end. This must come before up() and
    // forward() are read, since the position is worked out from the tilted axes.
    r->setRotation(glm::angleAxis(-a, glm::vec3(1, 0, 0)));
    // Put the top face's foot line at z = 8, y = 0.
    const glm::vec3 up = r->up(), along = r->forward();
    // From the centre to the low end of the top face: half the thickness up, half the length back.
    // At 30 degrees that is about (0, -9.13, -17.82), which puts the centre at (0, 9.13, 25.82).
    const glm::vec3 footFromCentre = up * 1.0f - along * 20.0f;
    r->setPosition(glm::vec3(0, 0, 8) - footFromCentre);
  }
};

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
  struct Case {
    float height;
    bool climbs;
  };
  for (Case c : {Case{0.15f, true}, Case{0.25f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.height);
    floor();
    // Centred at half its height, the step stands on the floor; its front face is at z = 4.
    eng::Object* s = box("step", {0, c.height / 2, 7}, {6, c.height, 6});
    eng::CharacterController* cc = player({0, 0, 0});
    walk(cc, 2.5f);
    if (c.climbs) {
      EXPECT_GT(cc->object()->position().z, 6.0f);
      EXPECT_NEAR(feet(cc), c.height, 0.05f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      // The capsule's centre stops one radius, 0.5 m, before the face at z = 4.
      EXPECT_NEAR(cc->object()->position().z, 4.0f - 0.5f, 0.05f) << "stopped at the step's face";
      EXPECT_NEAR(feet(cc), 0, 0.05f);
      EXPECT_TRUE(cc->collisionFlags() & eng::kCollidedSides);
    }
    // Every case builds its own floor, step and player, so all three go before the next one
    // starts.
    engine.destroyImmediate(s);
    engine.destroyImmediate(cc->object());
    engine.destroyImmediate(engine.find("floor"));
  }
}

TEST_F(ControllerTest, WalksUpGentleSlopesAndIsStoppedBySteepOnes) {
  floor();
  ramp(30);
  eng::CharacterController* cc = player({0, 0, 0});
  walk(cc, 4);
  EXPECT_GT(feet(cc), 2.0f) << "a 30 degree ramp is climbed";
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, SteeperSlopeThanTheLimitStopsIt) {
  floor();
  ramp(60);
  eng::CharacterController* cc = player({0, 0, 0});
  walk(cc, 4);
  EXPECT_LT(feet(cc), 0.3f) << "no creeping up a 60 degree ramp";
  EXPECT_LT(cc->object()->position().z, 8.0f);
  // A round end of radius 0.5 touching both floor and ramp has its centre 0.5 / tan 60, about 0.29
  // m, before the foot at z = 8, so it should rest near z = 7.7.
  EXPECT_GT(cc->object()->position().z, 7.0f);
}

TEST_F(ControllerTest, StaysGroundedRidingAMovingPlatform) {
  eng::Object* platform = box("platform", {0, 5, 0}, {4, 0.5f, 4});
  platform->addComponent<eng::Rigidbody>()->setKinematic(true);
  eng::CharacterController* cc = player({0, 5.25f, 0});
  // As a child of the platform the player is carried along, so its local position shows any
  // sliding.
  cc->object()->setParent(platform);
  const glm::vec3 start = cc->object()->localPosition();
  const float dt = 1.0f / 60;
  int grounded = 0;
  for (int i = 0; i < 240; ++i) {
    const float t = i * dt;
    platform->setPosition({3 * std::sin(t), 5 + std::sin(t * 2.0f), 2 * t});
    cc->move(glm::vec3(0, -3, 0) * dt);
    engine.step(dt);
    if (i > 10) grounded += cc->isGrounded() ? 1 : 0;
  }
  // Frames 11 to 239 are counted, 229 in all; the first ones are left out to let the player
  // settle.
  EXPECT_EQ(grounded, 229);
  EXPECT_NEAR(glm::length(cc->object()->localPosition() - start), 0, 0.05f) << "rides along without sliding off";
}

TEST_F(ControllerTest, ReportsContactsTriggersAndHonoursDisableAndTeleport) {
  floor();
  box("wall", {0, 1, 6}, {6, 2, 1});
  eng::Rigidbody* crate = dynamicBox("crate", {3, 0.5f, 2}, {1, 1, 1}, 5);
  eng::Object* zone = box("zone", {0, 1, 3}, {2, 2, 1});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  auto* zoneLog = zone->addComponent<TriggerRecorder>();
  eng::CharacterController* cc = player({0, 0, 0});
  auto* rec = cc->object()->addComponent<HitRecorder>();
  walk(cc, 2);
  ASSERT_FALSE(rec->hits.empty());
  const eng::ControllerHit* wallHit = nullptr;
  // Ends on the last wall hit. The pointer goes into rec->hits, so it is used only before that
  // list is cleared.
  for (const auto& h : rec->hits)
    if (h.object->name() == "wall") wallHit = &h;
  ASSERT_NE(wallHit, nullptr);
  EXPECT_NEAR(wallHit->normal.z, -1, 1e-3f);
  EXPECT_NEAR(wallHit->point.z, 5.5f, 0.02f);
  EXPECT_NEAR(glm::length(wallHit->moveDirection), 1, 1e-4f);
  EXPECT_EQ(wallHit->rigidbody, nullptr);
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"+player", "-player"})) << "walked through the zone";
  EXPECT_NEAR(cc->velocity().z, 0, 1e-3f) << "pressed against the wall";

  // Side-step into the crate: the hit names its body.
  rec->hits.clear();
  for (int i = 0; i < 60; ++i) {
    // From about (0, 5), one second at 3 m/s along +X and -Z leads towards the crate at (3, 2).
    cc->move(glm::vec3(3, -3, -3) / 60.0f);
    engine.step(1.0f / 60);
  }
  bool hitCrate = false;
  for (const auto& h : rec->hits) hitCrate |= h.rigidbody == crate;
  EXPECT_TRUE(hitCrate);

  cc->object()->setPosition({-20, 1.02f, -20});  // teleport
  walk(cc, 0.1f, 0);
  EXPECT_NEAR(cc->object()->position().x, -20, 1e-3f);
  EXPECT_TRUE(cc->isGrounded());

  cc->setEnabled(false);
  EXPECT_EQ(cc->move({0, 0, 5}), eng::kCollidedNone);
  EXPECT_NEAR(cc->object()->position().z, -20, 1e-3f);
  // The ray runs along +Z through the spot where the player stands, 5 m ahead, so a miss means its
  // shape is gone.
  EXPECT_FALSE(eng::Physics::raycast({-20, 1, -25}, {0, 0, 1}, nullptr, 10)) << "a disabled controller does not collide";
}

TEST_F(ControllerTest, ATriggerOnTheControllersObjectMeetsSolidsStaticOnesTooButNoTriggersNorItsOwnParts) {
  floor();
  box("post", {0, 1, 0}, {0.4f, 2, 0.4f});
  eng::Object* zone = box("zone", {1, 1, 4}, {2, 2, 1});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  // Beside the post: the capsule (radius 0.5) clears it, the wider trigger reaches it.
  eng::CharacterController* cc = player({1, 0, 0});
  auto* rec = cc->object()->addComponent<TriggerRecorder>();
  auto* sense = cc->object()->addComponent<eng::CapsuleCollider>();
  sense->setTrigger(true);
  sense->setHeight(2.2f);
  // From x = 1 the trigger reaches x = 0.1, inside the post's side at 0.2, while the capsule ends
  // at 0.5.
  sense->setRadius(0.9f);
  eng::Object* limb = engine.createObject("limb", cc->object());
  limb->setLocalPosition({-0.7f, 0, 0});  // outside the capsule, inside the trigger
  limb->addComponent<eng::BoxCollider>()->setSize({0.15f, 0.15f, 0.15f});
  limb->addComponent<eng::Rigidbody>()->setKinematic(true);
  walk(cc, 0.25f, 0);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"+floor", "+post"})) << "static solids, none of its own parts";
  rec->log.clear();
  walk(cc, 1.5f, 4);
  // The player's capsule and its wide trigger both pass through the zone, yet it is logged once,
  // because two triggers do not report each other.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"-post", "+zone", "-zone"})) << "the zone once, through the controller";
  rec->log.clear();
  engine.destroyImmediate(limb);
  cc->setEnabled(false);
  // Back beside the post, where the first walk logged "+post". With the controller off, move does
  // nothing and the walk below only steps the engine.
  cc->object()->setPosition({1, 1.02f, 0});
  walk(cc, 0.25f, 0);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"-floor"}))
      << "without its controller it is a still trigger again: it leaves the floor and meets no static post";
}

}  // namespace
