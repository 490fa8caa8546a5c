// Trigger and collision hooks: once per event, to every component, for bodies
// moved by their transform too.
#include "physics_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

using physics_test::PhysicsTest;

std::vector<std::string> g_log;

class Listener : public eng::Component {
  ENG_TYPE(Listener, eng::Component)
 public:
  Listener() = default;
  explicit Listener(std::string tag) : tag(std::move(tag)) {}
  std::string tag = "l";
  eng::Collision lastEnter;
  int stays = 0;
  void onTriggerEnter(eng::Collider* other) override { g_log.push_back(tag + ":trigger+" + other->object()->name()); }
  void onTriggerStay(eng::Collider*) override { ++stays; }
  void onTriggerExit(eng::Collider* other) override { g_log.push_back(tag + ":trigger-" + other->object()->name()); }
  void onCollisionEnter(const eng::Collision& c) override {
    lastEnter = c;
    g_log.push_back(tag + ":hit+" + c.object->name());
  }
  void onCollisionExit(const eng::Collision& c) override { g_log.push_back(tag + ":hit-" + c.object->name()); }
};

class ContactsTest : public PhysicsTest {
 protected:
  void SetUp() override { g_log.clear(); }
};

TEST_F(ContactsTest, KinematicBoxMovedByTransformEntersAndLeavesStaticTriggerOnce) {
  eng::Object* zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  auto* zoneA = zone->addComponent<Listener>("zoneA");
  zone->addComponent<Listener>("zoneB");
  eng::Object* mover = box("mover", {-5, 0, 0}, {1, 1, 1});
  mover->addComponent<eng::Rigidbody>()->setKinematic(true);
  auto* moverL = mover->addComponent<Listener>("mover");

  for (int i = 0; i <= 100; ++i) {  // x from -5 to +5 in 0.1 m steps, one step per frame
    mover->setPosition({-5 + i * 0.1f, 0, 0});
    engine.step(0.02f);
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"zoneA:trigger+mover", "zoneB:trigger+mover", "mover:trigger+zone",
                                             "zoneA:trigger-mover", "zoneB:trigger-mover", "mover:trigger-zone"}));
  // Overlap while |x| < 1.5: about 30 steps, the first of which is the enter.
  EXPECT_GT(zoneA->stays, 25);
  EXPECT_LT(zoneA->stays, 32);
  EXPECT_EQ(moverL->stays, zoneA->stays);
}

// The step's broadphase takes the boxes the sync has just set for objects
// moved by code: what a mover meets is where it is on that very step, however
// it got there (a jump, a new layer, a new size, a query in between).
TEST_F(ContactsTest, AMoverMeetsWhatIsWhereItArrivesOnTheStepItArrives) {
  struct Case {
    const char* what;
    bool kinematic;   // a body, or a collider of its own moved by code
    bool relayer;     // its layer changes on the frame it arrives
    bool resize;      // its size changes on the frame it arrives
    bool rayBetween;  // a query syncs the world before the step
  };
  const Case cases[] = {
      {"kinematic body", true, false, false, false},   {"static collider", false, false, false, false},
      {"body, new layer", true, true, false, false},   {"collider, new layer", false, true, false, false},
      {"body, new size", true, false, true, false},    {"collider, new size", false, false, true, false},
      {"body, a ray between", true, false, false, true}, {"collider, a ray between", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    eng::Engine fresh;
    eng::Object* zone = fresh.createObject("zone");
    zone->addComponent<eng::BoxCollider>()->setTrigger(true);
    zone->addComponent<eng::Rigidbody>()->setKinematic(true);
    zone->addComponent<Listener>("zone");
    eng::Object* mover = fresh.createObject("mover");
    mover->setPosition({-30, 0, 0});
    auto* shape = mover->addComponent<eng::BoxCollider>();
    shape->setSize({0.5f, 0.5f, 0.5f});
    if (c.kinematic) mover->addComponent<eng::Rigidbody>()->setKinematic(true);
    for (int i = 0; i < 5; ++i) fresh.step(0.02f);
    ASSERT_TRUE(g_log.empty());
    // Out and back in, each jump far beyond the box it left.
    const glm::vec3 stops[] = {{0.6f, 0, 0}, {30, 0, 0}, {-0.6f, 0, 0}, {0, 30, 0}};
    const char* const expected[] = {"zone:trigger+mover", "zone:trigger-mover", "zone:trigger+mover",
                                    "zone:trigger-mover"};
    for (int i = 0; i < 4; ++i) {
      mover->setPosition(stops[i]);
      if (c.relayer) mover->setLayer(i % 2 ? 0 : 5);
      if (c.resize) shape->setSize(glm::vec3(i % 2 ? 0.5f : 0.4f));
      if (c.rayBetween) {
        EXPECT_TRUE(eng::physics(fresh).raycast(stops[i] + glm::vec3(0, 5, 0), {0, -1, 0}, nullptr, 10));
      }
      fresh.step(0.02f);
      ASSERT_EQ(g_log.size(), static_cast<size_t>(i + 1)) << "after the jump to stop " << i;
      EXPECT_EQ(g_log.back(), expected[i]);
      for (int k = 0; k < 2; ++k) fresh.step(0.02f);
      EXPECT_EQ(g_log.size(), static_cast<size_t>(i + 1)) << "staying at stop " << i;
    }
  }
  // A body moved by its own velocity has its box set by the step alone.
  g_log.clear();
  eng::Object* zone = box("zone", {0, 0, 0}, {1, 1, 1});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  zone->addComponent<Listener>("zone");
  eng::Rigidbody* dart = dynamicBox("dart", {-3, 0, 0}, {0.2f, 0.2f, 0.2f});
  dart->setUseGravity(false);
  dart->setVelocity({5, 0, 0});
  for (int i = 0; i < 40 && g_log.empty(); ++i) engine.step(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"zone:trigger+dart"})) << "at x " << dart->object()->position().x;
  // Reported by the step that starts at the first overlapping pose (-0.5).
  EXPECT_NEAR(dart->object()->position().x, -0.4f, 0.11f);
}

