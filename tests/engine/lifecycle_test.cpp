// Lifecycle order of components, activation, destroy and weak handles.
#include "engine/engine.h"
#include "engine/log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// Shared by the components below, which append to it as their hooks run. It outlives each engine,
// so a test that compares it has to start from an empty list.
std::vector<std::string> g_events;

// Writes "tag:event" for each hook, so one list shows the order across objects. The tag is also
// the value that shows whether instantiate copies a component's data.
class Recorder : public eng::Component {
  ENG_TYPE(Recorder, eng::Component)
 public:
  Recorder() = default;
  explicit Recorder(std::string tag) : tag(std::move(tag)) {}
  std::string tag = "r";
  void onCreate() override { g_events.push_back(tag + ":created"); }
  void onEnable() override { g_events.push_back(tag + ":enabled"); }
  void onDisable() override { g_events.push_back(tag + ":disabled"); }
  void onStart() override { g_events.push_back(tag + ":started"); }
  void update() override { g_events.push_back(tag + ":update"); }
  void lateUpdate() override { g_events.push_back(tag + ":late"); }
  void onDestroy() override { g_events.push_back(tag + ":destroyed"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  eng::Engine engine;
  // A fixed step of 1/60 s makes the timing depend on the number of frames and not on the clock.
  void frame() { engine.step(1.0f / 60.0f); }
};

TEST_F(LifecycleTest, ActiveObjectRunsHooksInOrder) {
  eng::Object* o = engine.createObject("a");
  o->addComponent<Recorder>("a");
  // Created and enabled run inside add-component; start waits for the frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enabled"}));
  frame();
  frame();
  engine.destroy(o);
  EXPECT_TRUE(o->activeInHierarchy()) << "deferred destroy keeps the object until the frame ends";
  frame();
  // The destroy request comes after two frames, yet the third still runs update and late before
  // the object is disabled and destroyed. That is why there are three update pairs but a single
  // start.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enabled", "a:started", "a:update", "a:late",
                                                "a:update", "a:late", "a:update", "a:late", "a:disabled",
                                                "a:destroyed"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivation) {
  eng::Object* parent = engine.createObject("p");
  // The parent must be inactive before the child gets its component. Otherwise the created and
  // enabled hooks would run inside addComponent.
  parent->setActive(false);
  eng::Object* child = engine.createObject("c", parent);
  child->addComponent<Recorder>("c");
  frame();
  EXPECT_TRUE(g_events.empty()) << "nothing runs on an object that was never active";
  parent->setActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:created", "c:enabled"}));
  frame();
  // Only the last event is checked here. It shows that the first frame after activation went
  // through to lateUpdate.
  EXPECT_EQ(g_events.back(), "c:late");
  g_events.clear();
  parent->setActive(false);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:disabled"})) << "an ancestor's deactivation disables";
  frame();
  EXPECT_EQ(g_events.size(), 1u) << "no updates while inactive";
  parent->setActive(true);
  frame();
  // The list was last cleared before the deactivation, so it still begins with that disabled
  // event. No created or started event follows, because the component has already had both.
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:disabled", "c:enabled", "c:update", "c:late"}))
      << "created and started run once only";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  eng::Object* o = engine.createObject("a");
  auto* r = o->addComponent<Recorder>("a");
  // Disabling before the first frame leaves the start pending. It is not lost: the first frame in
  // which the component is enabled runs it, ahead of update.
  r->setEnabled(false);
  frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enabled", "a:disabled"}));
  r->setEnabled(true);
  frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enabled", "a:disabled", "a:enabled", "a:started",
                                                "a:update", "a:late"}));
}

