// The main menu through the game's own installers: the garage's camera is the
// menu's, clicks reach the help and base pages, whose windows open in the menu
// scene, a bonus base opens the load-base window there, and its rename button
// opens the base renamer.
#include "game_boot.h"

#include "core/system_main.h"
#include "survival/base_windows.h"
#include "ui/dialogs/base_renaming.h"
#include "ui/dialogs/help_window.h"
#include "ui/input/input_file.h"

#include "engine/scene_data/camera.h"

#include <functional>
#include <string>
#include <vector>

namespace app_test {
namespace {

class MainMenu : public GameBoot {
 protected:
  void SetUp() override { ASSERT_TRUE(bootUntilReady("MainMenu")); }
  // Clicks each named element in turn, as a player would, a few frames apart.
  void clickAll(const std::vector<std::string>& names) {
    std::string lines;
    long at = 1;
    for (const std::string& n : names) {
      lines += std::to_string(at) + " click " + n + "\n";
      at += 6;
    }
    play(lines, static_cast<int>(at) + 1);
  }
  static bool shown(const eng::Handle<eng::Object>& window) { return window && window->activeInHierarchy(); }
};

TEST_F(MainMenu, TheGaragesCameraIsTheMenusAndShowsThePlayersCharacter) {
  for (int i = 0; i < 30; ++i) frame();
  eng::Camera* camera = eng::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->object()->name(), "Garage Camera");
  EXPECT_EQ(engine.findObjectsOfType<eng::Camera>().size(), 1u);
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "audio listeners")) << "one camera hears the menu";
  eng::Object* character = engine.find("PresentationCharacter");
  ASSERT_NE(character, nullptr);
  const glm::vec3 toCharacter = glm::normalize(character->position() - camera->object()->position());
  EXPECT_GT(glm::dot(toCharacter, camera->object()->forward()), 0.95f) << "the character stands in the middle of the view";
}

TEST_F(MainMenu, ClicksReachTheHelpAndBasePagesWhoseWindowsOpenInTheMenu) {
  ASSERT_TRUE(System_Main::GiveHiddenMap("Small_Base", 0, false)) << "a base to list";
  ASSERT_NE(UI_LoadBase::singleton, nullptr) << "the base windows are in the menu scene";
  EXPECT_TRUE(shown(UI_LoadBase::singleton->window)) << "a bonus base opens the load-base window";
  clickAll({"Btn_Close", "Btn_BasesBack"});  // the window's close returns to the bases page
  EXPECT_FALSE(shown(UI_LoadBase::singleton->window));

  struct Case {
    std::vector<std::string> clicks, closingClicks;
    std::function<bool()> opened;
  };
  const Case cases[] = {
      {{"Btn_OpenHelp"}, {"Btn_CloseHelp"}, [] { return UI_Help::singleton && shown(UI_Help::singleton->window); }},
      {{"Btn_OpenBases", "Btn_LoadBase"}, {"Btn_Close", "Btn_BasesBack"},
       [] { return shown(UI_LoadBase::singleton->window); }},
      {{"Btn_OpenBases", "Btn_NewBase"}, {"Btn_Close", "Btn_BasesBack"},
       [] { return shown(UI_NewBase::singleton->window); }},
      {{"Btn_OpenBases", "Btn_LoadBase", "Btn_RenameBase"}, {"Btn_RenameClose", "Btn_Close", "Btn_BasesBack"},
       [] { return BaseRenamingManager::singleton && BaseRenamingManager::singleton->IsVisible(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks.back());
    EXPECT_FALSE(c.opened());
    clickAll(c.clicks);
    EXPECT_TRUE(c.opened());
    clickAll(c.closingClicks);
    EXPECT_FALSE(c.opened());
    EXPECT_TRUE(engine.find("Btn_OpenBases")) << "back on the home page";
  }
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

}  // namespace
}  // namespace app_test
