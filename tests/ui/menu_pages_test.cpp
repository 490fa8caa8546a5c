// The statistics, settings and upgrades pages of the main menu and the
// player-name dialog.
#include "menu_fixture.h"

#include "core/simply_data.h"
#include "core/system_main.h"
#include "ui/menu/content_stats.h"
#include "ui/menu/dialog_set_playername.h"

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// Drives the statistics, settings and upgrades pages and the player-name dialog, and compares what
// they show with the stored statistics and preferences. The first fixture stores two statistics
// before it boots the menu, so the page has values other than 0 to read. The second builds on it:
// with the menu running it stores a name, opens the dialog on it and supplies a purse. Pages and
// dialogs are hidden and shown again rather than made anew, so the tests keep one pointer to each.
class MenuPages : public MenuFixture {
 protected:
  MenuPages() {
    System_Main::SetStat(StatCode::Kills, 42);
    System_Main::SetStat(StatCode::QueensSummoned, 3);
    menu = &bootMenu();
    frames(5);
  }
  UI_MainMenu* menu = nullptr;
};

TEST_F(MenuPages, TheStatisticsPageListsTwelveStatisticsAndReadsThemOnEveryShow) {
  click("Btn_Stats");
  auto* stats = component<Content_Stats>("Content_Stats");
  ASSERT_TRUE(stats);
  Names rows;
  // One string per row lets a single comparison cover the number of rows, their order, titles and
  // values.
  for (const auto& r : stats->uiStatsList) rows.push_back(r->key->text() + "=" + r->value->text());
  EXPECT_EQ(rows, (Names{"Kills=42", "Deaths=0", "Total Damage Inflicted=0", "Total Damage Taken=0", "Burned Enemies=0",
                         "Exploded Enemies=0", "Times You Got Bit=0", "Times You Bit Other=0", "Killed With Fists=0",
                         "Enemies Ran Over With Tank=0", "Tank Repairs Done=0", "Support Called=3"}));
  EXPECT_EQ(stats->uiStatsList[2]->keyCode, StatCode::TotalDamageInflicted);
  EXPECT_FALSE(stats->uiStatsList[0]->resetBtn->object()->activeSelf()) << "the page shows no reset control";

  // Raised while the page is open; the page is then left and opened again, and must show 0 + 5.
  System_Main::IncreaseStat(StatCode::Deaths, 5);
  click("Btn_Settings");
  click("Btn_Stats");
  EXPECT_EQ(stats->uiStatsList[1]->value->text(), "5");

  // Called directly because the reset control is inactive and click() finds active elements only.
  stats->uiStatsList[0]->ClickedReset();
  EXPECT_EQ(System_Main::GetStat(StatCode::Kills), 0);
  EXPECT_EQ(stats->uiStatsList[0]->value->text(), "0");
}

TEST_F(MenuPages, TheSettingsAndUpgradesWindowsAreOpenWhileTheirPagesAre) {
  int upgradesShown = 0, upgradesHidden = 0;
  uiHooks.showUpgradesWindow = [&] { ++upgradesShown; };
  gameHooks.hideUpgradesWindow = [&] { ++upgradesHidden; };
  // The settings system holds its window by a more general type; the cast reaches the real window
  // and gives null for another kind.
  auto* settings = dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings);
  ASSERT_TRUE(settings);
  click("Btn_Settings");
  EXPECT_TRUE(settings->isVisible());
  click("Btn_Upgrades");
  EXPECT_FALSE(settings->isVisible());
  EXPECT_EQ(upgradesShown, 1);
  // Exactly 1 also shows that opening the upgrades page did not itself call the hide hook.
  click("Btn_Stats");
  EXPECT_EQ(upgradesHidden, 1);
}

// The base constructor has already booted the menu, so the name is stored after that but before
// ShowDialog, which copies it into the field.
class MenuPagesNameDialog : public MenuPages {
 protected:
  MenuPagesNameDialog() {
    System_SimplyData::SetString("playername", "Old Name");
    menu->ShowDialog("set_playername");
    dialog = component<Dialog_SetPlayername>("Dialog_SetPlayername");
    uiHooks.tryTakeGold = [this](int amount) {
      if (gold < amount) {
        // The refusal's text comes from this hook and not from the dialog, so a test that expects
        // it knows the purse was asked.
        toasts.push_back("Not enough gold!");
        return false;
      }
      gold -= amount;
      return true;
    };
  }
  // Replaces the whole text of the field at once; no key presses are involved.
  void type(const std::string& name) { dialog->playername->setText(name); }
  Dialog_SetPlayername* dialog = nullptr;
  int gold = 100;
};