TEST_F(LifecycleTest, ImmediateDestroyKillsHandlesAtOnce) {
  eng::Object* o = engine.createObject("a");
  eng::Object* child = engine.createObject("b", o);
  auto* r = child->addComponent<Recorder>("b");
  // The handles cover the object, its child and the child's component, because destroying the top
  // must take the whole tree with it.
  eng::Handle<eng::Object> ho(o), hc(child);
  eng::Handle<Recorder> hr(r);
  engine.destroyImmediate(o);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(g_events.back(), "b:destroyed");
  // A new object may reuse the slot: the old handle still reads none.
  eng::Object* fresh = engine.createObject("fresh");
  EXPECT_FALSE(ho);
  // The new handle works while the old one stays empty, even if both refer to the same slot. A
  // handle must therefore tell apart the objects that used the slot in turn.
  EXPECT_EQ(eng::Handle<eng::Object>(fresh).get(), fresh);
}

TEST_F(LifecycleTest, DestroyAfterDelay) {
  eng::Object* o = engine.createObject("a");
  eng::Handle<eng::Object> h(o);
  engine.destroy(o, 0.5f);
  for (int i = 0; i < 20; ++i) frame();  // 0.333 s
  EXPECT_TRUE(h);
  // 20 frames are 0.333 s and 32 frames are 0.533 s, on either side of the 0.5 s delay. Staying
  // away from frame 30 keeps rounding of the summed steps out of the result.
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_FALSE(h);
}

class UpdateOrderA : public eng::Component {
  ENG_TYPE(UpdateOrderA, eng::Component)
 public:
  // The order belongs to the type and not to one component. A lower number runs earlier, so -5 in
  // the next class goes before this 10.
  static void describe(eng::TypeBuilder<UpdateOrderA>& b) { b.updateOrder(10); }
  void update() override { g_events.push_back("A"); }
};
class UpdateOrderB : public eng::Component {
  ENG_TYPE(UpdateOrderB, eng::Component)
 public:
  static void describe(eng::TypeBuilder<UpdateOrderB>& b) { b.updateOrder(-5); }
  void update() override { g_events.push_back("B"); }
};

TEST_F(LifecycleTest, UpdateOrderByTypePriorityThenCreation) {
  engine.createObject("1")->addComponent<UpdateOrderA>();
  engine.createObject("2")->addComponent<UpdateOrderB>();
  engine.createObject("3")->addComponent<UpdateOrderA>();
  engine.createObject("4")->addComponent<UpdateOrderB>();
  frame();
  // The objects were created as A, B, A, B. Both B components run first, so the type's order
  // outweighs creation order.
  EXPECT_EQ(g_events, (std::vector<std::string>{"B", "B", "A", "A"}));
}

class Spawner : public eng::Component {
  ENG_TYPE(Spawner, eng::Component)
 public:
  void update() override {
    if (!done) {
      // The flag is set before the object is made, so exactly one recorder is spawned however many
      // frames follow.
      done = true;
      object()->engine().createObject("late")->addComponent<Recorder>("late");
    }
  }
  bool done = false;
};

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
  engine.createObject("s")->addComponent<Spawner>();
  frame();
  // Creation and enabling happen at once, inside the running update. Start, update and even the
  // late update of the same frame are skipped, so a new component never gets a late update before
  // its start.
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:created", "late:enabled"}));
  frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:created", "late:enabled", "late:started", "late:update",
                                                "late:late"}));
}

TEST_F(LifecycleTest, TemplatesRunNoHooksAndInstantiateCopies) {
  eng::Object* tmpl = engine.createTemplate("Crate");
  tmpl->setLocalPosition({1, 2, 3});
  tmpl->setTag("Items");
  tmpl->setLayer(10);
  auto* r = tmpl->addComponent<Recorder>("copy");
  // Enabling the component explicitly must not run a hook either, as the empty event list below
  // confirms.
  r->setEnabled(true);
  eng::Object* inner = engine.createTemplate("Lid", tmpl);
  inner->setActive(false);
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(tmpl->isTemplate());

  eng::Object* copy = engine.instantiate(tmpl);
  // Only the top of the copy gets the "(Clone)" suffix. Its child is still called "Lid", so paths
  // below the top work in copies as they do in the template.
  EXPECT_EQ(copy->name(), "Crate(Clone)");
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->tag(), "Items");
  EXPECT_EQ(copy->layer(), 10);
  EXPECT_EQ(copy->position(), glm::vec3(1, 2, 3));
  ASSERT_EQ(copy->childCount(), 1);
  EXPECT_EQ(copy->child(0)->name(), "Lid");
  EXPECT_FALSE(copy->child(0)->activeSelf()) << "active state is kept";
  ASSERT_NE(copy->getComponent<Recorder>(), nullptr);
  EXPECT_NE(copy->getComponent<Recorder>(), r);
  EXPECT_EQ(copy->getComponent<Recorder>()->tag, "copy");
  // The hooks ran once, on the copy. The template's own recorder has the same tag, so a hook on it
  // would appear here as an extra event.
  EXPECT_EQ(g_events, (std::vector<std::string>{"copy:created", "copy:enabled"}));
}

