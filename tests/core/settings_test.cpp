// The key-value data service and the user settings: first-run migration on a
// fresh store and after a restart, the setters' announcements, the interface
// scale.
#include "game_fixture.h"

#include "core/simply_data.h"

using namespace game_test;

namespace {

using Names = std::vector<std::string>;

// Runs the data store and the settings service through first runs, restarts and an upgrade from an
// older settings version. The recorder joins the listener list between the service's Load and its
// ready call, so the names it collects show what the migration wrote and in which order. A restart
// is simulated by unloading the services and opening the store again from the same folder, which
// makes later reads come from what was saved.
struct Recorder : IListener_Settings {
  void OnSettingsChanged(const std::string& name) override {
    names.push_back(name);
    if (onChange) onChange(name);
  }
  Names names;
  std::function<void(const std::string&)> onChange;
};

class Settings : public GameFixture {
 protected:
  // Loads the settings service under a core; the listener joins after Load
  // (which empties the list) and before the ready call.
  System_Settings* loadSettings(Recorder* listener = nullptr) {
    // Starts a core only when none is up, so the helper can be called again after restart() within
    // one test.
    if (!Core::singleton) Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Settings>();
    if (listener) System_Settings::eventHandlers.AddHandler(listener);
    frame();  // "Additive_Settings" arrives; OnReady runs
    return System_Settings::singleton;
  }
  // The services go before the store is closed, and the store is closed before it is opened again.
  // The method returns void because ASSERT_TRUE needs that; a failure there leaves this method but
  // not the calling test.
  void restart() {
    Core::UnloadAllSystems();
    // A static outlives the simulated restart, so it is cleared by hand; a true left from the
    // first run would otherwise pass for a result of the second.
    System_Settings::is1Play = false;
    eng::prefs().close();
    ASSERT_TRUE(eng::openPrefs(prefsDir.path()));
  }
};

// The order matters, since the tests compare whole lists. The migration also stores the settings
// version and \"1play\", but neither is announced, so they do not appear here.
const Names kMigrationAnnouncements = {"draw_dist", "gui_scale", "graphics_quality", "sensivity",   "clouds",
                                       "aim_assist", "controll_mode", "water_quality", "enable_grass"};

}  // namespace

TEST_F(Settings, DataServiceReadsDefaultsKeepsValuesOverARestartAndWorksWithoutTheService) {
  EXPECT_EQ(System_SimplyData::GetInt("model_id"), 0);
  EXPECT_EQ(System_SimplyData::GetFloat("model_id"), 0.0f);
  EXPECT_EQ(System_SimplyData::GetString("playername"), "");
  // Guards the point of the test: the calls below must work through the static functions alone,
  // with no service loaded.
  ASSERT_FALSE(Core::IsSystemLoaded<System_SimplyData>());
  System_SimplyData::SetInt("skin_id", 5);
  System_SimplyData::SetFloat("sensivity", 0.75f);
  System_SimplyData::SetString("playername", "Ann");
  System_SimplyData::SetInt("Skin_id", 9);
  restart();
  EXPECT_EQ(System_SimplyData::GetInt("skin_id"), 5);
  EXPECT_EQ(System_SimplyData::GetInt("Skin_id"), 9) << "keys differ by case";
  EXPECT_EQ(System_SimplyData::GetFloat("sensivity"), 0.75f);
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Ann");
}

TEST_F(Settings, FreshInstallationGetsEveryDefaultAnnouncedAndVersionTwoThenARestartChangesNothing) {
  Recorder listener;
  System_Settings* s = loadSettings(&listener);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(listener.names, kMigrationAnnouncements);
  EXPECT_TRUE(System_Settings::is1Play);
  EXPECT_FLOAT_EQ(s->GetDrawDistance(), 0.3f);
  EXPECT_EQ(s->GetGUIScale(), 0.0f);
  EXPECT_EQ(s->GetGraphicsQuality(), 4);
  EXPECT_FLOAT_EQ(s->GetSenivity(), 0.25f);
  EXPECT_EQ(s->GetCloudsState(), 1);
  EXPECT_EQ(s->GetAimAssist(), 1);
  EXPECT_EQ(s->GetControllingMode(), 1);
  EXPECT_EQ(s->GetWaterQuality(), 0);
  EXPECT_EQ(s->GetGrass(), 1);
  EXPECT_EQ(s->GetSettingsVersion(), 2);
  EXPECT_EQ(System_SimplyData::GetInt("1play"), 1);

  // Differs from the default 0.3, so a migration that ran a second time would show by overwriting
  // it.
  s->SetDrawDistance(0.8f);
  restart();
  Recorder again;
  s = loadSettings(&again);
  EXPECT_TRUE(again.names.empty()) << "version 2 announces nothing";
  EXPECT_FALSE(System_Settings::is1Play) << "not the first run any more";
  EXPECT_FLOAT_EQ(s->GetDrawDistance(), 0.8f);
  EXPECT_EQ(s->GetSettingsVersion(), 2);
}

TEST_F(Settings, ADeviceWhoseModelNamesAnIPadStartsWithTheLargerInterface) {
  // Set before the service loads, because the migration picks the default interface scale from the
  // model: 0.6 here instead of 0.
  System_Settings::deviceModel = [] { return std::string("Apple iPad Pro"); };
  EXPECT_FLOAT_EQ(loadSettings()->GetGUIScale(), 0.6f);
}

