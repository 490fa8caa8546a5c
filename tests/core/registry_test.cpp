// Service registry: load order, update order, ready delivery, unloads.
#include "core_fixture.h"

#include "core/engine_systems.h"
#include "core/event_manager.h"
#include "core/fast_timer.h"
#include "core/timer_manager.h"

#include <algorithm>

using namespace core_test;

namespace {

// Checks how Core keeps its list of loaded services, using real engine services and traced fakes.
// The fakes append their load, ready, update and unload calls to the shared g_trace, which the
// tests compare with an exact sequence and clear between steps. Ready calls and updates wait while
// an additive scene is pending, so frame() is what carries a test from loading to running. Ready
// calls also need a core, which a test gets from startCore(), Core::Start or a loaded scene.
const std::vector<std::string> kMenuOrder = {
    "System_InputAction", "System_AbcCrossPromocji", "System_ActionChooser", "System_AdsSystem",
    "System_AutoQualityChooser", "EventManager", "Module_FastTimer", "System_Main", "System_Multiplayer",
    "System_SimplyData", "System_SimplyDialog", "TimerManager", "System_UINotification", "System_InGameScreenshoot"};

// The same fourteen services as in kMenuOrder. System_Multiplayer and System_SimplyData outlive
// the menu and are already in the list, so the newly loaded ones line up behind them, while
// System_InputAction takes the front in both orders.
const std::vector<std::string> kPlayOrder = {
    "System_InputAction", "System_Multiplayer", "System_SimplyData", "System_AbcCrossPromocji",
    "System_ActionChooser", "System_AdsSystem", "System_AutoQualityChooser", "EventManager", "Module_FastTimer",
    "System_Main", "System_SimplyDialog", "TimerManager", "System_UINotification", "System_InGameScreenshoot"};

// The prefix is cut off, which leaves bare service names that can be compared with the order
// lists.
std::vector<std::string> linesStartingWith(const eng::LogCapture& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : log.entries())
    if (e.message.starts_with(prefix)) out.push_back(e.message.substr(prefix.size()));
  return out;
}

// A service that asks for an update position past the end of the list.
class FakeTooFarAhead : public TracedSystem {
  ENG_TYPE(FakeTooFarAhead, TracedSystem)
 public:
  static constexpr int executeOrder = 5;
  // The update position is looked up by this exact string, so the field has to be described under
  // it to take effect.
  static void describe(eng::TypeBuilder<FakeTooFarAhead>& b) { b.staticField("__executeOrder", &executeOrder); }
};

// A service whose update unloads another service and itself.
class FakeSelfUnloader : public TracedSystem {
  ENG_TYPE(FakeSelfUnloader, TracedSystem)
 public:
  void OnUpdate() override {
    TracedSystem::OnUpdate();
    // The order matters for the trace: the other service goes first, then this one, and only then
    // comes the line that reads typeInfo() from the object just unloaded.
    Core::UnloadSystem<FakeCounter>();
    Core::UnloadSystem<FakeSelfUnloader>();
    g_trace.push_back("after-unload:" + typeInfo().name);  // still a live object here
  }
};

}  // namespace