TEST_F(LifecycleTest, FindsByNamePathTagAndType) {
  eng::Object* a = engine.createObject("A");
  eng::Object* b = engine.createObject("B", a);
  engine.createObject("C", b)->setTag("Tree");
  b->addComponent<Recorder>();
  // A plain name is matched at any depth, while a name with slashes is followed as a path.
  // findChild takes its path from the object itself, and findDeepChild searches by name below it.
  EXPECT_EQ(engine.find("B"), b);
  EXPECT_EQ(engine.find("A/B/C"), b->child(0));
  EXPECT_EQ(a->findDeepChild("C"), b->child(0));
  EXPECT_EQ(a->findChild("B/C"), b->child(0));
  EXPECT_EQ(engine.findAllWithTag("Tree").size(), 1u);
  EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 1u);
  // The object itself stays reachable through pointers. Only the searches leave it out, and
  // passing true to findObjectsOfType brings inactive objects back in.
  b->setActive(false);
  EXPECT_EQ(engine.find("B"), nullptr) << "find sees active objects only";
  EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 0u);
  EXPECT_EQ(engine.findObjectsOfType<Recorder>(true).size(), 1u);
}

TEST_F(LifecycleTest, ReparentKeepsWorldPoseOrLocalValues) {
  eng::Object* p = engine.createObject("p");
  p->setPosition({10, 0, 0});
  p->setLocalScale({2, 2, 2});
  eng::Object* c = engine.createObject("c");
  c->setPosition({12, 0, 0});
  c->setParent(p, true);
  EXPECT_NEAR(c->position().x, 12.0f, 1e-5f);
  // With the parent at 10 and scaled by 2, keeping the world position 12 needs a local one of (12
  // - 10) / 2 = 1. Likewise, a world scale of 1 becomes 0.5.
  EXPECT_NEAR(c->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(c->localScale().x, 0.5f, 1e-5f);
  eng::Object* d = engine.createObject("d");
  d->setLocalPosition({1, 0, 0});
  d->setParent(p, false);
  // Here the local value 1 is kept and the object moves: 10 + 2 * 1 = 12.
  EXPECT_NEAR(d->position().x, 12.0f, 1e-5f);
  // Without the second argument the world pose is kept, as the unchanged 12 shows.
  c->setParent(nullptr);
  EXPECT_NEAR(c->position().x, 12.0f, 1e-5f);
  EXPECT_EQ(c->parent(), nullptr);
  // A cycle is refused.
  eng::LogCapture log;
  // d is a child of p, so this would close a loop, and walks up the parents would never end. The
  // call leaves the parent as it was and logs an error.
  p->setParent(d);
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "descendant"));
}

}  // namespace