TEST_F(ContactsTest, StaticColliderMovedByCodeTriggersAndTwoStaticsNeverDo) {
  eng::Object* zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  zone->addComponent<Listener>("zone");
  eng::Object* crate = box("crate", {5, 0, 0}, {1, 1, 1});
  frames(3);
  crate->setPosition({0, 0, 0});
  frames(3);
  EXPECT_TRUE(g_log.empty()) << "a static collider inside a static trigger reports nothing";
  eng::Object* item = box("item", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = item->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  frames(2);
  item->setPosition({0.5f, 0, 0});
  frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"zone:trigger+item"}));
}

TEST_F(ContactsTest, FallingBoxReportsCollisionWithImpulseAndRelativeVelocity) {
  eng::Object* ground = floor();
  ground->addComponent<Listener>("ground");
  eng::Rigidbody* rb = dynamicBox("crate", {0, 3, 0}, {1, 1, 1}, 2);
  auto* crate = rb->object()->addComponent<Listener>("crate");
  seconds(1.5f);
  ASSERT_EQ(g_log, (std::vector<std::string>{"ground:hit+crate", "crate:hit+floor"}));
  const eng::Collision& c = crate->lastEnter;
  EXPECT_EQ(c.collider, ground->getComponent<eng::BoxCollider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the ground rises towards the falling crate";
  EXPECT_GT(c.impulse.y, 5.0f) << "the ground pushes the crate up";
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.15f);

  g_log.clear();
  rb->setVelocity({0, 8, 0});
  seconds(0.5f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"ground:hit-crate", "crate:hit-floor"}));
}

TEST_F(ContactsTest, ChildColliderContactsReachTheBodyObjectToo) {
  floor();
  eng::Object* body = engine.createObject("body");
  body->setPosition({0, 2, 0});
  body->addComponent<eng::Rigidbody>();
  body->addComponent<Listener>("body");
  eng::Object* foot = engine.createObject("foot", body);
  foot->setLocalPosition({0, -0.5f, 0});
  foot->addComponent<eng::SphereCollider>()->setRadius(0.3f);
  foot->addComponent<Listener>("foot");
  seconds(2);
  EXPECT_NEAR(body->position().y, 0.8f, 0.05f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"foot:hit+floor", "body:hit+floor"}));
}

class SwitchOff : public eng::Component {
  ENG_TYPE(SwitchOff, eng::Component)
 public:
  eng::Collider* victim = nullptr;
  void onCollisionEnter(const eng::Collision&) override {
    if (victim) victim->setEnabled(false);
  }
};

TEST_F(ContactsTest, HandlerSwitchingOffAColliderDropsItsPendingEvents) {
  floor()->addComponent<Listener>("floor");
  eng::Rigidbody* a = dynamicBox("a", {0, 2, 0}, {1, 1, 1});
  eng::Rigidbody* b = dynamicBox("b", {3, 2, 0}, {1, 1, 1});
  a->object()->addComponent<SwitchOff>()->victim = b->object()->getComponent<eng::BoxCollider>();
  b->object()->addComponent<Listener>("b");
  seconds(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"floor:hit+a"})) << "b landed in the same step but was switched off first";
}

