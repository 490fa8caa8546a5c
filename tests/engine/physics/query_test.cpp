// Ray, sweep and overlap queries: masks, triggers, order, moved transforms.
#include "physics_fixture.h"

#include <cmath>
#include <string>

namespace {

using physics_test::PhysicsTest;
using eng::Physics;

// The static Physics calls take no engine argument, so these tests rely on them reaching the
// fixture's engine.
class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RayHitsNearestWithPointNormalDistanceAndObject) {
  box("near", {0, 0, 5}, {2, 2, 2});
  box("far", {0, 0, 10}, {2, 2, 2});
  eng::RaycastHit hit;
  // The near box spans z from 4 to 6, so the hit must be at 4 m. Measured in multiples of the
  // unnormalised direction it would come out as 4/3.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 3}, &hit, 100));  // direction need not be unit
  EXPECT_EQ(hit.object()->name(), "near");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, &hit, 3.9f)) << "max distance stops short of the box";
}

TEST_F(QueryTest, MasksAndTriggersDecideWhatRaysHit) {
  box("ground", {0, -0.5f, 0}, {10, 1, 10}, 0);
  box("rock", {0, 1, 0}, {1, 1, 1}, 29);
  eng::Object* zone = box("zone", {0, 3, 0}, {4, 1, 4}, 13);
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  box("water", {0, 5, 0}, {10, 0.2f, 10}, 4);

  struct Case {
    uint32_t mask;
    eng::QueryTriggers triggers;
    std::string expect;  // first object hit going down from y = 10, empty for none
  };
  // Going down from y = 10 the ray meets the tops of water at 5.1, zone at 3.5, rock at 1.5 and
  // ground at 0. The second and third rows differ only in the zone's layer 13, which changes
  // nothing while triggers are ignored; the fourth lets triggers count and the zone wins. No
  // object is on layer 7.
  const Case cases[] = {
      {eng::PhysicsWorld::kAllLayers, eng::QueryTriggers::Ignore, "water"},
      {1u << 0 | 1u << 29, eng::QueryTriggers::Ignore, "rock"},
      {1u << 0 | 1u << 13 | 1u << 29, eng::QueryTriggers::Ignore, "rock"},
      {1u << 0 | 1u << 13 | 1u << 29, eng::QueryTriggers::Collide, "zone"},
      {1u << 0, eng::QueryTriggers::Ignore, "ground"},
      {1u << 7, eng::QueryTriggers::Collide, ""},
  };
  for (const Case& c : cases) {
    eng::RaycastHit hit;
    const bool any = Physics::raycast({0, 10, 0}, {0, -1, 0}, &hit, 100, c.mask, c.triggers);
    // The hit is read only after a successful cast, so a miss compares as an empty name.
    EXPECT_EQ(any ? hit.object()->name() : std::string(), c.expect) << "mask " << c.mask;
  }
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  box("shell", {0, 0, 0}, {2, 2, 2});
  box("wall", {0, 0, 5}, {2, 2, 2});
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "wall");
  // z = 0.5 is still inside the shell, which ends at z = 1, so the wall is the single hit. This
  // checks that the list form leaves out the enclosing collider just as the nearest-hit form does.
  EXPECT_TRUE(Physics::raycastAll({0, 0, 0.5f}, {0, 0, 1}, 100).size() == 1);
}