namespace {

TEST(ObjectTransform, EulerAnglesComposeYawPitchRollAndReadInZeroTo360) {
  eng::Engine engine;
  eng::Object* o = engine.createObject("o");
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch looks down
      {{0, -90, 0}, {-1, 0, 0}},  // reads back as 270
      {{45, 180, 0}, {0, -0.7071068f, -0.7071068f}},
  };
  for (const Case& c : cases) {
    // Forward is +z without rotation. In the last case the pitch of 45 first gives (0, -0.707,
    // 0.707), and the yaw of 180 then turns z negative. Applying the two in the other order would
    // give another direction.
    o->setLocalEulerAngles(c.euler);
    const glm::vec3 f = o->forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
  }
  o->setLocalEulerAngles({0, -90, 0});
  EXPECT_NEAR(o->localEulerAngles().y, 270.0f, 1e-3f);
  eng::Object* child = engine.createObject("c", o);
  child->setLocalEulerAngles({0, 90, 0});
  // The parent's 270 and the child's 90 add up to 360, which must read as 0.
  EXPECT_NEAR(child->eulerAngles().y, 0.0f, 1e-3f) << "world yaw adds the parent's";
}

// The world matrix and rotation from the root down, from the local values alone.
std::pair<glm::mat4, glm::quat> freshPose(const eng::Object* o) {
  // The chain is collected from the object upwards and then walked backwards, because each step
  // needs the finished pose of its parent.
  std::vector<const eng::Object*> chain;
  for (const eng::Object* p = o; p; p = p->parent()) chain.push_back(p);
  glm::mat4 m(1.0f);
  glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const eng::Object* p = *it;
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                            glm::scale(glm::mat4(1.0f), p->localScale());
    // The root's values are taken as they are, and only deeper rotations are normalised after
    // multiplying. The sequence of operations matters: another grouping would be equal in
    // mathematics but could differ in the last bits, which expectFresh compares.
    m = it == chain.rbegin() ? local : m * local;
    r = it == chain.rbegin() ? p->localRotation() : glm::normalize(r * p->localRotation());
  }
  return {m, r};
}

// Both comparisons are exact, with no tolerance. A kept value that is slightly stale, or
// calculated in another order, counts as a failure.
void expectFresh(const eng::Object* o, const char* what) {
  const auto [m, r] = freshPose(o);
  EXPECT_EQ(o->localToWorld(), m) << what;
  EXPECT_EQ(o->rotation(), r) << what;
}

// An object keeps its world rotation and its local matrix between changes:
// every change above or at it must show in what it reads next, bit for bit
// the same as a pose worked out afresh from the local values.
TEST(ObjectTransform, KeptPoseFollowsEveryChangeAboveIt) {
  eng::Engine engine;
  eng::Object* root = engine.createObject("root");
  eng::Object* mid = engine.createObject("mid", root);
  eng::Object* leaf = engine.createObject("leaf", mid);
  eng::Object* other = engine.createObject("other");
  other->setLocalPosition({-3, 1, 2});
  other->setLocalEulerAngles({0, 30, 0});
  mid->setLocalPosition({1, 2, 3});
  leaf->setLocalPosition({0, 0, 1});
  leaf->setLocalEulerAngles({10, 0, 0});
  // The changes run in this order on the same objects, so each starts from the state the previous
  // one left. The last two depend on it: mid first goes under other and then returns to root with
  // its world pose kept.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"root turned", [&] { root->setLocalEulerAngles({0, 45, 0}); }},
      {"root moved", [&] { root->setLocalPosition({5, 0, -2}); }},
      {"root scaled", [&] { root->setLocalScale({2, 1, 2}); }},
      {"mid turned", [&] { mid->setRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); }},
      {"leaf set to its own pose again", [&] { leaf->setLocalPosition(leaf->localPosition()); }},
      {"mid moved under another parent", [&] { mid->setParent(other, false); }},
      {"world pose kept under the old parent", [&] { mid->setParent(root, true); }},
  };
  // Reading the leaf before each change fills its kept values. Without that, a change that fails
  // to mark them out of date would go unnoticed, since the next read would calculate them anyway.
  for (const auto& [what, change] : changes) {
    (void)leaf->rotation();  // both kept from here
    (void)leaf->localToWorld();
    change();
    expectFresh(leaf, what);
  }
  eng::Object* copy = engine.instantiate(root, glm::vec3(9, 9, 9), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const eng::Object* copiedLeaf = copy->findChild("mid/leaf");
  ASSERT_NE(copiedLeaf, nullptr);
  // The copy must not take over poses kept by the original, because its top stands somewhere else.
  expectFresh(copiedLeaf, "a copy of the tree");
  leaf->setParent(nullptr, true);
  expectFresh(leaf, "leaf moved to the top");
}

