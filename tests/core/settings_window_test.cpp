// The options window: each control writes its setting through the service's
// setter, opening the window shows what is stored, closing it.
#include "game_fixture.h"

#include "core/simply_data.h"
#include "core/ui_settings.h"

#include "engine/ui/ui.h"

using namespace game_test;

namespace {

// Works the options window in both directions, from a control to the store and from the store to
// the controls, and watches which keys are announced. The fixture loads the settings service,
// steps frames until the window has registered itself as ui_settings, and only then adds the
// recorder, so the migration's announcements stay out of it. The tests clear the recorder again
// before the action whose announcements they compare.
struct Recorder : IListener_Settings {
  void OnSettingsChanged(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

class SettingsWindow : public GameFixture {
 protected:
  SettingsWindow() {
    // Set before the service loads, so the number of levels is known by the time the window's
    // scene arrives.
    applierHooks.qualityLevelCount = [] { return 6; };
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Settings>();
    for (int i = 0; i < 3; ++i) frame();  // the window's scene arrives, then the migration runs
    settings = System_Settings::singleton;
    // Null when no window of this type has registered, which is why the tests assert on it before
    // using it.
    window = dynamic_cast<UI_Settings*>(settings->ui_settings);
    System_Settings::eventHandlers.AddHandler(&recorder);
  }
  // The handler list and the menu hook are static and outlive the fixture. The recorder is a
  // member, and one test's hook captures a local counter, so both must be gone before the next
  // test.
  ~SettingsWindow() override {
    System_Settings::eventHandlers.RemoveHandler(&recorder);
    UI_Settings::returnMainMenuToDefaultPage = nullptr;
  }
  System_Settings* settings = nullptr;
  UI_Settings* window = nullptr;
  Recorder recorder;
};

TEST_F(SettingsWindow, RegistersWithTheServiceAndStartsHiddenUntilShownThroughIt) {
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  settings->ShowSettingsWindow();
  EXPECT_TRUE(window->isVisible());
  settings->HideSettingsWindow();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsWindow, EachControlWritesItsSettingThroughTheSetterAndAnnouncesIt) {
  ASSERT_NE(window, nullptr);
  settings->ShowSettingsWindow();
  recorder.names.clear();
  struct Case {
    const char* key;
    std::function<void()> change;  // what the player does
    // Integer settings are converted to float so that one comparison serves every case; values
    // this small convert exactly.
    std::function<float()> stored;
    float expected;
  };
  // Each new value differs from the first-run default, so a control that wrote nothing would fail
  // the case.
  const Case cases[] = {
      {"water_quality", [&] { window->dropdown_waterQuality->setValue(1); },
       [&] { return float(settings->GetWaterQuality()); }, 1},
      {"graphics_quality", [&] { window->dropdown_graphicsQuality->setValue(2); },
       [&] { return float(settings->GetGraphicsQuality()); }, 2},
      {"controll_mode", [&] { window->dropdown_steeringMode->setValue(4); },
       [&] { return float(settings->GetControllingMode()); }, 4},
      {"sensivity", [&] { window->slider_sensivity->setValue(0.8f); }, [&] { return settings->GetSenivity(); }, 0.8f},
      {"gui_scale", [&] { window->slider_guiScale->setValue(0.4f); }, [&] { return settings->GetGUIScale(); }, 0.4f},
      {"draw_dist", [&] { window->slider_drawDistance->setValue(0.9f); },
       [&] { return settings->GetDrawDistance(); }, 0.9f},
      {"clouds", [&] { window->toggle_clouds->setIsOn(false); }, [&] { return float(settings->GetCloudsState()); }, 0},
      {"aim_assist", [&] { window->toggle_aimAssist->setIsOn(false); },
       [&] { return float(settings->GetAimAssist()); }, 0},
      {"enable_grass", [&] { window->toggle_enableGrass->setIsOn(false); },
       [&] { return float(settings->GetGrass()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    recorder.names.clear();
    c.change();
    EXPECT_FLOAT_EQ(c.stored(), c.expected);
    // The list must hold exactly one name: a control that called its setter twice, or touched
    // another setting as well, would fail here.
    EXPECT_EQ(recorder.names, std::vector<std::string>{c.key});
  }
  // Switching back on writes 1.
  window->toggle_enableGrass->setIsOn(true);
  EXPECT_EQ(settings->GetGrass(), 1);
}

TEST_F(SettingsWindow, OpeningShowsTheStoredValuesAndWritesNothingBack) {
  ASSERT_NE(window, nullptr);
  settings->ShowSettingsWindow();
  // Left open on purpose, so that the next opening has credits to hide.
  window->ShowDialog_Credits();
  settings->HideSettingsWindow();
  // Changed elsewhere while the window was closed.
  System_SimplyData::SetInt("water_quality", 1);
  // Written straight to the store, past the service's setters, so nothing is announced and the
  // window can learn of the values only when it opens.
  System_SimplyData::SetInt("graphics_quality", 3);
  System_SimplyData::SetInt("controll_mode", 2);
  System_SimplyData::SetFloat("sensivity", 0.6f);
  System_SimplyData::SetFloat("gui_scale", 0.2f);
  System_SimplyData::SetFloat("draw_dist", 1.5f);
  System_SimplyData::SetInt("clouds", 0);
  System_SimplyData::SetInt("aim_assist", 0);
  System_SimplyData::SetInt("enable_grass", 2);
  recorder.names.clear();

  settings->ShowSettingsWindow();
  EXPECT_EQ(window->dropdown_waterQuality->value(), 1);
  EXPECT_EQ(window->dropdown_graphicsQuality->value(), 3);
  EXPECT_EQ(window->dropdown_steeringMode->value(), 2);
  EXPECT_FLOAT_EQ(window->slider_sensivity->value(), 0.6f);
  EXPECT_FLOAT_EQ(window->slider_guiScale->value(), 0.2f);
  EXPECT_FLOAT_EQ(window->slider_drawDistance->value(), 1.0f) << "shown at the slider's end";
  EXPECT_FALSE(window->toggle_clouds->isOn());
  EXPECT_FALSE(window->toggle_aimAssist->isOn());
  EXPECT_TRUE(window->toggle_enableGrass->isOn()) << "any positive value shows the switch on";
  EXPECT_FALSE(window->dialog_credits->activeSelf()) << "opening hides the credits";
  EXPECT_TRUE(recorder.names.empty()) << "showing a value announces nothing";
  // The slider ends at 1, so writing its shown value back would have cut 1.5 to 1. In the same way
  // the grass switch would have turned the stored 2 into 1.
  EXPECT_FLOAT_EQ(settings->GetDrawDistance(), 1.5f) << "showing a value stores nothing";
  EXPECT_EQ(settings->GetGrass(), 2);
}

TEST_F(SettingsWindow, CloseHidesAndReturnsTheMainMenuToItsDefaultPageOnlyWhenTheMenuIsUp) {
  ASSERT_NE(window, nullptr);
  settings->ShowSettingsWindow();
  // The menu hook is empty here, so closing must work without calling it.
  window->ReqClose();  // the play scene: no main menu
  EXPECT_FALSE(window->isVisible());

  int menuReturns = 0;
  UI_Settings::returnMainMenuToDefaultPage = [&] { ++menuReturns; };
  settings->ShowSettingsWindow();
  // Presses the button itself instead of calling ReqClose, so the button's connection to the
  // window is covered too.
  window->optionsWindow->findChild("CloseButton")->getComponent<eng::ui::Button>()->press();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(menuReturns, 1);
}

}  // namespace
