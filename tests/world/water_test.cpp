// The sea: its level per map and without water, the plane under the camera
// and seen from below, the quality variants and their settings, the material
// animator and the maps that remove the water.
#include "world_services_fixture.h"

#include "engine/math.h"

using namespace world_test;

namespace {

// Drives the sea through the static System_Water calls and through the live manager, then reads
// back the level, the transform of the active plane and its material values. Each test starts on a
// fresh core without water, and most load "System_Water" before anything else. Map name, camera
// position and settings are the inputs. Some effects are checked straight after the call, others
// only after a frame has run. The manager accessor dereferences the singleton, so it may be used
// only while the service is loaded.
class Water : public WorldServices {
 protected:
  Water_Manager& manager() { return *System_Water::singleton->waterManager; }
  // Looked up anew on each call, so it follows a quality change from one plane to the other.
  eng::Object* plane() { return manager().activeWater.get(); }
};

}  // namespace

TEST_F(Water, WithoutTheServiceOrAfterItsUnloadThereIsNoWater) {
  EXPECT_EQ(System_Water::getWaterLevel(), -99999.0f);
  EXPECT_FALSE(System_Water::isWaterEnabled());
  System_Water::SetWaterLevel(5);  // nothing to set: no crash, no water
  EXPECT_EQ(System_Water::getWaterLevel(), -99999.0f);

  load("System_Water");
  ASSERT_NE(System_Water::singleton, nullptr);
  EXPECT_TRUE(System_Water::isWaterEnabled());
  EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 24.2f) << "the level of a new manager";

  // No frame runs between the unload and the checks: the singleton, the scene and the level must
  // be gone by the time the call returns.
  Core::UnloadSystem<System_Water>();
  EXPECT_EQ(System_Water::singleton, nullptr);
  EXPECT_EQ(engine.sceneByName("Additive_Water"), nullptr);
  EXPECT_EQ(System_Water::getWaterLevel(), -99999.0f);
}

TEST_F(Water, TheLevelPerMapAndWhereThePlaneIsDrawn) {
  // The reported level and the height of the plane are separate values: Ocean reports 0 but is
  // drawn at -0.06.
  struct Case {
    const char* map;
    float reported;
    float drawn;
  };
  const Case cases[] = {
      {"FirstIsland", 3.0f, 3.0f},   {"Ocean", 0.0f, -0.06f},     {"Legends", -37.0f, -37.0f},
      {"VelmorCastle", 81.0f, 81.0f}, {"VelmorCastle2", 81.0f, 81.0f}, {"VelmorCastle3", 3.0f, 3.0f},
      {"NewMap", 39.6f, 39.6f},     {"B77", -30.0f, -30.0f},
  };
  load("System_Water");
  // Height 200 lies above every level in the table, so the camera is never under water here; x and
  // z are odd values that show the plane following it.
  cam->setPosition({12, 200, -7});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    Scene_Play::requestedMapName = c.map;
    // The map can overrule the request: Legends is asked for 3 and reports -37, NewMap is asked
    // for 3 and reports 39.6. The std::string makes this a comparison of text, not of pointers.
    // The name has to be in place before this call, and no frame follows, so the call itself must
    // move the plane.
    System_Water::SetWaterLevel(c.map == std::string("Ocean") ? 0.0f : 3.0f);
    EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), c.reported) << "right after the call";
    const glm::vec3 p = plane()->position();
    EXPECT_FLOAT_EQ(p.y, c.drawn);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.z, -7.0f);
  }
}

TEST_F(Water, TheMenuDropsLevelRequestsAndDrawsItsOwnSea) {
  load("System_Water");
  ASSERT_TRUE(activateMenuScene());
  System_Water::SetWaterLevel(-1.9f);
  EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 24.2f);
  // The level stays at 24.2 while the plane is drawn at -0.05, so the menu's height does not come
  // from the level.
  frame();
  EXPECT_FLOAT_EQ(plane()->position().y, -0.05f);
}

