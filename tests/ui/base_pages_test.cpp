// The saved-game pages and the base renamer on real files in a temporary
// data folder. The base-save service is not part of the user interface; a
// small stand-in lists the folder the way it does (".sv2" and ".sav", sorted,
// each name once) and finds a save's file.
#include "menu_fixture.h"

#include "ui/dialogs/base_renaming.h"
#include "ui/menu/save_pages.h"
#include "ui/menu/window_pages.h"

#include "engine/files.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"

#include <fstream>
#include <set>

namespace {

using namespace ui_test;
namespace fs = std::filesystem;

// Checks the saved-game list, the new game page, the rename window and two pages that open
// windows, with real files behind them. The constructor points the engine's data folder at the
// temporary one and fills the hooks, which read that folder when they are called, so a test writes
// its files first and opens the page afterwards. Starting or creating a game is recorded as text
// in loaded and created, and messages are read from toasts. The destructor unsets the shared data
// folder while the temporary one still exists, because members are destroyed after its body.
class BasePages : public MenuFixture {
 protected:
  BasePages() {
    eng::files::setDataFolder(data.path());
    // The set sorts the names and folds doubles, so alpha.sav and alpha.sv2 give one "alpha".
    // Folders are passed over even when their name ends in .sav.
    gameHooks.getSavesAll = [this] {
      std::set<std::string> names;
      for (const auto& e : fs::directory_iterator(data.path()))
        if (e.is_regular_file() && (e.path().extension() == ".sv2" || e.path().extension() == ".sav"))
          names.insert(e.path().stem().string());
      names.insert(extraListedName);  // what a broken list might hand over
      // extraListedName is empty unless a test sets it, so the insert above usually adds an empty
      // name that has to go again.
      names.erase("");
      return std::optional(std::vector<std::string>(names.begin(), names.end()));
    };
    // A name is taken when a regular file has it with either extension or with none. A folder of
    // that name does not count, which the failed-move case of the rename test relies on.
    uiHooks.saveExists = [this](const std::string& name) {
      for (const char* ext : {".sv2", ".sav", ""})
        if (fs::is_regular_file(data.path() / (name + ext))) return true;
      return false;
    };
    // The bare name is tried before the extensions. When no file matches, the bare path comes back
    // rather than an empty optional.
    uiHooks.fullSavePath = [this](const std::string& name) -> std::optional<fs::path> {
      for (const char* ext : {"", ".sv2", ".sav"})
        if (fs::is_regular_file(data.path() / (name + ext))) return data.path() / (name + ext);
      return data.path() / name;
    };
    // A request becomes one line of text: name, mode, style as a number, then whether the passed
    // mode is to be used or the stored one.
    uiHooks.loadSave = [this](const std::string& name, AIGameMode mode, RaftGameStyle style, bool useMode) {
      loaded.push_back(name + " " + gameModeName(mode) + " " + std::to_string(static_cast<int>(style)) +
                       (useMode ? " mode" : " stored mode"));
    };
    uiHooks.createSave = [this](const std::string& file, const std::string& scene, AIGameMode mode, RaftGameStyle style) {
      created.push_back(file + " on " + scene + " " + gameModeName(mode) + " " + std::to_string(static_cast<int>(style)));
    };
  }
  ~BasePages() override { eng::files::setDataFolder({}); }
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // next line runs.
  void save(const std::string& file, const std::string& content = "base") {
    std::ofstream(data.path() / file) << content;
  }
  // A file that cannot be opened reads as an empty string, which differs from the contents the
  // tests compare with.
  std::string read(const std::string& file) const {
    std::ifstream in(data.path() / file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The same action leads to the list or, with no saves, to the new game page, so files must be
  // written before this call.
  UI_MainMenu& openBases() {
    UI_MainMenu& menu = bootMenu();
    frames(5);
    menu.DoAction("survival");
    return menu;
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& h : component<Content_LoadGame>("Content_LoadGame")->baseList) out.push_back(h->label_mapName->text());
    return out;
  }

  testing_support::TempDir data;
  std::string extraListedName;
  std::vector<std::string> loaded;
  std::vector<std::string> created;
};

TEST_F(BasePages, SavedGamesAreListedUpperCasedWithSpacesAndLoadInTheSandboxStyle) {
  save("my_base_2.sv2");
  save("alpha.sav");
  save("alpha.sv2");
  save("notes.txt");
  extraListedName = "sub/../../outside";
  openBases();
  ASSERT_TRUE(shown("Content_LoadGame"));
  EXPECT_EQ(labels(), (std::vector<std::string>{"ALPHA", "MY BASE 2"})) << "a name leaving the folder is not listed";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "outside"));
  // The entry's object is named after the save file, my_base_2, not after the label "MY BASE 2".
  find("Save_my_base_2")->getComponent<eng::ui::Button>()->press();
  EXPECT_EQ(loaded, std::vector<std::string>{"my_base_2 OceanSurvival 2 stored mode"});