TEST_F(QueryTest, SpheresBoxesAndCapsulesAreHitExactlyTurnedScaledAndInBodies) {
  auto sphere = [&](const char* name, const glm::vec3& at, float radius) {
    eng::Object* o = engine.createObject(name);
    o->setPosition(at);
    o->addComponent<eng::SphereCollider>()->setRadius(radius);
    return o;
  };
  auto capsule = [&](const char* name, const glm::vec3& at, float radius, float height) {
    eng::Object* o = engine.createObject(name);
    o->setPosition(at);
    auto* c = o->addComponent<eng::CapsuleCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    return o;
  };
  // Radius 1 under a scale of 2 gives a world radius of 2, so the front of the sphere is at z = 8.
  sphere("scaled sphere", {0, 0, 10}, 1)->setLocalScale(glm::vec3(2));
  eng::Object* lying = capsule("lying capsule", {10, 0, 10}, 0.5f, 3);
  lying->setEulerAngles({0, 0, 90});  // its axis along x
  eng::Object* turned = box("turned box", {20, 0, 10}, {2, 2, 2});
  turned->setEulerAngles({0, 45, 0});
  eng::Object* limb = capsule("limb", {30, 0, 10}, 0.25f, 2);
  limb->addComponent<eng::Rigidbody>()->setKinematic(true);
  struct Case {
    glm::vec3 from, dir;
    const char* hit;
    float distance;
  };
  // Each distance is worked out from the exact shape. At y = 1.2 the scaled sphere's half chord is
  // sqrt(4 - 1.44) = 1.6, giving 8.4. At x = 11.3 the ray is 0.3 past the straight side, where the
  // cap is still 0.4 high, giving 4.6; x = 11.6 is beyond the tip at 11.5 and misses, though a
  // bounding box with a little slack might not show it.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, "scaled sphere", 8},
      {{0, 1.2f, 0}, {0, 0, 1}, "scaled sphere", 10 - std::sqrt(4 - 1.44f)},
      // Height 3 with the caps: the side runs 1 m each way, the caps to 1.5 m.
      {{10.6f, 5, 10}, {0, -1, 0}, "lying capsule", 4.5f},
      {{11.3f, 5, 10}, {0, -1, 0}, "lying capsule", 5 - std::sqrt(0.25f - 0.09f)},
      {{11.6f, 5, 10}, {0, -1, 0}, "", 0},
      {{20, 0, 0}, {0, 0, 1}, "turned box", 10 - std::sqrt(2.0f)},                    // its edge first
      {{30, 0, 0}, {0, 0, 1}, "limb", 9.75f},                                         // a body's capsule
      {{30, 0, 10}, {0, 0, 1}, "", 0},                                                // from inside
  };
  for (const Case& c : cases) {
    eng::RaycastHit hit;
    const bool any = Physics::raycast(c.from, c.dir, &hit, 100);
    EXPECT_EQ(any ? hit.object()->name() : std::string(), c.hit) << c.from.x << " " << c.from.y;
    // Rows that expect a miss carry a distance of 0 that means nothing, so distance is compared
    // only on a hit.
    if (any) {
      EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.hit;
    }
  }
  // The normal of the side of the lying capsule points up.
  eng::RaycastHit top;
  // x = 10.3 lies within the straight side, which runs from 9 to 11, so the normal has no tilt
  // from a cap.
  ASSERT_TRUE(Physics::raycast({10.3f, 5, 10}, {0, -1, 0}, &top, 100));
  EXPECT_NEAR(top.normal.y, 1, 1e-4f);
}

TEST_F(QueryTest, TheNearestHitWinsWhereverTheShapesBoxesBegin) {
  // A long slab across the ray, turned so that its bounding box begins near
  // z = 4 though the ray meets it only near z = 9; a small box at z = 5 in
  // front of its surface is the nearest.
  eng::Object* slab = box("slab", {0, 0, 9}, {0.2f, 2, 20});
  // At 60 degrees the 10 m half length still reaches about 5 m along z, so the slab's bounds begin
  // near 3.9, before the small box's face at 4.75. A search that stopped at the first bounds it
  // entered would wrongly return the slab.
  slab->setEulerAngles({0, 60, 0});
  box("small", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "small");
  // A row of fifty: the first in line.
  for (int i = 0; i < 50; ++i) box(("row" + std::to_string(i)).c_str(), {-20, 0, 60.0f - i}, {0.5f, 0.5f, 0.5f});
  // The row is built from far to near: row0 is at z = 60 and row49 at z = 11, with its face at
  // 10.75. Creation order is therefore the reverse of hit order. The slab reaches only about 8.7 m
  // to each side, well short of x = -20.
  ASSERT_TRUE(Physics::raycast({-20, 0, 0}, {0, 0, 1}, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "row49");
  EXPECT_NEAR(hit.distance, 10.75f, 1e-3f);
}

TEST_F(QueryTest, RaycastAllIsNearestFirstAndCapped) {
  // b5 is created first and b1 last, so a result left in creation order would fail the
  // nearest-first check below.
  for (int i = 5; i >= 1; --i) box(("b" + std::to_string(i)).c_str(), {0, 0, i * 3.0f}, {1, 1, 1});
  auto hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(hits.size(), 5u);
  for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].object()->name(), "b" + std::to_string(i + 1));
  EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, eng::QueryTriggers::Ignore, 2).size(), 2u);
}

