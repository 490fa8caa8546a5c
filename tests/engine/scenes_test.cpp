// Scene loading over frames: notifications, single vs additive, persistence.
#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Hooks and scene notifications write to this one list, so the tests can compare their relative
// order. SetUp empties it for each test.
std::vector<std::string> g_trace;

class Marker : public eng::Component {
  ENG_TYPE(Marker, eng::Component)
 public:
  void onCreate() override { g_trace.push_back("created:" + object()->name()); }
  void onStart() override { g_trace.push_back("started:" + object()->name()); }
  void onDestroy() override { g_trace.push_back("destroyed:" + object()->name()); }
};

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    for (const char* name : {"Menu", "Play", "Additive_Water"}) {
      // The content runs later, at load time, so the name is captured by value; it points to a
      // string literal and stays valid. Each scene gets one root with a Marker, whose hooks trace
      // its life.
      engine.registerScene(name, [name](eng::Engine& e, eng::Scene&) {
        e.createObject(std::string(name) + "-root")->addComponent<Marker>();
      });
    }
    engine.onSceneLoaded([](eng::Scene& s, eng::LoadMode m) {
      g_trace.push_back(std::string("loaded:") + s.name() + (m == eng::LoadMode::Single ? "/single" : "/additive"));
    });
    engine.onSceneUnloaded([](eng::Scene& s) { g_trace.push_back("unloaded:" + s.name()); });
  }
  eng::Engine engine;
  // loadScene only queues a request, so the tests call this to let it complete.
  void frame() { engine.step(1.0f / 60.0f); }
};

TEST_F(ScenesTest, LoadCompletesOnAFollowingFrame) {
  engine.loadScene("Menu", eng::LoadMode::Single);
  frame();  // requested before this frame: completes at its end
  // "Untitled" is the scene a new engine starts with. A Single load unloads it first; it has no
  // Marker, so no "destroyed" entry comes before.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"unloaded:Untitled", "created:Menu-root", "loaded:Menu/single"}));
  frame();
  EXPECT_EQ(g_trace.back(), "started:Menu-root") << "starts come after the notification";
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "Menu");
}

TEST_F(ScenesTest, AdditiveLoadKeepsActiveSceneAndUnloadRunsHooks) {
  engine.loadScene("Play", eng::LoadMode::Single);
  frame();
  engine.loadScene("Additive_Water", eng::LoadMode::Additive);
  // The request counts as pending until a frame has completed it.
  EXPECT_EQ(engine.pendingSceneLoads(), 1);
  frame();
  EXPECT_EQ(engine.pendingSceneLoads(), 0);
  EXPECT_EQ(engine.activeScene()->name(), "Play");
  eng::Scene* water = engine.sceneByName("Additive_Water");
  ASSERT_NE(water, nullptr);
  ASSERT_EQ(water->roots().size(), 1u) << "objects built for an additive scene go into it";
  g_trace.clear();
  engine.unloadScene("Additive_Water");
  // Unlike a load, an unload acts at once: the trace is complete without another frame, with the
  // objects destroyed before the notification.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"destroyed:Additive_Water-root", "unloaded:Additive_Water"}));
  engine.unloadScene("Additive_Water");  // not loaded: harmless
  EXPECT_EQ(engine.sceneByName("Additive_Water"), nullptr);
}

TEST_F(ScenesTest, SingleLoadDestroysOldObjectsBeforeCreatingNewOnesButKeepsPersistent) {
  engine.loadScene("Menu", eng::LoadMode::Single);
  frame();
  eng::Object* keeper = engine.createObject("Keeper");
  engine.markPersistent(keeper);
  // The handle can be asked after the load whether its object still exists, which the raw pointer
  // could not tell.
  eng::Handle<eng::Object> keep(keeper);
  frame();
  g_trace.clear();
  engine.loadScene("Play", eng::LoadMode::Single);
  frame();
  // The old scene is fully gone before new content is built, so the two never overlap. Keeper has
  // no Marker and would leave no trace, which is why it is checked through the handle and by name.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"destroyed:Menu-root", "unloaded:Menu", "created:Play-root",
                                                "loaded:Play/single"}));
  EXPECT_TRUE(keep);
  EXPECT_EQ(engine.find("Keeper"), keeper);
}