  // Shown again, the list is rebuilt, not added to.
  UI_MainMenu::singleton->RefreshActiveContent();
  EXPECT_EQ(labels().size(), 2u);
}

TEST_F(BasePages, WithoutSavesTheNewGamePageOpensWithItsToast) {
  openBases();
  EXPECT_FALSE(shown("Content_LoadGame"));
  EXPECT_TRUE(shown("GameNameField"));
  EXPECT_EQ(toasts.back(), "You have no games, create a new game!");
  auto* page = component<Content_NewGame>("Content_NewGame");
  const std::optional<int> seed = Content_NewGame::parseSeed(page->seed->text());
  // Stops the test here on an unreadable seed, since the lines below dereference the optional.
  ASSERT_TRUE(seed);
  EXPECT_GE(*seed, 0);
  EXPECT_LE(*seed, 999999);
  ASSERT_EQ(page->mode->options().size(), 2u);
  EXPECT_EQ(page->mode->optionText(0), "Peace Survival");
  EXPECT_EQ(page->mode->optionText(1), "Combat Survival");
}

TEST_F(BasePages, ANewGameIsCheckedInOrderThenCreatedOnAGeneratedIsland) {
  save("my_base_2.sv2");
  save("taken");  // a save without extension counts too
  UI_MainMenu& menu = bootMenu();
  menu.DoAction("showNewBaseGame");
  auto* page = engine.findObjectOfType<Content_NewGame>(true);
  ASSERT_TRUE(page);
  struct Case {
    const char* name;
    const char* seed;
    int modeOption;
    const char* toast;    // empty: no toast
    const char* created;  // empty: nothing created
  };
  // The refused rows break one rule at a time: "a" is too short while "ab" passes, and "taken" is
  // free of bad characters but in use. The last two rows show the mode options, 0 giving
  // SurvivalPeaceNoEnemies and 1 giving OceanSurvival, and that a negative seed is accepted.
  const Case cases[] = {
      {"a", "5", 0, "Please enter longer game name.", ""},
      {"x-y", "5", 0, "Game name should contain only letters and numbers.", ""},
      {"x_y", "5", 0, "Game name should contain only letters and numbers.", ""},
      {"my base 2", "5", 0, "Game with such name already exists.", ""},  // spaces become the save's "_"
      {"taken", "5", 0, "Game with such name already exists.", ""},
      {"ab", "", 0, "Seed can't be empty!", ""},
      {"ab", "12x", 0, "", ""},         // not a number: nothing
      {"ab", "4294967296", 0, "", ""},  // past 32 bits: nothing
      {"ab", "77", 0, "", "ab on RandomIsland SurvivalPeaceNoEnemies 1"},
      {"my base 3", "-12", 1, "", "my_base_3 on RandomIsland OceanSurvival 1"},
  };
  for (const Case& c : cases) {
    // One page serves all rows, so both records are emptied first; otherwise a row that expects
    // silence would see the toast or game of the row before.
    toasts.clear();
    created.clear();
    page->gameName->setText(c.name);
    page->seed->setText(c.seed);
    page->mode->setValue(c.modeOption);
    click("Btn_CreateGame");
    EXPECT_EQ(toasts.empty() ? "" : toasts.back(), std::string(c.toast)) << c.name << " / " << c.seed;
    EXPECT_EQ(created.empty() ? "" : created.back(), std::string(c.created)) << c.name << " / " << c.seed;
  }
  // Left by the last row, whose seed replaced the 77 of the row before it.
  EXPECT_EQ(Scene_Play::pref_prefered_seed, -12);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "\"4294967296\" is not a 32-bit number"));
  EXPECT_TRUE(Content_NewGame::IsAlphaNum("My Base 2"));
  EXPECT_FALSE(Content_NewGame::IsAlphaNum(""));
}

