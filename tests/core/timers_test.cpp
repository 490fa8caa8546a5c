// Countdown timers, named-method timers and named events.
#include "core_fixture.h"

#include "core/event_manager.h"
#include "core/fast_timer.h"
#include "core/timer_manager.h"

#include <span>

using namespace core_test;

namespace {

// Keeps both the identifiers and the frame numbers of its calls, so tests can check order and
// timing separately. onFire runs after the recording, so a call that changes the timers is already
// noted. It is no component: the recorder must live as long as frames are stepped with its timers.
struct Recorder : IFastTimerListener {
  void OnFastTimer(int id) override {
    fired.push_back(id);
    frames.push_back(eng::Engine::current().time().frameCount);
    if (onFire) onFire(id);
  }
  std::vector<int> fired;
  std::vector<int64_t> frames;
  std::function<void(int)> onFire;
};

// A component listener, so a timer can outlive it.
class ListenerComponent : public eng::Component, public IFastTimerListener {
  ENG_TYPE(ListenerComponent, eng::Component)
 public:
  void OnFastTimer(int) override { ++calls; }
  // Static, because the test reads it after the component itself is destroyed. It carries over
  // between tests, so a test must reset it first.
  static inline int calls = 0;
};

// Methods reached by name through the type registry.
class Bell : public eng::Component {
  ENG_TYPE(Bell, eng::Component)
 public:
  static void describe(eng::TypeBuilder<Bell>& b) {
    b.method("Ring", &Bell::Ring);
    // Registered with an argument count of 1, which lets a caller be refused before args[0] is
    // read. A value that does not convert to int adds 0 but still leaves "add" in the trace.
    b.method("Add", 1, [](Bell& self, std::span<const eng::Variant> args) {
      self.total += eng::fromVariant<int>(args[0]).value_or(0);
      self.trace.push_back("add");
      return eng::Variant{};
    });
  }
  // Writes to two traces: its own shows what this bell received, the shared one shows the order
  // among several bells.
  void Ring() {
    trace.push_back(object()->name());
    g_trace.push_back("ring:" + object()->name());
  }
  std::vector<std::string> trace;
  int total = 0;
};

class TimersTest : public CoreFixture {
 protected:
  // The core must be started before the systems are loaded, and the singletons are read only after
  // that. Both are checked here so that no test runs on a null service.
  void SetUp() override {
    startCore();
    Core::LoadSystem<Module_FastTimer>();
    Core::LoadSystem<TimerManager>();
    fast = Module_FastTimer::Singleton;
    named = TimerManager::singleton;
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(named, nullptr);
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  Module_FastTimer* fast = nullptr;
  TimerManager* named = nullptr;
};

}  // namespace

TEST_F(TimersTest, TimersRunningOutInOneFrameFireInReverseOrderOfCreation) {
  Recorder r;
  for (int id : {1, 2, 3}) fast->CreateTimer(&r, id, false, 0.1f);
  // At 1/60 s a frame, 0.1 s is about six frames. Five are surely too few and seven surely enough,
  // so rounding in the sixth cannot upset the test.
  frames(5);
  EXPECT_TRUE(r.fired.empty());
  frames(2);
  EXPECT_EQ(r.fired, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(fast->timers.Count(), 0u);

  eng::Object* a = engine.createObject("a");
  eng::Object* b = engine.createObject("b");
  Bell* bellA = a->addComponent<Bell>();
  Bell* bellB = b->addComponent<Bell>();
  named->CreateTimer(bellA, "Ring", false, 0.05f);
  named->CreateTimer(bellB, "Ring", false, 0.05f);
  g_trace.clear();
  frames(4);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ring:b", "ring:a"}));
}

// An interval of 0 is already due at the first countdown. The repeating timer is set back to 0
// each time, so it is due again in the next frame, but never twice in one.
TEST_F(TimersTest, IntervalZeroFiresInTheFirstFrameOnceOrEveryFrameWhenRepeating) {
  Recorder once, every;
  fast->CreateTimer(&once, 1, false, 0);
  fast->CreateTimer(&every, 2, true, 0);
  frames(3);
  EXPECT_EQ(once.frames, (std::vector<int64_t>{1}));
  EXPECT_EQ(every.frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(TimersTest, RepeatingTimerDropsTheOvershootSoItDrifts) {
  Recorder r;
  const float dt = 0.02f;
  const std::shared_ptr<FastTimer> t = fast->CreateTimer(&r, 7, true, 0.05f);
  frames(9, dt);
  // 0.05 s with 0.02 s frames runs out in the third frame, then again three frames later.
  EXPECT_EQ(r.frames, (std::vector<int64_t>{3, 6, 9}));
  // The time left went 0.03, 0.01, -0.01 and was then set to the full 0.05, not to 0.04. The real
  // period is therefore 0.06 s with these frames.
  EXPECT_FLOAT_EQ(t->left, 0.05f);
}

// Two timers share listener and identifier, so one delete must leave one of them. Of three timers
// two stay, and an identifier that matches nothing changes nothing.
TEST_F(TimersTest, DeleteRemovesOnlyTheFirstMatchAndIdentifiersAreIndependent) {
  Recorder r;
  fast->CreateTimer(&r, 1, false, 0.05f);
  fast->CreateTimer(&r, 1, false, 0.05f);
  fast->CreateTimer(&r, 2, false, 0.05f);
  fast->DeleteTimer(&r, 1);
  fast->DeleteTimer(&r, 9);  // no such timer
  EXPECT_EQ(fast->timers.Count(), 2u);
  frames(4);
  EXPECT_EQ(r.fired, (std::vector<int>{2, 1}));
}

TEST_F(TimersTest, CallsMayCreateAndDeleteTimersOfTheSameService) {
  Recorder r;
  std::shared_ptr<FastTimer> created;
  // Timers are visited from the newest back, so 3 is called while 2 and 1 are still waiting in the
  // same pass. Adding and deleting here must neither skip 1 nor call 2.
  r.onFire = [&](int id) {
    if (id == 3) {
      created = fast->CreateTimer(&r, 10, false, 0.5f);
      fast->DeleteTimer(&r, 2);  // pending and also due this frame
    }
  };
  fast->CreateTimer(&r, 1, false, 0.05f);
  fast->CreateTimer(&r, 2, false, 0.05f);
  // Holding the shared pointer keeps the timer readable after the service has dropped it.
  const std::shared_ptr<FastTimer> three = fast->CreateTimer(&r, 3, false, 0.05f);
  frames(4, 0.02f);  // due in frame 3
  EXPECT_EQ(r.fired, (std::vector<int>{3, 1})) << "the deleted timer does not fire";
  ASSERT_EQ(fast->timers.Count(), 1u) << "the one-shot left even though its call made a timer";
  EXPECT_EQ(fast->timers.items().front(), created);
  // Created in frame 3 with 0.5 s, it is not touched by the pass that made it; frame 4 takes off
  // 0.02 and leaves 0.48.
  EXPECT_FLOAT_EQ(created->left, 0.5f - 0.02f) << "the new timer counted down from the next frame on";
  EXPECT_TRUE(three->removed);
  EXPECT_LE(three->left, 0.0f) << "the creator can still read its timer";
}

TEST_F(TimersTest, TimersOfAGoneComponentAreDroppedWithoutACall) {
  ListenerComponent::calls = 0;
  eng::Object* o = engine.createObject("listener");
  fast->CreateTimer(o->addComponent<ListenerComponent>(), 1, true, 0.02f);
  Bell* bell = o->addComponent<Bell>();
  named->CreateTimer(bell, "Ring", true, 0.02f);
  // Destroyed at once, before any frame has run, so both timers come due with their target already
  // gone. At 0.02 s they would have fired by the second frame.
  engine.destroyImmediate(o);
  frames(3);
  EXPECT_EQ(ListenerComponent::calls, 0);
  EXPECT_EQ(fast->timers.Count(), 0u);
  EXPECT_EQ(named->timers.Count(), 0u);
}

TEST_F(TimersTest, NoTimerAdvancesWhileAnAdditiveSceneIsLoading) {
  Recorder r;
  const std::shared_ptr<FastTimer> t = fast->CreateTimer(&r, 1, false, 1.0f);
  Core::LoadScene("Additive_Forest", eng::LoadMode::Additive);
  // The load asked for before this frame still holds the timers during it. By the next frame it is
  // over and 1/60 s is taken off.
  frame();
  EXPECT_FLOAT_EQ(t->left, 1.0f);
  frame();
  EXPECT_FLOAT_EQ(t->left, 1.0f - 1.0f / 60.0f);
}

TEST_F(TimersTest, NamedTimersCallTheMethodWithItsArgumentsAndRefuseUnknownOnes) {
  eng::Object* o = engine.createObject("bell");
  Bell* bell = o->addComponent<Bell>();
  // A refused timer is a null result: for an unknown method, for no target and for a wrong number
  // of arguments. Callers that keep the result have to check it.
  EXPECT_EQ(named->CreateTimer(bell, "Missing", false, 0.1f), nullptr);
  EXPECT_EQ(named->CreateTimer(nullptr, "Ring", false, 0.1f), nullptr);
  EXPECT_EQ(named->CreateTimer(bell, "Add", false, 0.1f), nullptr) << "one argument missing";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Bell.Add takes 1 arguments"));

  // The argument list is stored with the timer and passed again at each firing: three times 5
  // gives 15.
  const auto adder = named->CreateTimer(bell, "Add", true, 0.05f, {eng::Variant(5)});
  ASSERT_NE(adder, nullptr);
  frames(9);  // fires in frames 3, 6 and 9
  EXPECT_EQ(bell->total, 15);
  // Named timers are deleted by the pointer that CreateTimer returned, not by listener and
  // identifier as the fast ones are. The six frames after it would have fired twice more.
  named->DeleteTimer(adder);
  frames(6);
  EXPECT_EQ(bell->total, 15);
  EXPECT_EQ(named->timers.Count(), 0u);
}

TEST(EventManagerTest, TriggerCallsTheMethodsOfThatNameInRegistrationOrder) {
  eng::LogCapture log;
  eng::Engine engine;
  EventManager events;
  eng::Object* a = engine.createObject("a");
  eng::Object* b = engine.createObject("b");
  Bell* bellA = a->addComponent<Bell>();
  Bell* bellB = b->addComponent<Bell>();
  // The method name is also the event name. Bell b registers first, so it rings first although a
  // was created earlier. The unknown method is warned about and not stored, which leaves three
  // handlers.
  events.RegisterEventHandler(bellB, "Ring");
  events.RegisterEventHandler(bellA, "Add");
  events.RegisterEventHandler(bellA, "Ring");
  events.RegisterEventHandler(bellA, "Missing");
  EXPECT_EQ(events.handlers.size(), 3u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Bell has no method Missing"));

  g_trace.clear();
  events.TriggerEvent("Ring");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ring:b", "ring:a"}));

  // The span only points at this value, so it needs a name and must live through the call.
  const eng::Variant three(3);
  events.TriggerEvent("Add", std::span<const eng::Variant>(&three, 1));
  EXPECT_EQ(bellA->total, 3);
  events.TriggerEvent("Nothing");
  EXPECT_EQ(bellA->trace, (std::vector<std::string>{"a", "add"}));
}
