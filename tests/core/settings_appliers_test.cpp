// The settings appliers: camera far clip and fog above and below the water,
// canvas reference resolutions, and the quality level.
#include "game_fixture.h"

#include "core/settings_appliers.h"

using namespace game_test;

namespace {

// Checks what stored settings turn into: a far clip, a fog look, a canvas resolution and a quality
// level. The fixture starts a core with the settings service and steps one frame, so the tests
// begin with the first-run defaults, such as a draw distance of 0.3. They put lambdas into
// applierHooks that supply inputs or record what was applied, then change a setting or step a
// frame and compare.
class Appliers : public GameFixture {
 protected:
  Appliers() {
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Settings>();
    frame();  // ready: the first-run defaults are stored
    settings = System_Settings::singleton;
  }
  System_Settings* settings = nullptr;
};

}  // namespace

TEST_F(Appliers, FarClipFollowsTheDrawDistanceModeAndMap) {
  engine.registerScene("Play", [](eng::Engine&, eng::Scene&) {});  // an empty stand-in to be the active scene
  struct Case {
    float draw;
    AIGameMode mode;
    std::string map;
    bool playActive;
    float farClip;
  };
  const std::vector<Case> cases = {
      {0.3f, AIGameMode::Deathmatch, "Forest", false, 318.4f}, {0, AIGameMode::Deathmatch, "Forest", false, 16},
      {1, AIGameMode::Deathmatch, "Forest", false, 1024},     {1, AIGameMode::TankAttack, "Forest", true, 512},
      {1, AIGameMode::TankAttack, "WorldTest", true, 256},    {1, AIGameMode::TankAttack, "Forest", false, 1024},
      {1, AIGameMode::Deathmatch, "WorldTest", false, 512},   {2, AIGameMode::Deathmatch, "Forest", false, 2032},
  };
  eng::Scene* first = engine.activeScene();
  engine.loadScene("Play", eng::LoadMode::Additive);
  frame();
  eng::Scene* play = engine.sceneByName("Play");
  ASSERT_NE(play, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.farClip);
    settings->SetDrawDistance(c.draw);
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    Scene_Play::requestedMapName = c.map;
    // Both scenes stay loaded throughout, so only which of them is active differs between the
    // cases.
    engine.setActiveScene(c.playActive ? play : first);
    EXPECT_FLOAT_EQ(AutoCameraUpdater::getCameraFarClip(), c.farClip);
  }
  Core::UnloadSystem<System_Settings>();
  EXPECT_EQ(AutoCameraUpdater::getCameraFarClip(), 500.0f) << "no settings service";
}