TEST_F(BasePages, ABaseIsRenamedOnlyOntoAFreeNameAndAFailedMoveKeepsTheSave) {
  save("alpha.sv2", "alpha's base");
  save("my_base_2.sav", "second");
  bootMenu();
  auto* renamer = engine.findObjectOfType<BaseRenamingManager>(true);
  ASSERT_TRUE(renamer);
  renamer->Show();
  ASSERT_TRUE(shown("NewNameField"));
  EXPECT_EQ(renamer->dropSaves->optionText(0), "alpha");
  // Renames through the window as a player would and returns the last toast, or an empty string if
  // there was none. The entry is found by its text because positions shift as names change.
  auto rename = [&](const std::string& from, const std::string& to) {
    // Shown again for each rename, because a successful one closes the window and changes the list
    // of names.
    renamer->Show();
    eng::ui::Dropdown& saves = *renamer->dropSaves;
    for (size_t i = 0; i < saves.options().size(); ++i)
      if (saves.optionText(static_cast<int>(i)) == from) saves.setValue(static_cast<int>(i));
    renamer->newSaveName->setText(to);
    toasts.clear();
    click("Btn_Rename");
    return toasts.empty() ? std::string() : toasts.back();
  };
  EXPECT_EQ(rename("alpha", "x"), "Please enter longer base name.");
  EXPECT_EQ(rename("alpha", "no/way"), "Base name should contain only letters and numbers.");
  // The space turns into "_", and my_base_2.sav blocks the name although alpha has the other
  // extension.
  EXPECT_EQ(rename("alpha", "my base 2"), "Base with such name already exists.");
  // After three refusals the file still has its old name and content.
  EXPECT_EQ(read("alpha.sv2"), "alpha's base");

  EXPECT_EQ(rename("alpha", "Beta Base"), "Base was renamed!");
  EXPECT_FALSE(fs::exists(data.path() / "alpha.sv2"));
  EXPECT_EQ(read("Beta_Base.sv2"), "alpha's base") << "the save keeps its extension";
  EXPECT_FALSE(shown("NewNameField"));

  // A folder in the way of the new name: the move fails, the save stays.
  fs::create_directory(data.path() / "gamma.sav");
  // The folder is no regular file, so "gamma" passes the check for a free name. The save keeps its
  // .sav extension, so its target is exactly gamma.sav and the move itself fails.
  EXPECT_EQ(rename("my_base_2", "gamma"), "Base could not be renamed!");
  EXPECT_EQ(read("my_base_2.sav"), "second");
  EXPECT_TRUE(shown("NewNameField")) << "the window stays open";
}

TEST_F(BasePages, WithoutAnySaveTheRenamerOnlySaysSo) {
  bootMenu();
  engine.findObjectOfType<BaseRenamingManager>(true)->Show();
  EXPECT_EQ(toasts.back(), "You don't have any bases!");
  EXPECT_FALSE(shown("NewNameField"));
}

TEST_F(BasePages, TheWindowPagesOpenTheirWindowsOrSayTheNewBaseWindowIsMissing) {
  UI_MainMenu& menu = bootMenu();
  int loadBaseShown = 0;
  // Counts the call and returns true, which reports the window as shown.
  uiHooks.showLoadBaseWindow = [&] { return ++loadBaseShown > 0; };
  menu.ChangeActiveContent(engine.findObjectOfType<Content_LoadBase>(true));
  EXPECT_EQ(loadBaseShown, 1);
  toasts.clear();
  menu.ChangeActiveContent(engine.findObjectOfType<Content_NewMap>(true));
  EXPECT_EQ(toasts, std::vector<std::string>{Content_NewMap::kNotSupported});
  // Going back to the default page hides the new map page, which adds the second toast.
  menu.ChangeActiveContent(menu.defaultContent.get());
  EXPECT_EQ(toasts.size(), 2u) << "hiding says it again";
}

}  // namespace