TEST_F(QueryTest, ColliderMovedByItsTransformIsWhereTheNextQuerySeesIt) {
  eng::Object* b = box("mover", {0, 0, 5}, {1, 1, 1});
  // This first ray also makes the world take in the box at its old place, so the next one passes
  // only if a query notices the later move.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
  b->setPosition({10, 0, 5});
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1})) << "no frame in between: the query resyncs";
  EXPECT_TRUE(Physics::raycast({10, 0, 0}, {0, 0, 1}));
  b->getComponent<eng::BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(Physics::raycast({10, 0, 0}, {0, 0, 1})) << "disabled colliders are never hit";
  b->getComponent<eng::BoxCollider>()->setEnabled(true);
  // The box is 1 m deep and centred at z = 5; a z scale of 4 makes it span 3 to 7, so the ray from
  // z = 0 meets it at 3.
  b->setLocalScale({1, 1, 4});
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({10, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << "scale grows the box";
}

TEST_F(QueryTest, TransformThatIsNotANumberIsRefusedWithAMessage) {
  eng::LogCapture log;
  eng::Object* b = box("lost", {0, 0, 5}, {1, 1, 1});
  eng::Rigidbody* rb = dynamicBox("faller", {3, 0, 5}, {1, 1, 1});
  // Both objects need a few good steps first, so that there is a last valid pose to fall back on
  // when the bad one arrives.
  frames(3);
  b->setPosition({std::nanf(""), 0, 5});
  rb->object()->setPosition({3, std::nanf(""), 5});
  frames(3);
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1})) << "the box stays where it was last seen";
  // Two objects stay bad for three frames, so a message on each step would give six errors instead
  // of two.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 2) << "once for each object, not once a step";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "not a number"));
  rb->object()->setPosition({3, 0, 5});
  frames(3);
  // Had the bad position reached the simulation, it would have spread into the velocity and a new
  // position alone would not have cured it.
  EXPECT_TRUE(std::isfinite(rb->velocity().y));
  EXPECT_LT(rb->object()->position().y, 0.0f) << "a good pose again falls on";
}

TEST_F(QueryTest, LinecastAndSphereCast) {
  box("post", {0, 0, 5}, {0.2f, 4, 0.2f});
  EXPECT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 10}));
  // The post's front face is at z = 4.9, so a line ending at 4.8 stops just short.
  EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 4.8f}));
  EXPECT_FALSE(Physics::raycast({0.5f, 0, 0}, {0, 0, 1})) << "a thin ray passes beside the post";
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast({0.5f, 0, 0}, 0.5f, {0, 0, 1}, &hit, 10));
  EXPECT_EQ(hit.object()->name(), "post");
  // The sphere's centre passes 0.4 m to the side of the post's edge at x = 0.1. With radius 0.5 it
  // touches when the centre is sqrt(0.25 - 0.16) = 0.3 m before the face at 4.9, so it has
  // travelled 4.6 m.
  EXPECT_NEAR(hit.distance, 5 - 0.1f - std::sqrt(0.25f - 0.16f), 0.05f);
  EXPECT_FALSE(Physics::sphereCast({0, 0, 5}, 0.3f, {0, 0, 1}, &hit, 10)) << "overlapping at the start is no hit";
}

