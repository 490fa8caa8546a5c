// The settings reach the engine: the appliers on a real camera and canvas
// scaler, and the booted menu with its quality guard and settings window.
#include "game_fixture.h"

#include "core/engine_appliers.h"
#include "core/settings_appliers.h"
#include "core/ui_settings.h"

#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/ui/ui.h"

using namespace game_test;

namespace {

// Installs the real appliers before a service or scene is loaded, so changed settings act on
// engine objects.
class EngineAppliers : public GameFixture {
 protected:
  EngineAppliers() { installEngineAppliers(); }
  // Starts a bare core with the settings service alone. The tests that load a whole scene don't
  // call it, as the scene's own bootstrap starts the core.
  void bootSettings() {
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Settings>();
    frame();
    settings = System_Settings::singleton;
  }
  System_Settings* settings = nullptr;
};

TEST_F(EngineAppliers, TheCameraTakesTheFarClipClearingAndFogOfTheDrawDistanceAndTheWater) {
  bootSettings();
  float water = 10;
  // The hook reads the local variable on each call. At level 10 the camera starts above the water,
  // at height 30.
  applierHooks.waterLevel = [&] { return water; };
  eng::Object* o = engine.createObject("Main Camera");
  o->setTag("MainCamera");
  o->setPosition({0, 30, 0});
  auto* cam = o->addComponent<eng::Camera>();
  o->addComponent<AutoCameraUpdater>();
  frame();
  frame();  // started: the near clip
  const eng::RenderSettings& rs = eng::RenderSettings::of(engine);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 318.4f);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
  EXPECT_EQ(cam->clearFlags, eng::ClearFlags::Skybox);
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogMode, eng::FogMode::Linear);
  // The fog scales with the far clip: it starts at 95.52 and is full at about 315.2, just before
  // geometry is cut off at 318.4.
  EXPECT_FLOAT_EQ(rs.fogStartDistance, 318.4f * 0.3f);
  EXPECT_FLOAT_EQ(rs.fogEndDistance, 318.4f * 0.99f);

  // No frame is stepped here: the setter itself must reach the camera.
  settings->SetDrawDistance(1);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 1024);

  o->setPosition({0, 5, 0});  // under the water
  frame();
  EXPECT_FLOAT_EQ(cam->farClipPlane, 150);
  EXPECT_EQ(cam->clearFlags, eng::ClearFlags::SolidColor);
  EXPECT_NEAR(cam->backgroundColor.g, 20 / 255.0f, 1e-6f);
  // The negative start puts the camera already inside the fog: at distance 0 the linear fog is 100
  // / 240, about 42 percent. It is full at 140, before the far clip at 150.
  EXPECT_FLOAT_EQ(rs.fogStartDistance, -100);
  EXPECT_FLOAT_EQ(rs.fogEndDistance, 140);
  EXPECT_EQ(rs.fogColor, cam->backgroundColor);
}

TEST_F(EngineAppliers, TheCanvasScalerFollowsTheInterfaceScaleAndTheRatiosUseTheScreenHeight) {
  bootSettings();
  eng::Object* o = engine.createObject("HUD");
  auto* scaler = o->addComponent<eng::ui::CanvasScaler>();
  o->addComponent<AutoCanvasUpdater>();
  EXPECT_EQ(scaler->referenceResolution, eng::Vec2(800, 650));
  settings->SetGUIScale(1);
  EXPECT_EQ(scaler->referenceResolution, eng::Vec2(1000, 850));
  // Back to scale 0, whose reference height is 650. On a screen 1300 high the ratios are then 1300
  // / 650 = 2 and 650 / 1300 = 0.5.
  settings->SetGUIScale(0);
  eng::Screen::of(engine).height = 1300;
  EXPECT_FLOAT_EQ(settings->GetCanvasScalerScreenScale(), 2.0f);
  EXPECT_FLOAT_EQ(settings->GetCanvasScaleY(), 0.5f);
}

TEST_F(EngineAppliers, TheBootedMenuSetsTheEnginesQualityLevelAndListsEveryLevel) {
  eng::QualitySettings& quality = eng::QualitySettings::of(engine);
  ASSERT_EQ(quality.names().size(), 8u);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  frame();  // the guard starts
  // The setting counts from the best level down, the engine from the lowest up. With eight levels
  // the index is 7 minus the setting, so 4 gives 3 and 0 gives 7.
  EXPECT_EQ(quality.level(), 3) << "the default graphics quality 4 is the fifth level from the end";
  EXPECT_EQ(quality.levelName(), "High");
  EXPECT_EQ(quality.shadowDistance, quality.levels()[3].shadowDistance);
  const auto* guard = engine.findObjectOfType<AutoQualityChooserGuard>();
  ASSERT_NE(guard, nullptr);
  ASSERT_NE(guard->autoQualityChsr.get(), nullptr);
  EXPECT_FALSE(guard->autoQualityChsr->activeSelf()) << "the self-choosing object is switched off";
  System_Settings::singleton->SetGraphicsQuality(0);
  EXPECT_EQ(quality.level(), 7);
  EXPECT_TRUE(log.contains("Quality level: Cinematic"));

  auto* window = dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings);
  ASSERT_NE(window, nullptr);
  const eng::ui::Dropdown* list = window->dropdown_graphicsQuality.get();
  ASSERT_EQ(list->options().size(), 8u);
  // The list uses the setting's order, so a chosen index can serve as the setting unchanged.
  EXPECT_EQ(list->optionText(0), "Cinematic") << "index 0 stands for the last level";
  EXPECT_EQ(list->optionText(7), "Very Low");
  window->ShowOptionsWindow();
  // Opening the window selects the current setting, which was set to 0 above.
  EXPECT_EQ(list->value(), 0);
}

TEST_F(EngineAppliers, ThePlaySceneTurnsTheMasterVolumeUp) {
  // Starts from a low volume, so that 1.0 at the end can only come from loading the scene.
  eng::AudioListener::setVolume(engine, 0.2f);
  Core::LoadScene("Play", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("Play"));
  EXPECT_EQ(eng::AudioListener::volume(engine), 1.0f);
}

}  // namespace