TEST_F(ContactsTest, LayerMatrixStopsCollisionAndContacts) {
  world().ignoreLayerCollision(0, 10);
  floor();
  eng::Rigidbody* item = dynamicBox("item", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  item->object()->setLayer(10);
  eng::Rigidbody* crate = dynamicBox("crate", {3, 1, 0}, {0.5f, 0.5f, 0.5f});
  seconds(1);
  EXPECT_LT(item->object()->position().y, -1.0f) << "layer 10 falls through layer 0";
  EXPECT_NEAR(crate->object()->position().y, 0.25f, 0.05f);
  EXPECT_TRUE(world().layersCollide(10, 9));
  EXPECT_FALSE(world().layersCollide(10, 0));
  // Switching it back catches the crate's twin on the next fall.
  world().ignoreLayerCollision(0, 10, false);
  item->object()->setPosition({0, 1, 0});
  item->setVelocity({0, 0, 0});
  seconds(1);
  EXPECT_NEAR(item->object()->position().y, 0.25f, 0.05f);
}

// A collider's new layer counts from the next step, whether or not a query
// brought the world up to date in between (a ray syncs only once something
// has moved: here a post far away).
TEST_F(ContactsTest, ALayerChangedBetweenStepsCountsFromTheNextStep) {
  struct Case {
    const char* what;
    bool rayBetween;  // a query syncs the world after the change
    int finalLayer;   // the floor's layer when the step comes
    bool fallsThrough;
  };
  const Case cases[] = {
      {"changed, then stepped", false, 10, true},
      {"changed, a ray, then stepped", true, 10, true},
      {"changed, a ray, changed back", true, 0, false},
      {"changed and back, no ray", false, 0, false},
  };
  for (const Case& c : cases) {
    eng::Engine fresh;
    eng::physics(fresh).ignoreLayerCollision(0, 10);
    eng::Object* ground = fresh.createObject("floor");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({20, 1, 20});
    eng::Object* crate = fresh.createObject("crate");
    crate->setPosition({0, 0.5f, 0});
    crate->addComponent<eng::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    crate->addComponent<eng::Rigidbody>();
    eng::Object* post = fresh.createObject("post");
    post->setPosition({50, 0, 0});
    post->addComponent<eng::BoxCollider>();
    for (int i = 0; i < 20; ++i) fresh.step(1.0f / 60.0f);
    ASSERT_NEAR(crate->position().y, 0.25f, 0.05f) << c.what << ": the crate lands on the floor";
    ground->setLayer(10);
    if (c.rayBetween) {
      post->setPosition({50, 0, 1});
      EXPECT_TRUE(eng::physics(fresh).raycast({0, 5, 0}, {0, -1, 0}, nullptr, 10, 1u << 10)) << c.what;
    }
    ground->setLayer(c.finalLayer);
    for (int i = 0; i < 60; ++i) fresh.step(1.0f / 60.0f);
    if (c.fallsThrough) {
      EXPECT_LT(crate->position().y, -1.0f) << c.what;
    } else {
      EXPECT_NEAR(crate->position().y, 0.25f, 0.05f) << c.what;
    }
  }
}

TEST_F(ContactsTest, DestroyedColliderEndsItsContactsWithoutExit) {
  eng::Object* zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  zone->addComponent<Listener>("zone");
  eng::Object* mover = box("mover", {0, 0, 0}, {1, 1, 1});
  mover->addComponent<eng::Rigidbody>()->setKinematic(true);
  frames(3);
  engine.destroy(mover);
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"zone:trigger+mover"}));
}

// The pairs an object meets, by name, those with the crowd's boxes left out.
class PairNotes : public eng::Component {
  ENG_TYPE(PairNotes, eng::Component)
 public:
  std::set<std::string>* met = nullptr;
  void note(const eng::Collider* other) {
    const std::string a = object()->name(), b = other->object()->name();
    if (b.rfind("crowd", 0) != 0) met->insert(a < b ? a + "+" + b : b + "+" + a);
  }
  void onTriggerEnter(eng::Collider* other) override { note(other); }
  void onCollisionEnter(const eng::Collision& c) override { note(c.collider); }
};

class CrowdHits : public eng::Component {
  ENG_TYPE(CrowdHits, eng::Component)
 public:
  int* hits = nullptr;
  void onCollisionEnter(const eng::Collision&) override { ++*hits; }
};