TEST_F(ScenesTest, UnloadOfAPendingLoadCancelsIt) {
  engine.loadScene("Additive_Water", eng::LoadMode::Additive);
  // No frame has run, so there is no scene to unload yet, only the request to drop. Two frames
  // then show that it does not come back.
  engine.unloadScene("Additive_Water");
  frame();
  frame();
  EXPECT_EQ(engine.sceneByName("Additive_Water"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneLoadsEmptyWithAWarning) {
  eng::LogCapture log;
  engine.loadScene("Additive_Nothing", eng::LoadMode::Additive);
  frame();
  frame();
  eng::Scene* s = engine.sceneByName("Additive_Nothing");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->roots().empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Additive_Nothing"));
  // Loading an unknown name makes an empty scene but does not add the name to the registered list.
  EXPECT_EQ(engine.sceneNames(), (std::vector<std::string>{"Menu", "Play", "Additive_Water"}));
}

// Generated maps carry their parameters in the scene name; a family's content
// builds every such name, the longest prefix wins and named content still
// comes first.
TEST_F(ScenesTest, SceneFamiliesBuildNamesThatStartWithTheirPrefix) {
  // Collects tag and scene name in build order. The tag shows which content was picked, and the
  // scene name shows that a family receives the full name, with the part after its prefix.
  std::vector<std::string> built;
  auto family = [&built](const char* tag) {
    return [&built, tag](eng::Engine&, eng::Scene& s) { built.push_back(std::string(tag) + ":" + s.name()); };
  };
  // The shorter prefix is registered first and also fits the island name, so the longest match has
  // to win whatever the order of registration.
  engine.registerSceneFamily("Additive_", family("any"));
  engine.registerSceneFamily("Additive_RandomIsland-", family("island"));
  EXPECT_TRUE(engine.hasScene("Additive_RandomIsland-1234"));
  // The prefix must stand at the very start of the name; a name that matches only its later part
  // is not enough.
  EXPECT_FALSE(engine.hasScene("RandomIsland-1234"));
  for (const char* name : {"Additive_RandomIsland-1234", "Additive_Ocean", "Additive_Water"})
    engine.loadScene(name, eng::LoadMode::Additive);
  // One frame completes all three queued loads, in the order they were asked for.
  frame();
  EXPECT_EQ(built, (std::vector<std::string>{"island:Additive_RandomIsland-1234", "any:Additive_Ocean"}));
  // Water also fits the "Additive_" family. Its one root comes from the content registered in
  // SetUp, and `built` has no entry for it.
  EXPECT_EQ(engine.sceneByName("Additive_Water")->roots().size(), 1u) << "named content is used before a family";
}

// A built-in map's stand-in serves its name until other content (a
// downloaded bundle) is registered under it, and again once that goes; the
// name stays in the build's scene list all along.
TEST_F(ScenesTest, AStandInServesUntilOtherContentTakesItsNameAndAfterwards) {
  std::vector<std::string> built;
  auto content = [&built](const char* tag) {
    return [&built, tag](eng::Engine&, eng::Scene&) { built.push_back(tag); };
  };
  engine.registerStandInScene("Additive_Harbour", content("stand-in"));
  EXPECT_TRUE(engine.isStandInScene("Additive_Harbour"));
  EXPECT_FALSE(engine.isStandInScene("Menu"));
  // Unloading at the end lets the same name be loaded afresh each time, so every call adds one tag
  // for whichever content serves the name then.
  auto load = [&] {
    engine.loadScene("Additive_Harbour", eng::LoadMode::Additive);
    frame();
    engine.unloadScene("Additive_Harbour");
  };
  load();
  engine.registerScene("Additive_Harbour", content("bundle"));
  EXPECT_FALSE(engine.isStandInScene("Additive_Harbour"));
  load();
  EXPECT_TRUE(engine.unregisterScene("Additive_Harbour"));
  EXPECT_TRUE(engine.isStandInScene("Additive_Harbour"));
  load();
  EXPECT_EQ(built, (std::vector<std::string>{"stand-in", "bundle", "stand-in"}));
  EXPECT_EQ(std::count(engine.sceneNames().begin(), engine.sceneNames().end(), "Additive_Harbour"), 1);
  // Forgetting the stand-in itself forgets the name.
  EXPECT_TRUE(engine.unregisterScene("Additive_Harbour"));
  EXPECT_FALSE(engine.hasScene("Additive_Harbour"));
  EXPECT_EQ(std::count(engine.sceneNames().begin(), engine.sceneNames().end(), "Additive_Harbour"), 0);
}

}  // namespace