TEST_F(CoreFixture, EngineGroupUpdateOrderAtFirstStartAndInThePlaySceneWithTheTwoSurvivors) {
  engine.loadScene("MainMenu", eng::LoadMode::Single);
  frame();
  EXPECT_EQ(updateOrder(), kMenuOrder);
  EXPECT_EQ(Core::singleton->additiveLoadingScenes(),
            (std::vector<std::string>{"Additive_AbcCrossPromocji", "Additive_ActionChooser", "Additive_AdsSystem",
                                      "Additive_AutoQualityChooser", "Additive_SimplyDialog",
                                      "Additive_UINotification"}));
  EXPECT_TRUE(log.contains("ISystem:Load:System_ActionChooser frame=1"));
  EXPECT_FALSE(log.contains("ISystem:Load:Module_FastTimer")) << "the timer modules' Load writes nothing";
  // The six additive scenes requested during the first frame finish loading in this one, which
  // empties the pending list.
  frame();
  EXPECT_TRUE(Core::singleton->additiveLoadingScenes().empty());
  ASSERT_NE(System_ActionChooser::singleton, nullptr);
  // Kept to compare after the scene change, where the same address shows that the service was not
  // created anew.
  System_Multiplayer* multiplayer = Core::GetLoadedSystem<System_Multiplayer>();

  log.clear();
  engine.loadScene("Play", eng::LoadMode::Single);
  frame();
  // The menu's core went away and unloaded, last to first, all but the two survivors.
  std::vector<std::string> menuUnloads;
  for (auto it = kMenuOrder.rbegin(); it != kMenuOrder.rend(); ++it)
    if (*it != "System_Multiplayer" && *it != "System_SimplyData") menuUnloads.push_back(*it);
  EXPECT_EQ(linesStartingWith(log, "ISystem:Unload:"), menuUnloads);
  EXPECT_EQ(updateOrder(), kPlayOrder);
  EXPECT_EQ(Core::GetLoadedSystem<System_Multiplayer>(), multiplayer) << "the survivor keeps its instance";
  EXPECT_FALSE(log.contains("ISystem:Load:System_Multiplayer")) << "a survivor is not loaded again";

  // Leaving the play scene unloads everything, the survivors too.
  engine.loadScene("MainMenu", eng::LoadMode::Single);
  frame();
  EXPECT_TRUE(log.contains("ISystem:Unload:System_Multiplayer"));
  EXPECT_EQ(updateOrder(), kMenuOrder) << "the menu boots a fresh Engine group";
  EXPECT_NE(Core::GetLoadedSystem<System_Multiplayer>(), multiplayer);
}

TEST_F(CoreFixture, UnloadClearsOnlyFieldsNamedSingletonAndDeadInstancesAreNotPublished) {
  startCore();
  Core::LoadAllSystemsByGroup(SystemGroup::Engine);
  // These instances are checked before the unload, so the null pointers found afterwards prove
  // that something cleared them.
  ASSERT_NE(System_ActionChooser::singleton, nullptr);
  ASSERT_NE(TimerManager::singleton, nullptr);
  ASSERT_NE(Module_FastTimer::Singleton, nullptr);
  ASSERT_NE(System_Main::Singleton, nullptr);
  Core::UnloadAllSystems();
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 0);
  EXPECT_EQ(System_ActionChooser::singleton, nullptr);
  EXPECT_EQ(TimerManager::singleton, nullptr) << "cleared by the registry: its Unload leaves it";
  // This field is spelled Singleton with a capital, a name the registry does not clear, so the
  // service has to clear it itself.
  EXPECT_EQ(System_Main::Singleton, nullptr) << "cleared by its own Unload";
  EXPECT_EQ(Module_FastTimer::Singleton, nullptr) << "the freed instance is not left published";
  EXPECT_EQ(EventManager::Singleton, nullptr);
  EXPECT_TRUE(Core::singleton->additiveLoadingScenes().empty()) << "each Unload released its pending scene";
}

TEST_F(CoreFixture, ReadyWaitsForEveryPendingSceneThenRunsInLoadOrderAndUpdatesFollow) {
  startCore();
  Core::LoadSystem<FakeWater>();
  Core::LoadSystem<FakeZone>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeWater", "load:FakeZone"}));
  frame();  // both scenes arrive at the end of this frame; no update before
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeWater", "load:FakeZone", "ready:FakeWater",
                                               "ready:FakeZone"}));
  g_trace.clear();
  frame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"update:FakeWater", "update:FakeZone"}));

  // A scene requested in the middle of a game holds back every update until it has loaded.
  g_trace.clear();
  Core::LoadScene("Additive_Forest", eng::LoadMode::Additive);
  frame();
  // The forest arrives only at the end of this frame, after the point where updates would have
  // run, so they resume in the next one.
  EXPECT_TRUE(g_trace.empty());
  frame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"update:FakeWater", "update:FakeZone"}));

  // Unloading a scene that is still loading releases the wait.
  g_trace.clear();
  Core::LoadScene("Additive_Desert", eng::LoadMode::Additive);
  Core::UnloadScene("Additive_Desert");
  // No scene is pending any more, so the updates run in this very frame.
  frame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"update:FakeWater", "update:FakeZone"}));
}

