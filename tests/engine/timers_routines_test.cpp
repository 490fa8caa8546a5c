// Named delayed calls and frame-stepped routines.
#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps an engine by fixed slices of time and checks on which step delayed method calls and
// suspended coroutines run. Pinger registers its methods under string names and invoke queues
// calls by those names, while Runner's coroutines are handed to startRoutine, which runs them up
// to their first wait. Both components record what happened, and the tests compare that record
// with the step count, step length and time scale. The last test repeats calls, copying and field
// access on a component whose first base is not eng::Component.
class Pinger : public eng::Component {
  ENG_TYPE(Pinger, eng::Component)
 public:
  static void describe(eng::TypeBuilder<Pinger>& b) {
    b.method("Ping", &Pinger::Ping).method("Pong", &Pinger::Pong);
  }
  // Stores the frame number rather than a count, so a test can tell on which step the call ran.
  void Ping() { pings.push_back(object()->engine().time().frameCount); }
  void Pong() { ++pongs; }
  std::vector<int64_t> pings;
  int pongs = 0;
};

class TimersTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }
};

TEST_F(TimersTest, InvokeFiresAfterScaledDelayOnInactiveObjects) {
  eng::Object* o = engine.createObject("o");
  auto* p = o->addComponent<Pinger>();
  ASSERT_TRUE(p->invoke("Ping", 0.25f));
  ASSERT_TRUE(p->invoke("Ping", 0.25f)) << "several pending calls of one name are allowed";
  // Neither switching off the object nor disabling the component drops or pauses the pending
  // calls.
  o->setActive(false);
  p->setEnabled(false);
  frames(2);
  EXPECT_TRUE(p->pings.empty());
  EXPECT_TRUE(p->isInvoking("Ping"));
  frames(1);
  // At 0.1 s a step the clock reads 0.2 after two steps, short of 0.25, and 0.3 after the third,
  // so both calls run in frame 3.
  EXPECT_EQ(p->pings, (std::vector<int64_t>{3, 3}));
  EXPECT_FALSE(p->isInvoking("Ping"));
}

TEST_F(TimersTest, RepeatingAndCancelByName) {
  auto* p = engine.createObject("o")->addComponent<Pinger>();
  p->invokeRepeating("Pong", 0.2f, 0.2f);
  p->invoke("Ping", 0.5f);
  frames(6);  // 0.6 s: Pong at 0.2, 0.4, 0.6
  EXPECT_EQ(p->pongs, 3);
  p->cancelInvoke("Pong");
  frames(5);
  EXPECT_EQ(p->pongs, 3);
  EXPECT_EQ(p->pings.size(), 1u) << "cancelling one name keeps the others";
}

TEST_F(TimersTest, TimeScaleSlowsInvokes) {
  auto* p = engine.createObject("o")->addComponent<Pinger>();
  p->invoke("Ping", 0.5f);
  engine.setTimeScale(0.5f);
  // Nine steps of 0.1 s at half speed make 0.45 s of scaled time; the tenth reaches the 0.5 s
  // delay.
  frames(9);
  EXPECT_TRUE(p->pings.empty());
  frames(1);
  EXPECT_EQ(p->pings.size(), 1u);
}

TEST_F(TimersTest, CallsDieWithTheComponentAndUnknownNamesAreRefused) {
  eng::Object* o = engine.createObject("o");
  auto* p = o->addComponent<Pinger>();
  p->invoke("Ping", 0.1f);
  engine.destroy(o);
  frames(3);  // would crash under the sanitizers if a call reached freed memory
  eng::LogCapture log;
  auto* q = engine.createObject("q")->addComponent<Pinger>();
  EXPECT_FALSE(q->invoke("NoSuchMethod", 1.0f));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "NoSuchMethod"));
}

class Runner : public eng::Component {
  ENG_TYPE(Runner, eng::Component)
 public:
  std::vector<std::string> trace;
  bool flag = false;

  eng::Routine scaled() {
    trace.push_back("begin");
    co_await eng::waitSeconds(1.0f);
    trace.push_back("scaled");
  }
  eng::Routine real() {
    co_await eng::waitRealSeconds(1.0f);
    trace.push_back("real");
  }
  eng::Routine frames() {
    co_await eng::nextFrame();
    trace.push_back("f1");
    co_await eng::waitFrames(2);
    trace.push_back("f3");
  }
  eng::Routine condition() {
    co_await eng::waitUntil([this] { return flag; });
    trace.push_back("flag");
  }
  // The handle is taken by value because the coroutine keeps its own copy of it across the
  // suspension; a reference could dangle by then.
  eng::Routine outer(eng::RoutineHandle inner) {
    co_await eng::waitFor(inner);
    trace.push_back("after-inner");
  }
  // Never finishes by itself, so it ends only when stopped from outside. The tick count is one for
  // the start plus one for each later resume.
  eng::Routine forever() {
    for (;;) {
      trace.push_back("tick");
      co_await eng::nextFrame();
    }
  }
};

class RoutinesTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this initialiser
  // already uses the engine.
  Runner* r = engine.createObject("r")->addComponent<Runner>();
  void frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }
};

TEST_F(RoutinesTest, FirstStepRunsInsideStartAndWaitsUseTheirClocks) {
  engine.setTimeScale(0.5f);
  r->startRoutine(r->scaled());
  EXPECT_EQ(r->trace, (std::vector<std::string>{"begin"}));
  r->startRoutine(r->real());
  frames(4);  // 1 s real, 0.5 s scaled
  EXPECT_EQ(r->trace, (std::vector<std::string>{"begin", "real"}));
  // Scaled time grows by 0.25 * 0.5 = 0.125 s a step, so the 1 s wait needs eight steps, while the
  // real-time wait was over after four.
  frames(4);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"begin", "real", "scaled"}));
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutinesTest, FrameAndConditionWaits) {
  r->startRoutine(r->frames());
  r->startRoutine(r->condition());
  frames(1);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"f1"}));
  frames(1);
  // Set before the third step, the same one on which waitFrames(2), begun in frame 1, runs out.
  // Both routines therefore resume in one step and their order shows.
  r->flag = true;
  frames(1);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"f1", "f3", "flag"})) << "resumed in start order";
}

TEST_F(RoutinesTest, WaitForAnotherRoutineAndStopByHandleAndName) {
  eng::RoutineHandle inner = r->startRoutine(r->scaled(), "inner");
  r->startRoutine(r->outer(inner));
  frames(2);
  EXPECT_TRUE(inner.running());
  // Stopped after 0.5 s of its 1 s wait, so "scaled" is never recorded. For the waiting outer
  // routine a stopped routine counts as ended, and it resumes on the next step.
  r->stopRoutine("inner");
  EXPECT_FALSE(inner.running());
  frames(1);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"begin", "after-inner"}));
  r->trace.clear();
  eng::RoutineHandle f = r->startRoutine(r->forever());
  frames(2);
  r->stopRoutine(f);
  frames(2);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"tick", "tick", "tick"}));
}

TEST_F(RoutinesTest, DeactivationAndDestroyStopRoutines) {
  r->startRoutine(r->forever());
  r->object()->setActive(false);
  frames(2);
  // The single entry comes from the start itself; deactivation ended the routine before a step
  // could resume it. Reactivating does not bring it back, so a new one is started below.
  EXPECT_EQ(r->trace.size(), 1u);
  EXPECT_EQ(engine.routineCount(), 0u);
  r->object()->setActive(true);
  r->startRoutine(r->forever());
  engine.destroy(r->object());
  // From here on only the engine is asked, since r belongs to the destroyed object.
  frames(3);
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutinesTest, StartOnInactiveObjectIsRefused) {
  eng::LogCapture log;
  r->object()->setActive(false);
  EXPECT_FALSE(r->startRoutine(r->forever()).valid());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "inactive"));
}

}  // namespace

namespace {

// A listener interface listed before the component base: the registry must
// still reach the component part correctly.
struct SomeListener {
  virtual ~SomeListener() = default;
  virtual void heard() = 0;
  int heardCount = 0;
};

// With SomeListener first, the component part need not lie at the start of the object, so a
// pointer to the whole and a pointer to the component part can differ in address.
class ListeningPinger : public SomeListener, public eng::Component {
  ENG_TYPE(ListeningPinger, eng::Component)
 public:
  static void describe(eng::TypeBuilder<ListeningPinger>& b) {
    b.method("Ping", &ListeningPinger::Ping).field("pings", &ListeningPinger::pings);
  }
  void heard() override { ++heardCount; }
  void Ping() { ++pings; }
  int pings = 0;
};

TEST(TypeRegistry, ComponentBehindAnotherBaseIsReachedThroughItsComponentPart) {
  eng::Engine engine;
  eng::Object* tmpl = engine.createTemplate("t");
  tmpl->addComponent<ListeningPinger>()->pings = 5;
  eng::Object* copy = engine.instantiate(tmpl);
  auto* p = copy->getComponent<ListeningPinger>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pings, 5);
  p->invoke("Ping", 0.0f);
  engine.step(0.1f);
  EXPECT_EQ(p->pings, 6);
  const eng::FieldInfo* f = p->typeInfo().findField("pings");
  ASSERT_NE(f, nullptr);
  // The cast moves the pointer to the component part, which is what the field getter works from.
  EXPECT_EQ(std::get<int>(f->get(static_cast<eng::Component*>(p))), 6);
  auto* made = static_cast<eng::Component*>(eng::typeOf<ListeningPinger>().create());
  EXPECT_NE(dynamic_cast<ListeningPinger*>(made), nullptr);
  // An instance made straight from the type belongs to no object, so the test has to delete it.
  delete made;
}

}  // namespace