TEST_F(Appliers, CameraTakesTheAirLookAboveTheWaterAndTheWaterLookAtOrBelowIt) {
  float water = 10;
  applierHooks.waterLevel = [&] { return water; };
  applierHooks.skyboxBottomColor = [] { return std::optional(eng::Color{0.1f, 0.2f, 0.3f, 1}); };
  std::vector<CameraLook> applied;
  applierHooks.applyCamera = [&](eng::Object*, const CameraLook& l) { applied.push_back(l); };

  eng::Object* cameraObject = engine.createObject("Camera");
  cameraObject->setPosition({0, 10, 0});  // exactly at the water level
  auto* cam = cameraObject->addComponent<AutoCameraUpdater>();
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.back().farClip, 150) << "a new camera shows the underwater look until its first frame";
  frame();
  EXPECT_EQ(cam->fl, FogLevel::Water);
  EXPECT_EQ(cam->look.farClip, 150);
  EXPECT_EQ(cam->look.fogStart, -100);
  EXPECT_EQ(cam->look.fogEnd, 140);
  EXPECT_EQ(cam->look.clear, CameraClear::SolidColor);
  EXPECT_EQ(cam->look.background, (eng::Color{2 / 255.0f, 20 / 255.0f, 32 / 255.0f, 1}));
  EXPECT_EQ(cam->look.fogColor, cam->look.background);
  EXPECT_FLOAT_EQ(cam->look.nearClip, 0.1f);

  cameraObject->setPosition({0, 10.5f, 0});
  frame();
  EXPECT_EQ(cam->fl, FogLevel::Air);
  EXPECT_FLOAT_EQ(cam->look.farClip, 318.4f);
  EXPECT_FLOAT_EQ(AutoCameraUpdater::zFarReadOnly, 318.4f);
  // Above the water the fog scales with the far clip: 318.4 gives a start near 95.5 and an end
  // near 315.2, so it closes just before the clip plane.
  EXPECT_FLOAT_EQ(cam->look.fogStart, 318.4f * 0.3f);
  EXPECT_FLOAT_EQ(cam->look.fogEnd, 318.4f * 0.99f);
  EXPECT_EQ(cam->look.clear, CameraClear::Skybox);
  EXPECT_EQ(cam->look.fogColor, (eng::Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(applied.back().farClip, cam->look.farClip) << "what is kept is what was applied";

  // The time-of-day sky wins over the skybox.
  applierHooks.timeOfDayAmbientColor = [] { return std::optional(eng::Color{0.9f, 0.8f, 0.7f, 1}); };
  // One frame is enough for the camera to pick up the new colour; no setting has to be announced.
  frame();
  EXPECT_EQ(cam->look.fogColor, (eng::Color{0.9f, 0.8f, 0.7f, 1}));

  // Draw distance announced: re-applied at once; other names change nothing.
  settings->SetDrawDistance(1);
  EXPECT_FLOAT_EQ(cam->look.farClip, 1024);
  EXPECT_TRUE(log.contains("System_Settings.singleton.GetDrawDistance ()=1"));
  const size_t count = applied.size();
  settings->SetClouds(0);
  EXPECT_EQ(applied.size(), count);

  // A map without water is always in the air.
  applierHooks.waterLevel = nullptr;
  // Far below the earlier water level of 10, so only the missing hook can account for the air
  // state.
  cameraObject->setPosition({0, -5000, 0});
  frame();
  EXPECT_EQ(cam->fl, FogLevel::Air);

  // A disabled camera stops listening.
  cam->setEnabled(false);
  // A draw distance of 0 would give a far clip of 16, so the 1024 left from the earlier setting
  // shows that the announcement did not reach the camera.
  settings->SetDrawDistance(0);
  EXPECT_FLOAT_EQ(cam->look.farClip, 1024);
}

TEST_F(Appliers, NoMainCameraKeepsTheFogStateAsItIs) {
  applierHooks.hasMainCamera = [] { return false; };
  auto* cam = engine.createObject("Camera")->addComponent<AutoCameraUpdater>();
  // With a main camera this frame would settle the level as air or water; here it must still read
  // Bad afterwards.
  frame();
  EXPECT_EQ(cam->fl, FogLevel::Bad);
}

TEST_F(Appliers, EveryEnabledCanvasFollowsTheInterfaceScaleAtOnce) {
  std::vector<std::pair<std::string, eng::Vec2>> applied;
  applierHooks.setCanvasReferenceResolution = [&](eng::Object* o, eng::Vec2 r) {
    if (o->name() == "HUD" || o->name() == "Menu") applied.emplace_back(o->name(), r);  // not the settings window's own
  };
  auto* a = engine.createObject("HUD")->addComponent<AutoCanvasUpdater>();
  auto* b = engine.createObject("Menu")->addComponent<AutoCanvasUpdater>();
  EXPECT_EQ(a->referenceResolution, eng::Vec2(800, 650));
  // Drops what was applied while the canvases were being added, so the later count of 2 means one
  // call for each canvas.
  applied.clear();
  settings->SetGUIScale(1);
  EXPECT_EQ(a->referenceResolution, eng::Vec2(1000, 850));
  EXPECT_EQ(b->referenceResolution, eng::Vec2(1000, 850));
  EXPECT_EQ(applied.size(), 2u);
  settings->SetDrawDistance(0.5f);
  EXPECT_EQ(applied.size(), 2u) << "other names are ignored";
}

TEST_F(Appliers, QualityLevelIsCountedFromTheEndOfTheEnginesList) {
  int level = -1;
  // With 8 levels the index is 8 - 1 - quality: the default 4 gives 3, and quality 0 gives 7, the
  // last level.
  applierHooks.qualityLevelCount = [] { return 8; };
  applierHooks.setQualityLevel = [&](int l) { level = l; };
  eng::Object* chooser = engine.createObject("AutoQuality");
  auto* guard = engine.createObject("Guard")->addComponent<AutoQualityChooserGuard>();
  guard->autoQualityChsr = chooser;
  frame();  // starts
  EXPECT_EQ(level, 3) << "the default 4 is the fifth level from the end";
  EXPECT_FALSE(chooser->activeSelf()) << "the self-choosing object is switched off";
  settings->SetGraphicsQuality(0);
  EXPECT_EQ(level, 7);
  EXPECT_EQ(guard->appliedLevel, 7);
  settings->SetClouds(0);
  EXPECT_EQ(level, 7);

  Core::UnloadSystem<System_Settings>();
  // An index that is never valid, so any level applied by the call below would show.
  level = -1;
  guard->UpdateQuality();
  EXPECT_EQ(level, -1) << "without a settings service nothing changes";
}