// A long chain (a bone under a weapon under an arm under a body, and deeper)
// is worked out from its nearest up-to-date ancestor down, the same bits
// whichever part of it was out of date and however deep it goes.
TEST(ObjectTransform, DeepChainsGiveTheSamePoseFromAnyOutOfDatePart) {
  eng::Engine engine;
  std::vector<eng::Object*> chain{engine.createObject("0")};
  // Each object is made under the previous one, which gives a single line of 80 with index 79 as
  // the leaf.
  for (int i = 1; i < 80; ++i) chain.push_back(engine.createObject(std::to_string(i), chain.back()));
  for (size_t i = 0; i < chain.size(); ++i) {
    // Each link gets its own position and angles, so that skipping a link or applying two in the
    // wrong order changes the result.
    const float f = static_cast<float>(i);
    chain[i]->setLocalPosition({0.1f * f, 0.5f, -0.02f * f});
    chain[i]->setLocalEulerAngles({3 + f, 7 * f, 1.5f * f});
  }
  eng::Object* leaf = chain.back();
  struct Case {
    const char* what;
    size_t changed;  // the link whose local pose changes
    size_t readFirst;  // a link read before the leaf (the leaf itself: none)
  };
  // Reading link 50 first brings links 0 to 50 up to date and leaves 51 to 79 for the leaf's read.
  // A change at link 40 leaves the links above it current, so work has to start in the middle.
  // Where 79 is read first, the leaf is updated in one go.
  const Case cases[] = {
      {"the top changed", 0, 79},
      {"a link deeper than one loop changed", 40, 79},
      {"the top changed, a middle link read first", 0, 50},
      {"the top changed, a link read first past two loops", 0, 70},
      {"the leaf's parent changed", 78, 79},
      {"the leaf changed", 79, 79},
  };
  for (const Case& c : cases) {
    (void)leaf->rotation();
    (void)leaf->localToWorld();
    // The added quaternion is not of unit length, its squares sum to 0.95, so the product has to
    // be normalised to remain a rotation.
    chain[c.changed]->setLocalRotation(glm::normalize(chain[c.changed]->localRotation() * glm::quat(0.9f, 0.1f, 0.3f, 0.2f)));
    chain[c.changed]->setLocalPosition(chain[c.changed]->localPosition() + glm::vec3(0.25f, -0.5f, 1));
    // This read must come before the leaf's. In the other order the leaf would already have
    // updated the links above it, and the partly current chain would not be tested.
    expectFresh(chain[c.readFirst], c.what);
    expectFresh(leaf, c.what);
  }
}

}  // namespace