TEST_F(CoreFixture, CancellingTheLastPendingSceneDeliversTheWaitingReadyCalls) {
  startCore();
  Core::LoadScene("Additive_Desert", eng::LoadMode::Additive);
  Core::LoadScene("Additive_Forest", eng::LoadMode::Additive);
  // The counter requests no scene of its own; it waits only because the two scenes above are
  // pending.
  Core::LoadSystem<FakeCounter>();
  Core::UnloadScene("Additive_Desert");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeCounter"})) << "the forest is still pending";
  Core::UnloadScene("Additive_Forest");
  // The ready call is made inside UnloadScene, without a frame in between.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeCounter", "ready:FakeCounter"}));
  frame();
  frame();
  // Two frames have passed since the delivery, so a second ready call would have shown up by now.
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "ready:FakeCounter"), 1);
  EXPECT_EQ(g_trace.back(), "update:FakeCounter");
}

TEST_F(CoreFixture, ReadyArrivesInsideLoadSystemWhenNothingIsPendingAndNeverWithoutACore) {
  Core::LoadSystem<FakeCounter>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeCounter"}));
  EXPECT_TRUE(Core::IsSystemLoaded<FakeCounter>()) << "loaded without a core, but never told it is ready";
  // Unloaded again so that the load below creates a new instance; a repeated load of a loaded
  // service does nothing.
  Core::UnloadSystem<FakeCounter>();

  startCore();
  g_trace.clear();
  Core::LoadSystem<FakeCounter>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeCounter", "ready:FakeCounter"}));
}

TEST_F(CoreFixture, ReloadMidGameGetsAFreshLoadAndReadyAndDoubleLoadIsOneInstance) {
  startCore();
  Core::LoadSystem<FakeZone>();
  // The second call finds the zone already loaded. A second instance would show up as another load
  // line in the trace below.
  Core::LoadSystem<FakeZone>();
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 1);
  frame();
  frame();
  // In the first frame the zone's scene arrives and ready follows; the update comes in the second.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"load:FakeZone", "ready:FakeZone", "update:FakeZone"}));

  g_trace.clear();
  Core::UnloadSystem<FakeZone>();
  Core::LoadSystem<FakeZone>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unload:FakeZone", "load:FakeZone"}));
  frame();  // its scene comes back at the end of this frame
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unload:FakeZone", "load:FakeZone", "ready:FakeZone"}));
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 1);

  // Unloaded before it was ready: the dropped instance is never told it is ready.
  g_trace.clear();
  Core::UnloadSystem<FakeZone>();
  Core::LoadSystem<FakeZone>();
  Core::UnloadSystem<FakeZone>();
  Core::LoadSystem<FakeZone>();
  frame();
  // Two instances were loaded since the trace was cleared, and the first was unloaded while its
  // scene was pending. Two ready lines would mean that the dropped one had been called as well.
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "ready:FakeZone"), 1);
}

TEST_F(CoreFixture, UnloadsRunLastToFirstAndKeepWhatIsAskedFor) {
  startCore();
  Core::LoadSystem<FakeCounter>();
  Core::LoadSystem<FakeWater>();
  Core::LoadSystem<FakeZone>();
  Core::LoadSystem<System_Multiplayer>();

  g_trace.clear();
  Core::UnloadAllSystemsExcept({&eng::typeOf<FakeWater>()});
  // System_Multiplayer is unloaded too, because this call spares only the listed types. It is not
  // a traced fake, so it leaves no line here, and its absence shows in the update order below.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unload:FakeZone", "unload:FakeCounter"}));
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"FakeWater"}));
  EXPECT_EQ(FakeWater::singleton, Core::GetLoadedSystem<FakeWater>());

  Core::LoadSystem<FakeCounter>();
  Core::LoadSystem<System_Multiplayer>();
  g_trace.clear();
  // The list adds to what survives anyway: FakeCounter stays because it is named,
  // System_Multiplayer because it supports a scene change, and FakeWater goes.
  Core::UnloadAllSystemsNotSupportingSceneChanging({&eng::typeOf<FakeCounter>()});
  // The water's pending scene went with it, so the counter that waited for it is ready.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unload:FakeWater", "ready:FakeCounter"}));
  EXPECT_EQ(FakeWater::singleton, nullptr);
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"FakeCounter", "System_Multiplayer"}));

  g_trace.clear();
  Core::UnloadAllSystems();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unload:FakeCounter"}));
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 0);
}