TEST_F(QueryTest, OverlapsFindTouchingCollidersByMaskAndTriggerOption) {
  box("a", {0, 0, 0}, {1, 1, 1}, 0);
  box("b", {1.4f, 0, 0}, {1, 1, 1}, 29);
  box("c", {5, 0, 0}, {1, 1, 1}, 0);
  eng::Object* t = box("t", {0, 0, 1.2f}, {1, 1, 1}, 0);
  t->getComponent<eng::BoxCollider>()->setTrigger(true);

  // Names are joined in the order the query returns them, so the expected strings fix the order of
  // the results as well as their content.
  auto names = [](const std::vector<eng::Collider*>& cs) {
    std::string s;
    for (auto* c : cs) s += c->object()->name();
    return s;
  };
  // The sphere covers x from 0 to 1. Box a ends at 0.5 and b begins at 0.9, so both overlap it, b
  // by only 0.1 m.
  EXPECT_EQ(names(Physics::overlapSphere({0.5f, 0, 0}, 0.5f)), "ab");
  EXPECT_EQ(names(Physics::overlapSphere({0.5f, 0, 0}, 0.5f, 1u << 29)), "b");
  EXPECT_EQ(names(Physics::overlapBox({0, 0, 0.5f}, {0.2f, 0.2f, 0.5f})), "a");
  // The near face of t is at z = 0.7, within reach of this box, so the trigger option alone
  // decides whether t joins a.
  EXPECT_EQ(names(Physics::overlapBox({0, 0, 0.5f}, {0.2f, 0.2f, 0.5f}, glm::quat(1, 0, 0, 0), Physics::kAllLayers,
                                      eng::QueryTriggers::Collide)),
            "at");
  // The gap between b, which ends at x = 1.9, and c, which begins at 4.5, holds the whole query
  // box.
  EXPECT_EQ(names(Physics::overlapBox({3, 0, 0}, {0.5f, 0.5f, 0.5f})), "");
}

TEST_F(QueryTest, CompoundChildCollidersReportThemselvesAndTheirBody) {
  eng::Object* car = engine.createObject("car");
  auto* rb = car->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  eng::Object* hull = engine.createObject("hull", car);
  hull->setLocalPosition({0, 0, 0});
  hull->addComponent<eng::BoxCollider>()->setSize({2, 1, 4});
  eng::Object* cabin = engine.createObject("cabin", car);
  cabin->setLocalPosition({0, 1, 0});
  cabin->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  // The car moves after its children have their colliders, and no frame runs before the ray, so
  // the query itself must carry the parent's move down to both child shapes.
  car->setPosition({0, 0, 10});
  eng::RaycastHit hit;
  // At y = 1 the ray passes above the hull, whose top is at 0.5, and meets the cabin at z = 9.5.
  // The hit names the child that owns the collider, while the body comes from the parent.
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.object()->name(), "cabin");
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.object()->name(), "hull");
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(QueryTest, BodyAddedLaterTakesTheCollidersBelowIt) {
  eng::Object* car = engine.createObject("car");
  car->setPosition({0, 0, 10});
  eng::Object* cabin = engine.createObject("cabin", car);
  cabin->setLocalPosition({0, 1, 0});
  cabin->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  // These frames run while no body exists, so the cabin is already in the world as a static
  // collider when the car gets its body and has to change hands.
  frames(3);
  auto* rb = car->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  frames(3);
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << "the child keeps its place in the body";
  // The cabin is the body's only shape and sits 1 m above the car's origin, so the centre of mass
  // must follow it there.
  EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 1e-3f);
}

TEST_F(QueryTest, MeshCollidersHitFrontFacesAndConvexHullsFromAnySide) {
  auto quad = std::make_shared<eng::CollisionMesh>();
  quad->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  quad->indices = {0, 1, 2, 0, 2, 3};  // seen clockwise from above
  eng::Object* ground = engine.createObject("ground");
  ground->addComponent<eng::MeshCollider>()->setMesh(quad);
  EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
  EXPECT_FALSE(Physics::raycast({0, -5, 0}, {0, 1, 0})) << "the back face is not hit";

  auto tetra = std::make_shared<eng::CollisionMesh>();
  tetra->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The mesh has points but no triangles, so it serves only as a hull, and convex is switched on
  // before the mesh is given.
  eng::Object* rock = engine.createObject("rock");
  rock->setPosition({10, 0, 0});
  auto* mc = rock->addComponent<eng::MeshCollider>();
  mc->setConvex(true);
  mc->setMesh(tetra);
  eng::RaycastHit hit;
  // The slanted face is the plane x + y + z = 1 in the rock's own space. At x = 0.2 and z = 0.2 it
  // stands at y = 0.6.
  ASSERT_TRUE(Physics::raycast({10.2f, 5, 0.2f}, {0, -1, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 0.6f, 0.03f) << "the hull keeps a 1 cm margin";
}

}  // namespace