TEST_F(Water, ThePlaneTurnsOverOnlyWhenTheCameraIsBelowTheSurface) {
  load("System_Water");  // quality 0: the detailed plane
  ASSERT_EQ(plane(), manager().water_pro.get());
  System_Water::SetWaterLevel(10);
  auto* animator = plane()->getComponent<Daytime>();
  ASSERT_NE(animator, nullptr);

  // One unit below the level of 10. The half turn about X reverses the plane's own Z axis, and the
  // Z offset of the material changes sign with it: camera z 4 gives -4.
  cam->setPosition({0, 9, 4});
  frame();
  EXPECT_NEAR(plane()->up().y, -1.0f, 1e-5f) << "turned over about its X axis";
  EXPECT_NEAR(plane()->forward().z, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_Transparency"), 0.6f);
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_MoveDeltaZ"), -4.0f);

  cam->setPosition({0, 10, 4});  // at the surface: seen from above, but the shader is already under water
  // Called directly instead of stepping a frame, so that the animator does not run and the 1.0
  // left by the manager can be read before the animator replaces it with 0.6.
  manager().updateWaterPosition();
  EXPECT_EQ(plane()->rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_Transparency"), 1.0f);
  animator->update();
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_Transparency"), 0.6f);
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_MoveDeltaZ"), -4.0f);

  Scene_Play::requestedMapName = "Ocean";
  // Well above the surface, so both offsets carry the camera's x and z with their sign unchanged.
  cam->setPosition({3, 50, 4});
  frame();
  EXPECT_EQ(plane()->rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_Transparency"), 0.95f);
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_MoveDeltaX"), 3.0f);
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_MoveDeltaZ"), 4.0f);
}

TEST_F(Water, QualityAndDrawDistanceChooseAndScaleThePlane) {
  // Set before the load, so the new manager has to pick the simple plane from the stored setting
  // and not from a change notice.
  settings().SetWaterQuality(1);
  load("System_Water");
  Water_Manager& m = manager();
  // A lambda because the far clip changes with the draw distance below; each check needs the
  // current value.
  auto farScale = [] { return 1.4f * AutoCameraUpdater::getCameraFarClip(); };
  EXPECT_EQ(plane(), m.water_simply.get());
  EXPECT_TRUE(m.water_simply->activeSelf());
  EXPECT_FALSE(m.water_pro->activeSelf());
  EXPECT_FLOAT_EQ(plane()->localScale().x, farScale());

  settings().SetWaterQuality(0);
  EXPECT_EQ(plane(), m.water_pro.get());
  EXPECT_FALSE(m.water_simply->activeSelf());
  EXPECT_TRUE(m.water_pro->activeSelf());

  settings().SetWaterQuality(2);
  EXPECT_EQ(plane(), m.water_pro.get()) << "an unknown quality keeps the plane";
  EXPECT_TRUE(m.water_pro->activeSelf());

  const float before = plane()->localScale().x;
  settings().SetDrawDistance(0.1f);
  EXPECT_FLOAT_EQ(plane()->localScale().x, farScale());
  EXPECT_NE(plane()->localScale().x, before);
  // The scale follows the setting at once, but the material value is read only after a frame.
  frame();
  EXPECT_FLOAT_EQ(materialFloat(plane(), "_DrawDistScale"), 0.1f);
}

TEST_F(Water, TheWaterTakesTheSkyColourWhileTheSkyIsThere) {
  load("System_Water");
  frame();
  const glm::vec4 white = materialColor(plane(), "_Col");
  EXPECT_EQ(white, glm::vec4(1, 1, 1, 0.95f));

  load("System_TimeOfDay");
  System_TimeOfDay::singleton->SetTime(20.5f);
  // With the clock stopped, the frame cannot move the time past 20.5, and the colour can be
  // compared exactly. Only red, green and blue come from the sky; alpha stays 0.95.
  System_TimeOfDay::singleton->tod->timeRuns = false;
  frame();
  const glm::vec4 sky = eng::Sky::ambientSkyColorAt(20.5f);
  EXPECT_EQ(materialColor(plane(), "_Col"), glm::vec4(sky.r, sky.g, sky.b, 0.95f));
}

TEST_F(Water, MapComponentsEnforceALevelOrRemoveTheWater) {
  load("System_Water");
  auto* enforcer = engine.createObject("Level")->addComponent<SetWaterLevel_EveryFrame>();
  enforcer->tg = 4.5f;
  frame();
  EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 4.5f);
  // Removed so that it cannot go on writing its level during the rest of the test.
  engine.destroy(enforcer->object());

  eng::Object* simple = manager().water_simply.get();
  eng::Object* detailed = manager().water_pro.get();
  eng::Object* root = manager().object();
  // Taken while the objects are alive: handles can still be asked about them after the removal,
  // when the raw pointers must not be used.
  eng::Handle<eng::Object> planes[] = {simple, detailed, root};
  engine.createObject("NoSea")->addComponent<DeleteWater>();
  // Five frames of 1/60 s make about 0.083 s; the next five reach about 0.167 s, past the delay.
  frames(5);  // under 0.1 s
  EXPECT_TRUE(System_Water::isWaterEnabled());
  frames(5);
  EXPECT_FALSE(System_Water::isWaterEnabled());
  EXPECT_EQ(System_Water::getWaterLevel(), -99999.0f);
  frames(60);  // the later calls find nothing to remove
  for (const auto& p : planes) EXPECT_FALSE(p.alive());
  EXPECT_EQ(System_Water::getWaterLevel(), -99999.0f);
}

TEST_F(Water, TheCameraSettingsReadTheLevelThroughTheirHook) {
  // The hook is present before the water service is loaded and then gives the same "no water"
  // level as the static call.
  ASSERT_TRUE(applierHooks.waterLevel);
  EXPECT_EQ(applierHooks.waterLevel(), -99999.0f);
  load("System_Water");
  System_Water::SetWaterLevel(7);
  EXPECT_FLOAT_EQ(applierHooks.waterLevel(), 7.0f);
}