TEST_F(CoreFixture, DeclarationsAreReadByNameAndNonServicesAreIgnored) {
  EXPECT_EQ(Core::GetSystemGroup(eng::typeOf<System_InputAction>()), SystemGroup::Engine);
  EXPECT_EQ(Core::GetSystemGroup(eng::typeOf<FakeZone>()), SystemGroup::Game);
  EXPECT_EQ(Core::GetSystemGroup(eng::typeOf<FakeCounter>()), SystemGroup::Default)
      << "a declaration of a base class does not count";
  EXPECT_FALSE(Core::IsSystem(eng::typeOf<ISystem>()));
  EXPECT_FALSE(Core::IsSystem(eng::typeOf<Core>()));
  EXPECT_TRUE(Core::IsSystem(eng::typeOf<FakeZone>()));

  startCore();
  // Classes that are not services, and a service that is not loaded, are passed over without
  // failing, so the count stays at 0.
  Core::LoadSystem(eng::typeOf<Core>());
  Core::LoadSystem(eng::typeOf<ISystem>());
  Core::UnloadSystem(eng::typeOf<FakeZone>());  // not loaded
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 0);
  EXPECT_EQ(Core::GetLoadedSystem<FakeZone>(), nullptr);

  // Loaded by exact class only: a subclass does not stand for its base.
  Core::LoadSystem<FakeWater>();
  EXPECT_FALSE(Core::IsSystemLoaded(eng::typeOf<TracedSystem>()));

  // An update position past the end of the list is taken as the end.
  Core::LoadSystem<FakeTooFarAhead>();
  // The list holds one service at that moment, so the requested position 5 becomes position 1,
  // right behind FakeWater.
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"FakeWater", "FakeTooFarAhead"}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "FakeTooFarAhead asks for update position 5"));
}

TEST_F(CoreFixture, AServiceMayUnloadItselfAndOthersFromItsOwnUpdate) {
  startCore();
  // Loaded first, so it also updates first. The counter's turn would come later in the same frame,
  // and once unloaded it must not get that update.
  Core::LoadSystem<FakeSelfUnloader>();
  Core::LoadSystem<FakeCounter>();
  g_trace.clear();
  frame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"update:FakeSelfUnloader", "unload:FakeCounter",
                                               "unload:FakeSelfUnloader", "after-unload:FakeSelfUnloader"}));
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 0);
}

TEST_F(CoreFixture, CoreDestroyTellsEveryServiceAndUnloadsThoseThatDoNotSurvive) {
  // The core is attached to this object, so destroying the object is what ends the core.
  eng::Object* root = engine.createObject("Root");
  Core::Start(root);
  Core::LoadSystem<FakeCounter>();
  // Placed between the two fakes to show that a survivor in the middle of the list stays while its
  // neighbours go.
  Core::LoadSystem<System_SimplyData>();
  Core::LoadSystem<FakeWater>();
  g_trace.clear();
  engine.destroyImmediate(root);
  // There are two passes, each from last to first: every service hears of the core's end before
  // the first one is unloaded. System_SimplyData writes nothing to g_trace, so only the fakes
  // appear.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"coredestroy:FakeWater", "coredestroy:FakeCounter", "unload:FakeWater",
                                               "unload:FakeCounter"}));
  // The list of loaded services outlives the core, which is how a survivor can pass from one
  // scene's core to the next.
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"System_SimplyData"}));
  EXPECT_EQ(Core::singleton, nullptr);
}