// Inside a crowd of kinematic boxes on a layer that ignores itself (the
// figures' hit boxes, which the step's pair search passes over), every pair
// that may meet is found on the step it overlaps and no other, against what
// stays put in the broadphase's fixed tree too, with more kinds and layers
// than the search tells apart, and again once the crowd's layer meets itself.
TEST_F(ContactsTest, PairsInsideACrowdThatMeetsNothingAreFoundAsTheRulesSay) {
  constexpr int kCrowd = 5, kGhost = 6;  // the crowd's layer; a layer that ignores it
  world().ignoreLayerCollision(kCrowd, kCrowd);
  world().ignoreLayerCollision(kGhost, kCrowd);
  std::set<std::string> met;
  enum Kind { Static, Kinematic, Dynamic, StaticTrigger, KinematicTrigger };
  auto make = [&](const std::string& name, Kind kind, int layer, const glm::vec3& at) {
    eng::Object* o = box(name.c_str(), at, {0.6f, 0.6f, 0.6f}, layer);
    if (kind == StaticTrigger || kind == KinematicTrigger) o->getComponent<eng::BoxCollider>()->setTrigger(true);
    if (kind == Kinematic || kind == KinematicTrigger) o->addComponent<eng::Rigidbody>()->setKinematic(true);
    if (kind == Dynamic) o->addComponent<eng::Rigidbody>()->setUseGravity(false);
    o->addComponent<PairNotes>()->met = &met;
    return o;
  };
  struct Case {
    const char* name;
    Kind a;
    int layerA;
    Kind b;
    int layerB;
    bool meet;
  };
  const std::vector<Case> cases = {
      {"statics", Static, 0, Static, 0, false},
      {"wall", Static, 0, Kinematic, 0, false},  // a kinematic body meets no static collider
      {"movers", Kinematic, 0, Kinematic, 0, true},
      {"drop", Static, 0, Dynamic, 0, true},
      {"zone", StaticTrigger, 0, Static, 0, false},
      {"gate", StaticTrigger, 0, Kinematic, 0, true},
      {"hitzone", StaticTrigger, 0, Kinematic, kCrowd, true},  // a hit box in a zone
      {"hitboxes", Kinematic, kCrowd, Kinematic, kCrowd, false},
      {"ghost", Kinematic, kCrowd, Dynamic, kGhost, false},
      {"ghostfloor", Static, 0, Dynamic, kGhost, true},
      {"hitmover", Kinematic, kCrowd, Kinematic, 0, true},
      {"hitsensor", KinematicTrigger, kCrowd, Dynamic, 0, true},
  };
  // The first of each pair stays where it is made, the second arrives. The
  // crowd fills the row of cases; it moves a little every step, as
  // animated hit boxes do.
  std::vector<eng::Object*> crowd;
  for (int i = 0; i < 150; ++i) {
    eng::Object* c = box(("crowd" + std::to_string(i)).c_str(), {-2 + (i % 50) * 0.5f, (i / 50) * 0.4f, 0}, {1, 1, 1}, kCrowd);
    c->addComponent<eng::Rigidbody>()->setKinematic(true);
    crowd.push_back(c);
  }
  // Far away: one of each kind on every layer, more kinds and layers than the
  // search gives classes of their own.
  for (int layer = 0; layer < 32; ++layer)
    for (Kind k : {Static, Kinematic, Dynamic, StaticTrigger, KinematicTrigger})
      make("far" + std::to_string(layer) + "_" + std::to_string(k), k, layer, {layer * 3.0f, 50 + static_cast<float>(k) * 3, 80});
  std::vector<eng::Object*> seconds;
  for (size_t i = 0; i < cases.size(); ++i) {
    const glm::vec3 at{static_cast<float>(i) * 2, 0.4f, 0};
    make(std::string(cases[i].name) + "A", cases[i].a, cases[i].layerA, at);
    seconds.push_back(make(std::string(cases[i].name) + "B", cases[i].b, cases[i].layerB, at + glm::vec3(0, 30, 0)));
  }
  auto stepCrowd = [&](int n) {
    for (int f = 0; f < n; ++f) {
      for (size_t i = 0; i < crowd.size(); ++i)
        crowd[i]->setPosition({-2 + (i % 50) * 0.5f + (f % 2) * 0.01f, (i / 50) * 0.4f, 0});
      engine.step(1.0f / 60.0f);
    }
  };
  stepCrowd(4);  // what stays put is in the fixed tree by now
  ASSERT_TRUE(met.empty());
  for (size_t i = 0; i < cases.size(); ++i) seconds[i]->setPosition({static_cast<float>(i) * 2 + 0.3f, 0.4f, 0});
  stepCrowd(1);
  for (const Case& c : cases) {
    const std::string pair = std::string(c.name) + "A+" + c.name + "B";
    EXPECT_EQ(met.count(pair), c.meet ? 1u : 0u) << pair;
  }
  // Once the crowd's layer meets itself, so do its boxes, the crowd's own too.
  world().ignoreLayerCollision(kCrowd, kCrowd, false);
  int crowdHits = 0;
  crowd[0]->addComponent<CrowdHits>()->hits = &crowdHits;
  met.clear();
  stepCrowd(1);
  EXPECT_EQ(met.count("hitboxesA+hitboxesB"), 1u);
  EXPECT_GT(crowdHits, 0);
}

}  // namespace