TEST_F(Settings, VersionOneOnlyGainsGrass) {
  // The store is filled before the service loads, so the migration finds version 1. Draw distance
  // 0.9 and quality 1 differ from the defaults 0.3 and 4, and their survival shows that the
  // first-run step was skipped. Grass is stored as 0 to show that the version 2 step overwrites it
  // with 1.
  System_SimplyData::SetInt("ver_settings", 1);
  System_SimplyData::SetInt("enable_grass", 0);
  System_SimplyData::SetFloat("draw_dist", 0.9f);
  System_SimplyData::SetInt("graphics_quality", 1);
  System_SimplyData::SetInt("1play", 1);
  Recorder listener;
  System_Settings* s = loadSettings(&listener);
  EXPECT_EQ(listener.names, (Names{"enable_grass"}));
  EXPECT_EQ(s->GetGrass(), 1);
  EXPECT_EQ(s->GetSettingsVersion(), 2);
  EXPECT_FLOAT_EQ(s->GetDrawDistance(), 0.9f);
  EXPECT_EQ(s->GetGraphicsQuality(), 1);
  EXPECT_FALSE(System_Settings::is1Play);
}

TEST_F(Settings, EverySetterStoresThenAnnouncesItsKeyAndTheVersionSetterAnnouncesNothing) {
  System_Settings* s = loadSettings();
  Recorder listener;
  System_Settings::eventHandlers.AddHandler(&listener);
  struct Case {
    std::string key;
    std::function<void()> set;
    std::function<bool()> stored;
  };
  // Each value differs from its first-run default, so a setter that stored nothing would fail.
  // Values such as -2 for the scale and 1.5 for the draw distance must come back unchanged: the
  // setters do not clamp.
  const std::vector<Case> cases = {
      {"draw_dist", [&] { s->SetDrawDistance(1.5f); }, [&] { return s->GetDrawDistance() == 1.5f; }},
      {"gui_scale", [&] { s->SetGUIScale(-2.0f); }, [&] { return s->GetGUIScale() == -2.0f; }},
      {"graphics_quality", [&] { s->SetGraphicsQuality(7); }, [&] { return s->GetGraphicsQuality() == 7; }},
      {"sensivity", [&] { s->SetSenivity(3.0f); }, [&] { return s->GetSenivity() == 3.0f; }},
      {"clouds", [&] { s->SetClouds(0); }, [&] { return s->GetCloudsState() == 0; }},
      {"aim_assist", [&] { s->SetAimAssist(2); }, [&] { return s->GetAimAssist() == 2; }},
      {"controll_mode", [&] { s->SetControllingMode(4); }, [&] { return s->GetControllingMode() == 4; }},
      {"water_quality", [&] { s->SetWaterQuality(1); }, [&] { return s->GetWaterQuality() == 1; }},
      {"enable_grass", [&] { s->SetGrass(2); }, [&] { return s->GetGrass() == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    bool storedWhenTold = false;
    listener.names.clear();
    // Reads the value back through the getter while the announcement is still running; a setter
    // that announced first would show the old value here.
    listener.onChange = [&](const std::string&) { storedWhenTold = c.stored(); };
    c.set();
    EXPECT_EQ(listener.names, (Names{c.key}));
    EXPECT_TRUE(storedWhenTold) << "the value is stored before the listeners hear of it";
  }
  listener.names.clear();
  s->SetSettingsVersion(5);
  EXPECT_TRUE(listener.names.empty());
  EXPECT_EQ(s->GetSettingsVersion(), 5);
  // The listener is a local and the handler list is static, so it leaves the list before it goes
  // out of scope.
  System_Settings::eventHandlers.RemoveHandler(&listener);
}

TEST_F(Settings, ListenersRegisteredBeforeTheServiceLoadsHearNothing) {
  Recorder early;
  System_Settings::eventHandlers.AddHandler(&early);
  loadSettings();
  EXPECT_TRUE(early.names.empty()) << "Load empties the list";
  // Joins again after Load, so that Unload has an entry to remove.
  System_Settings::eventHandlers.AddHandler(&early);
  Core::UnloadSystem<System_Settings>();
  EXPECT_EQ(System_Settings::eventHandlers.Count(), 0) << "and so does Unload";
  EXPECT_EQ(System_Settings::singleton, nullptr);
}

TEST_F(Settings, InterfaceReferenceResolutionAndCanvasScales) {
  System_Settings* s = loadSettings();
  struct Case {
    float scale;
    eng::Vec2 resolution;
  };
  // The resolution is 800 + 200 * scale by 650 + 200 * scale, with the scale limited to 0..1 for
  // this calculation: 0.5 gives 900 x 750, 1.7 counts as 1 and -1 as 0.
  for (const Case& c : std::vector<Case>{{0, {800, 650}}, {1, {1000, 850}}, {0.5f, {900, 750}}, {1.7f, {1000, 850}},
                                         {-1, {800, 650}}}) {
    SCOPED_TRACE(c.scale);
    s->SetGUIScale(c.scale);
    EXPECT_EQ(s->GetGUIReferenceResolution(), c.resolution);
  }
  s->SetGUIScale(0);
  // At scale 0 the reference height is 650, so a screen of 1300 pixels gives 1300 / 650 = 2, and
  // the canvas scale is the inverse, 0.5.
  System_Settings::screenHeightPixels = [] { return 1300.0f; };
  EXPECT_FLOAT_EQ(s->GetCanvasScalerScreenScale(), 2.0f);
  EXPECT_FLOAT_EQ(s->GetCanvasScaleY(), 0.5f);
  System_Settings::screenHeightPixels = nullptr;
  EXPECT_FLOAT_EQ(s->GetCanvasScalerScreenScale(), 1.0f) << "no screen: the reference height";
}
