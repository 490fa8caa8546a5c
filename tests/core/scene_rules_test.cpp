// What the core does when scenes load and when the application pauses or quits.
#include "core_fixture.h"

#include "core/engine_systems.h"

using namespace core_test;

// Drives the core through scene loads, a pause and a quit, and checks the effects on the active
// scene, on the objects left alive and on the save hooks. A scene requested through
// Core::LoadScene arrives only at the end of a frame, so the tests step a frame between the
// request and the checks. Scene_Play's static map name and game style steer the outcome, and the
// tests set them directly.
TEST_F(CoreFixture, MapAndGarageScenesBecomeActiveWhenTheyLoad) {
  struct Case {
    std::string requestedMap;
    std::string scene;
    bool becomesActive;
  };
  const std::vector<Case> cases = {
      {"Forest", "Additive_Forest", true},
      {"Forest", "Additive_Desert", false},
      {"", "Additive_GarageBlue", true},
      {"Forest", "Additive_GarageBlue", true},
      {"", "Additive_FakeWater", false},
  };
  startCore();
  eng::Scene* first = engine.activeScene();
  for (const Case& c : cases) {
    // Each case starts from the first scene again; otherwise a scene activated by the case before
    // could pass for the result of this one.
    ASSERT_TRUE(engine.setActiveScene(first));
    Scene_Play::requestedMapName = c.requestedMap;
    Core::LoadScene(c.scene, eng::LoadMode::Additive);
    frame();
    ASSERT_NE(engine.sceneByName(c.scene), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), c.becomesActive ? c.scene : first->name())
        << "map '" << c.requestedMap << "', scene " << c.scene;
    Core::UnloadScene(c.scene);
  }
}

TEST_F(CoreFixture, StrayEventSystemsGoAtStartAndAfterEverySceneLoadButTemplatesKeepTheirs) {
  engine.registerScene("Additive_WithEventSystem", [](eng::Engine& e, eng::Scene&) { e.createObject("EventSystem"); });
  eng::Object* uiTemplate = engine.createTemplate("UIRoot");
  // Handles are used because they test false once their object is destroyed, where a raw pointer
  // would dangle and tell nothing.
  eng::Handle<eng::Object> templateChild(engine.createTemplate("EventSystem", uiTemplate));
  eng::Handle<eng::Object> inScene(engine.createObject("EventSystem"));
  eng::Handle<eng::Object> kept(engine.createObject("MainEventSystem"));

  startCore();
  frame();
  EXPECT_FALSE(inScene) << "removed by Core::Start";
  EXPECT_TRUE(templateChild);
  EXPECT_TRUE(kept);

  eng::Object* ui = engine.instantiate(uiTemplate);
  eng::Handle<eng::Object> instantiated(ui->findChild("EventSystem"));
  ASSERT_TRUE(instantiated);
  frame();
  EXPECT_TRUE(instantiated) << "nothing happens until a scene loads";

  Core::LoadScene("Additive_WithEventSystem", eng::LoadMode::Additive);
  frame();  // the scene loads at the end of this frame
  frame();  // the destroys it asked for run at the end of this one
  EXPECT_FALSE(instantiated);
  EXPECT_EQ(engine.sceneByName("Additive_WithEventSystem")->roots().size(), 0u)
      << "the one that came with the scene went too";
  EXPECT_TRUE(templateChild);
  EXPECT_TRUE(kept);
}

TEST_F(CoreFixture, PauseAndQuitSaveTheSurvivalBaseOnlyInASurvivalStyle) {
  std::vector<std::string> saves;
  CoreHooks::saveCurrentBase = [&] { saves.push_back("save"); };
  // Both hooks write to the same list, so comparing it checks the order of the calls as well as
  // their number.
  CoreHooks::currentSaveName = [&] {
    saves.push_back("name");
    return std::string("MyBase");
  };
  startCore();
  Core::LoadAllSystemsByGroup(SystemGroup::Engine);

  engine.notifyPause(true);
  EXPECT_TRUE(saves.empty()) << "not a survival style";

  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  // The style already allows saving here, so the empty list shows that it is the false argument
  // that prevents it.
  engine.notifyPause(false);
  EXPECT_TRUE(saves.empty()) << "resuming saves nothing";
  engine.notifyPause(true);
  EXPECT_EQ(saves, (std::vector<std::string>{"save", "name"})) << "the base, then its screenshot";

  saves.clear();
  engine.notifyQuit();
  EXPECT_EQ(saves, (std::vector<std::string>{"save", "name"}));
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 0) << "quitting unloads every service";
}