namespace {

// A subtree's watchers (the UI's placement and its layout rebuild) look only
// at the top of a tree: every change below must reach it, through any depth,
// after the marks were cleared; a change that changes nothing must not. The
// structure mark leaves poses out.
TEST(ObjectSubtreeMark, EveryChangeBelowReachesTheTop) {
  eng::Engine engine;
  eng::Object* top = engine.createObject("top");
  eng::Object* mid = engine.createObject("mid", top);
  eng::Object* leaf = engine.createObject("leaf", mid);
  eng::Object* sibling = engine.createObject("sibling", mid);
  eng::Object* elsewhere = engine.createObject("elsewhere");
  // A second tree is needed to see that moving an object marks both the line it leaves and the
  // line it joins.
  eng::Object* stray = engine.createObject("stray", elsewhere);
  auto* recorder = leaf->addComponent<Recorder>();
  struct Case {
    const char* what;
    std::function<void()> change;
    // Whether each of the two tops must be marked after the change. The structure marks are
    // expected only where these are true and the change is a structural one.
    bool marksTop, marksElsewhere;
    bool structure;  // the change is one of what the tree is made of
  };
  // The order of the rows matters, as they share one set of objects. The recorder is used until
  // the row that destroys it, "new" must be made before it can be found, and stray has to be under
  // the leaf before it goes back. Setting a pose or an enabled state that is already there expects
  // no mark. Copying mid marks only the tree that receives the copy.
  const Case cases[] = {
      {"leaf moved", [&] { leaf->setLocalPosition({1, 2, 3}); }, true, false, false},
      {"leaf turned", [&] { leaf->setLocalEulerAngles({0, 20, 0}); }, true, false, false},
      {"leaf scaled", [&] { leaf->setLocalScale({2, 2, 2}); }, true, false, false},
      {"leaf set to the pose it has", [&] { leaf->setLocalPosition(leaf->localPosition()); }, false, false, false},
      {"leaf's world position set", [&] { leaf->setPosition({4, 4, 4}); }, true, false, false},
      {"component disabled", [&] { recorder->setEnabled(false); }, true, false, true},
      {"component enabled again", [&] { recorder->setEnabled(true); }, true, false, true},
      {"component enabled while it is", [&] { recorder->setEnabled(true); }, false, false, false},
      {"component added", [&] { leaf->addComponent<Recorder>("second"); }, true, false, true},
      {"component destroyed", [&] { engine.destroyImmediate(recorder); }, true, false, true},
      {"leaf deactivated", [&] { leaf->setActive(false); }, true, false, true},
      {"leaf activated", [&] { leaf->setActive(true); }, true, false, true},
      {"child made under the leaf", [&] { engine.createObject("new", leaf); }, true, false, true},
      {"child of the leaf destroyed", [&] { engine.destroyImmediate(leaf->findChild("new")); }, true, false, true},
      {"sibling order changed", [&] { sibling->setAsFirstSibling(); }, true, false, true},
      {"object from another tree moved under the leaf", [&] { stray->setParent(leaf, false); }, true, true, true},
      {"it goes back", [&] { stray->setParent(elsewhere, true); }, true, true, true},
      {"mid copied into the other tree", [&] { engine.instantiate(mid, elsewhere); }, false, true, true},
  };
  for (const Case& c : cases) {
    // Both tops are cleared before each row, or a mark from the previous change would hide a
    // missing one. Pose and structure marks have separate clears.
    for (eng::Object* o : {top, elsewhere}) {
      o->clearSubtreeChanged();
      o->clearStructureChanged();
    }
    // A leaf that kept its mark could stop the next change from being passed upwards, which is why
    // the clear is checked at the bottom of the tree.
    ASSERT_FALSE(leaf->subtreeChanged() || leaf->subtreeStructureChanged())
        << c.what << ": a clear reaches every object below";
    c.change();
    EXPECT_EQ(top->subtreeChanged(), c.marksTop) << c.what;
    EXPECT_EQ(elsewhere->subtreeChanged(), c.marksElsewhere) << c.what;
    EXPECT_EQ(top->subtreeStructureChanged(), c.marksTop && c.structure) << c.what;
    EXPECT_EQ(elsewhere->subtreeStructureChanged(), c.marksElsewhere && c.structure) << c.what;
  }
  // A subtree that comes in marked (it changed under its old parent, whose
  // watcher has not looked yet) marks its new line too.
  top->clearSubtreeChanged();
  top->clearStructureChanged();
  // The new position and the new child give the stray's old tree both kinds of change, with no
  // clear before the move. The top starts without marks, so both flags must reach it through
  // setParent.
  stray->setLocalPosition({7, 7, 7});
  engine.createObject("under the stray", stray);
  stray->setParent(leaf, false);
  EXPECT_TRUE(top->subtreeChanged()) << "a subtree that came in marked";
  EXPECT_TRUE(top->subtreeStructureChanged()) << "a subtree that came in marked";
}

}  // namespace