TEST_F(MenuPagesNameDialog, OpensWithTheStoredNameAndForgetsWhatWasTypedAndCancelled) {
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->playername->text(), "Old Name");
  type("Typed");
  click("Btn_CancelName");
  EXPECT_FALSE(shown("Dialog_SetPlayername"));
  menu->ShowDialog("set_playername");
  // Opening reads the store again, so "Typed" is gone although the dialog object is the same one.
  EXPECT_EQ(dialog->playername->text(), "Old Name");
}

TEST_F(MenuPagesNameDialog, ANameHasTwoToEighteenPrintableCharacters) {
  struct Case {
    std::string name;
    const char* toast;  // nullptr: stored
  };
  // The empty name is refused as incorrect, not as too short. The name with a NUL is built with
  // its length of 8, as it would otherwise end after "Nul".
  const Case cases[] = {
      {"", "Incorrect nickname"},
      {"A", "Too short nickname"},
      {"Al", nullptr},
      {std::string(18, 'x'), nullptr},
      {std::string(19, 'x'), "Too long nickname"},
      {"Zo\xC3\xAB", "Incorrect nickname"},        // outside printable ASCII
      {"Tab\tName", "Incorrect nickname"},
      {std::string("Nul\0Name", 8), "Incorrect nickname"},
      {[] {
         // Each of these is 4 bytes in UTF-8 and a surrogate pair in UTF-16, so ten make 20 units,
         // above the limit of 18. The complaint about the length wins over the one about
         // unprintable characters.
         std::string ten;
         for (int i = 0; i < 10; ++i) ten += "\xF0\x9F\x98\x80";
         return ten;
       }(),
       "Too long nickname"},  // 10 characters of two 16-bit units each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System_SimplyData::SetString("playername", "Old Name");
    menu->ShowDialog("set_playername");
    toasts.clear();
    gold = 100;
    type(c.name);
    click("Btn_SaveByGold");
    // A refused name leaves all 100 gold in place, so the name must be checked before the purse is
    // asked.
    if (c.toast) {
      EXPECT_EQ(toasts, Names{c.toast});
      EXPECT_EQ(System_SimplyData::GetString("playername"), "Old Name");
      EXPECT_EQ(gold, 100) << "no gold taken for a refused name";
      EXPECT_TRUE(shown("Dialog_SetPlayername")) << "the dialog stays open";
    } else {
      EXPECT_EQ(toasts, Names{"Nickname was changed!"});
      EXPECT_EQ(System_SimplyData::GetString("playername"), c.name);
      EXPECT_FALSE(shown("Dialog_SetPlayername"));
    }
    // A refused name leaves the dialog open; closing it here lets the next case open it afresh and
    // load the stored name.
    menu->dialog_setPlayername->setActive(false);
  }
}

TEST_F(MenuPagesNameDialog, SavingCostsFiveGoldOrAVideo) {
  gold = 4;
  type("Captain");
  click("Btn_SaveByGold");
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Old Name");
  EXPECT_EQ(toasts.back(), "Not enough gold!");
  EXPECT_TRUE(shown("Dialog_SetPlayername"));

  gold = 5;
  // Nothing is typed again: the refused purchase kept "Captain" in the field, and 5 gold pays the
  // price exactly.
  click("Btn_SaveByGold");
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Captain");
  EXPECT_EQ(gold, 0);
  frames(2);
  EXPECT_EQ(textOf("PlayerName"), "Captain") << "the menu bar shows the new name";

  menu->ShowDialog("set_playername");
  type("Sailor");
  // The purse is empty by now, so this way of saving cannot have asked for gold.
  click("Btn_SaveByVideo");
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Sailor") << "the video is granted at once";
  EXPECT_EQ(gold, 0);
  EXPECT_FALSE(shown("Dialog_SetPlayername"));
}

}  // namespace
