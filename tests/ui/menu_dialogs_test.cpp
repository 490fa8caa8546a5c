// The menu's dialogs in the real menu and dialog scenes: the quick offline
// game, the profile's level rule, the two start-of-life gifts, the room
// password and the credits.
#include "menu_fixture.h"

#include "ui/dialogs/dialog_play_prefs.h"
#include "ui/dialogs/dialog_view_profile.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/dialogs/start_dialogs.h"
#include "ui/menu/content_join_game.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/figure.h"
#include "characters/spawn/character_content.h"
#include "characters/player/player_character.h"
#include "core/simply_data.h"

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"

namespace {

using namespace ui_test;

// Runs the menu's dialogs in booted scenes and checks them through clicks on named elements, the
// dialogs' own objects and what the hooks recorded. The fixture puts a list in place of the
// inventory and a number in place of the purse: each addItem call lands in given, and tryTakeGold
// lowers gold when it suffices. A test boots the menu first, then opens its dialog by a click or a
// hook; the two gift tests also place a player in the menu scene. Time passes only as frames are
// stepped, so a delayed gift needs seconds() before it can be counted.
class MenuDialogs : public MenuFixture {
 protected:
  MenuDialogs() {
    builtin_characters::declareServices();  // the figure's model
    // The inventory the player's kits go to.
    CharacterSurvivalHooks::addItem = [this](ItemType t, int) {
      // The amount is ignored, so given counts calls and not pieces: a stack of many items is
      // still one entry.
      given.push_back(t);
      return true;
    };
    // All or nothing: with 15 gold a price of 10 leaves 5, and a price above the purse returns
    // false and leaves it as it was.
    uiHooks.tryTakeGold = [this](int amount) {
      if (gold < amount) return false;
      gold -= amount;
      return true;
    };
  }
  // The hook holds this object, and the base destructor does not name it among those it clears, so
  // it goes here, before the systems are unloaded.
  ~MenuDialogs() override { CharacterSurvivalHooks::addItem = nullptr; }
  // The local player, standing in the menu scene as in a match (the menu itself has none).
  PlayerCharacter* spawnPlayer() {
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, 0}, true);
    // An ASSERT cannot stand in a function that returns a value, so a missing body is reported
    // here and returned as null, which the callers assert on.
    EXPECT_TRUE(body);
    PlayerCharacter* pc = body ? body->object()->addComponent<PlayerCharacter>() : nullptr;
    frame();
    return pc;
  }
  // How many starter packs went to the inventory (13 kinds of item each).
  int starterPacks() const { return static_cast<int>(given.size()) / 13; }
  // Steps frames of 1/60 second until their sum reaches s, so 0.4 is about 24 frames; float
  // rounding can shift that by one.
  void seconds(float s) {
    for (float t = 0; t < s; t += 1.0f / 60.0f) frame();
  }
  // Grows over a whole test unless the test clears it, so starterPacks() is a running total.
  std::vector<ItemType> given;
  int gold = 0;
};

TEST_F(MenuDialogs, TheQuickGameListsItsModesWithTeamsAndPlaysTheModesMap) {
  bootMenu();
  frames(5);
  click("Btn_PlayOffline");
  auto* dialog = component<Dialog_PlayPrefs>("Dialog_PlayPrefs");
  ASSERT_TRUE(dialog) << "the offline button opens the quick game";
  EXPECT_EQ(textOf("OpponentsCount"), "32");
  eng::ui::Dropdown& modes = *dialog->dropdownGamemode;
  ASSERT_EQ(modes.options().size(), 15u);
  EXPECT_EQ(modes.optionText(2), "Team Death Match");
  EXPECT_EQ(modes.optionText(3), "Zombie1vs All");
  EXPECT_EQ(modes.optionText(4), "Zombie T D M");
  EXPECT_EQ(modes.optionText(14), "Next Bot Chase");
  EXPECT_FALSE(shown("QuickTeamDropdown")) << "Deathmatch has no teams";

  struct Case {
    // The number indexes both the drop-down and dialog->modes, so each row also proves that the
    // two are in the same order.
    int option;
    std::vector<std::string> teams;  // empty: hidden
    const char* map;
  };
  const Case cases[] = {
      {5, {}, "Vestran"},  // the second Deathmatch plays like the first
      {2, {"RED", "BLUE"}, "Vestran"},
      {6, {"ATTACKERS", "DEFENDERS"}, "VestraBeach"},
      {9, {}, "TankLand"},
      {10, {"SURVIVOR", "ZOMBIE"}, "Arena"},
      {14, {"CHASERS"}, "Vestran"},
  };
  for (const Case& c : cases) {
    // Setting the value from code runs the change handler at once: the team list is checked below
    // without a frame in between.
    modes.setValue(c.option);
    EXPECT_EQ(shown("QuickTeamDropdown"), !c.teams.empty()) << c.option;
    std::vector<std::string> teams;
    for (size_t i = 0; i < dialog->dropdownTeam->options().size(); ++i)
      teams.push_back(dialog->dropdownTeam->optionText(static_cast<int>(i)));
    // For a mode without teams only the hiding counts; what the hidden list still contains is left
    // open.
    if (!c.teams.empty()) {
      EXPECT_EQ(teams, c.teams) << c.option;
    }
    EXPECT_EQ(Dialog_PlayPrefs::mapForMode(dialog->modes[static_cast<size_t>(c.option)]), c.map);
  }
  // The hook replaces the names of the two teams. It is asked when the mode changes, so choosing
  // mode 2 again fills the list anew and option 1, formerly BLUE, is the pair's second name.
  uiHooks.specialTeamNames = [] { return std::optional(std::pair<std::string, std::string>("PIRATES", "NAVY")); };
  modes.setValue(2);
  EXPECT_EQ(dialog->dropdownTeam->optionText(1), "NAVY");

  // The mode comes first because changing it refills the team list; team 1 is then DEFENDERS, and
  // its number is what reaches the preferences.
  modes.setValue(6);
  dialog->dropdownTeam->setValue(1);
  dialog->dropdownBazookas->setValue(2);
  // Read before the click, so the comparison holds whatever value the setting starts with.
  const int opponents = Scene_Play::prefs_singleplayer_opponents_team_a;
  click("Btn_QuickPlay");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::DefendBeach);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_team_id, 1);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, 2);
  EXPECT_EQ(Scene_Play::requestedMapName, "VestraBeach");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, opponents) << "the shown count reaches no setting";
  EXPECT_EQ(loadScreens, 1);
  EXPECT_TRUE(log.contains("menu game: mode DefendBeach on map VestraBeach"));
}

// The quick game never starts a map without content: a map that only the
// catalogue brings is downloaded first and the game starts once it is
// stored; one that nothing brings gets the play page's notice.
TEST_F(MenuDialogs, TheQuickGameStartsNoMapWithoutContentAndOffersTheDownloadOfACatalogueMap) {
  bootMenu();
  frames(5);
  click("Btn_PlayOffline");
  ASSERT_TRUE(component<Dialog_PlayPrefs>("Dialog_PlayPrefs"));
  // Every map but "Vestran" counts as having content, and that is the map Deathmatch plays on, so
  // the first click must be refused.
  gameHooks.isMapKnown = [](const std::string& map) { return map != "Vestran"; };
  std::vector<UiCatalogueMap> catalogue;
  // Returns a copy of the list at each call, so an entry added later is seen by the next click
  // without setting the hook again.
  uiHooks.catalogueMaps = [&] { return catalogue; };
  std::vector<std::string> downloads;
  // Keeps the success callback, so the test itself decides when the download ends.
  std::function<void()> stored;
  uiHooks.beginDownloadMap = [&](const UiCatalogueMap& m, std::function<void()> onSuccess) {
    downloads.push_back(m.sceneName);
    stored = std::move(onSuccess);
  };
  toasts.clear();
  click("Btn_QuickPlay");  // Deathmatch plays on "Vestran"
  EXPECT_EQ(toasts, (std::vector<std::string>{
                        "This mode is not available yet, wait for the update or try unlocking new map at mapstore"}));
  EXPECT_EQ(loadScreens, 0);
  EXPECT_FALSE(log.contains("menu game:"));
  EXPECT_TRUE(downloads.empty());

  UiCatalogueMap vestran;
  vestran.sceneName = "Vestran";
  catalogue.push_back(vestran);
  toasts.clear();
  // The refusal left the dialog open, so the same button can be clicked again, now with the map in
  // the catalogue.
  click("Btn_QuickPlay");
  EXPECT_EQ(downloads, std::vector<std::string>{"Vestran"});
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(loadScreens, 0) << "nothing starts before the map is stored";
  // Calling an empty std::function throws, so the test stops here if no download was begun.
  ASSERT_TRUE(stored);
  // isMapKnown still denies "Vestran" at this point: the start comes from the callback itself and
  // does not wait for the hook to change its answer.
  stored();
  EXPECT_EQ(loadScreens, 1);
  EXPECT_TRUE(log.contains("menu game: mode Deathmatch on map Vestran"));
  // Two of these hooks refer to locals of this test, and the fixture unloads the systems before it
  // clears uiHooks, so they are dropped while the locals still live.
  gameHooks.isMapKnown = nullptr;
  uiHooks.catalogueMaps = nullptr;
  uiHooks.beginDownloadMap = nullptr;
}

TEST_F(MenuDialogs, TheProfileRaisesOneLevelPerCheckAndDropsTheRest) {
  struct Required {
    int level, exp;
  };
  // The numbers fit 100 times the level to the power 1.5, cut to a whole number: level 2 gives
  // 282.8 and so 282, level 3 gives 519.6 and so 519.
  for (const Required r : {Required{1, 100}, {2, 282}, {3, 519}, {4, 800}, {5, 1118}})
    EXPECT_EQ(DialogViewProfile::requiredExpForLevel(r.level), r.exp) << r.level;

  struct Case {
    int lvl, exp;          // stored before the check
    int lvlAfter, expAfter;
  };
  // The stored level counts from 0 and the requirement from 1, so stored level 0 needs the 100 of
  // level 1 and stored level 1 the 282 of level 2. 700 would pay for both, yet one check raises
  // one level and sets the experience to 0.
  const Case cases[] = {
      {0, 99, 0, 99},    // just short of level 2
      {0, 100, 1, 0},
      {0, 150, 1, 0},    // the 50 above the requirement are lost
      {0, 700, 1, 0},    // one level per check
      {1, 281, 1, 281},
      {1, 282, 2, 0},
  };
  for (const Case& c : cases) {
    System_SimplyData::SetInt("lvl", c.lvl);
    System_SimplyData::SetInt("exp", c.exp);
    DialogViewProfile::CheckLVLUP();
    EXPECT_EQ(System_SimplyData::GetInt("lvl"), c.lvlAfter) << c.lvl << "/" << c.exp;
    EXPECT_EQ(System_SimplyData::GetInt("exp"), c.expAfter) << c.lvl << "/" << c.exp;
  }

  // The last case left level 1 raised to 2 in the store, so both values go back to 0 before the
  // menu boots and the badge reads them.
  System_SimplyData::SetInt("lvl", 0);
  System_SimplyData::SetInt("exp", 0);
  bootMenu();
  ASSERT_TRUE(DialogViewProfile::singleton) << "the profile runs from the menu's start";
  EXPECT_FALSE(shown("ProfileBadge") && shown("Level")) << "its window starts hidden";
  EXPECT_EQ(textOf("ProfileBadge"), "LVL 1\n0/100 EXP");
  // 130 passes the 100 needed: the stored level becomes 1, shown as 2, the 30 left over are lost,
  // and the next goal is 282.
  DialogViewProfile::AddExp(130);
  click("Btn_Profile");
  EXPECT_EQ(textOf("Level"), "YOU HAVE LEVEL: 2");
  EXPECT_EQ(textOf("Experience"), "0/282 EXP TO THE NEXT LEVEL");
  click("Btn_ProfileClose");
  EXPECT_FALSE(shown("Level"));
}

TEST_F(MenuDialogs, TheStarterPackComesHalfASecondAfterTheVideoOrTheGoldEvenWhenHidden) {
  bootMenu();
  ASSERT_TRUE(spawnPlayer());
  Dialog_BaseBetterStart* dialog = Dialog_BaseBetterStart::singleton;
  ASSERT_TRUE(dialog);
  // The hook is tested before it is called, since an empty std::function would throw.
  ASSERT_TRUE(uiHooks.betterStartDialogExists && uiHooks.betterStartDialogExists());
  uiHooks.showBetterStartDialog();
  EXPECT_TRUE(dialog->IsVisible());

  click("Btn_StarterGold");
  EXPECT_TRUE(dialog->IsVisible()) << "without 10 gold the dialog stays";
  gold = 15;
  click("Btn_StarterGold");
  EXPECT_EQ(gold, 5);
  EXPECT_FALSE(dialog->IsVisible());
  // 0.4 and then another 0.2 seconds enclose the half second with a tenth to spare on both sides,
  // which absorbs the frames that click() steps and float rounding.
  seconds(0.4f);
  EXPECT_EQ(starterPacks(), 0);
  seconds(0.2f);
  EXPECT_EQ(starterPacks(), 1);
  EXPECT_EQ(given.front(), ItemType::Hammer);

  // Nothing was cleared since the first gift, so the second pack brings the total to 26 entries,
  // which is 2 packs.
  uiHooks.showBetterStartDialog();
  click("Btn_StarterVideo");
  // With the object inactive the wait cannot rest on that object's own updates, which is why the
  // pack is counted again below.
  EXPECT_FALSE(dialog->object()->activeSelf()) << "the granted video hides the whole dialog";
  seconds(0.6f);
  EXPECT_EQ(starterPacks(), 2) << "given although its object is inactive";
}

TEST_F(MenuDialogs, TheStartingWeaponsAreGivenTwiceOutsideTheZombieSideAndTheSurvivalStyles) {
  bootMenu();
  PlayerCharacter* player = spawnPlayer();
  ASSERT_TRUE(player);
  struct Case {
    AIGameMode mode;
    int team;
    RaftGameStyle style;
    // Shares its name with the fixture's list: c.given is the expectation, given holds the items
    // received.
    bool given;
  };
  const Case cases[] = {
      {AIGameMode::Deathmatch, 0, RaftGameStyle::None, true},
      {AIGameMode::Zombie1vsAll, 0, RaftGameStyle::None, true},
      {AIGameMode::Zombie1vsAll, 1, RaftGameStyle::None, false},  // the zombie team
      {AIGameMode::ZombieTDM, 1, RaftGameStyle::None, false},
      {AIGameMode::TeamDeathMatch, 1, RaftGameStyle::None, true},
      {AIGameMode::OceanSurvival, 0, RaftGameStyle::Survival, false},
      {AIGameMode::OceanSurvival, 0, RaftGameStyle::Sandbox, false},
  };
  for (const Case& c : cases) {
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    Scene_Play::prefs_singleplayer_gamemode_team_id = c.team;
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    given.clear();
    uiHooks.showFreeGunDialog();
    // Long enough for a gift that comes with a delay, and in the refusing rows for a late one to
    // show up.
    seconds(0.6f);
    const size_t twice = given.size();
    given.clear();
    // Gives one kit directly as the measure: if it makes n entries, the dialog's gift must have
    // made 2n. The test so needs no item count of its own, and a changed kit does not break it.
    player->giveStartingItems();
    EXPECT_EQ(twice, c.given ? 2 * given.size() : 0u) << gameModeName(c.mode) << " team " << c.team;
    ASSERT_TRUE(Dialog_DialogFreeGun::Singleton);
    EXPECT_FALSE(Dialog_DialogFreeGun::Singleton->IsVisible()) << "the gift comes without the dialog";
  }
  // The style is static and outlives the test, so it is put back for the next one.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
}

TEST_F(MenuDialogs, ARoomPasswordReachesTheRoomThatAskedAndAnEmptyOneAsksAgain) {
  std::vector<std::string> joined;
  uiHooks.beginConnecting = [&](const RoomInfo& r, const std::string& password) {
    joined.push_back(r.name + " with " + password);
  };
  bootMenu();
  frames(5);
  click("Btn_Play");
  click("Btn_JoinGame");
  RoomInfo locked;
  locked.name = "Locked";
  locked.players = 1;
  locked.maxPlayers = 8;
  locked.map = "Vestran";
  locked.isPassword = true;
  // Hands the list over as if a server had answered. One fetched room makes two entries, and the
  // room's own is the second.
  MultiplayerMenu::Trigger_OnServerListFetched({locked});
  auto* page = component<Content_JoinGame>("Content_JoinGame");
  ASSERT_TRUE(page && page->serverListItems.size() == 2u);
  page->serverListItems[1]->joinBtn->press();
  ASSERT_TRUE(shown("PasswordField"));
  // The field is still empty, so nothing is connected and the dialog asks again.
  click("Btn_PasswordOk");
  EXPECT_TRUE(joined.empty());
  EXPECT_TRUE(shown("PasswordField")) << "asked again";
  component<eng::ui::InputField>("PasswordField")->setText("secret");
  click("Btn_PasswordOk");
  EXPECT_EQ(joined, std::vector<std::string>{"Locked with secret"});
  EXPECT_FALSE(shown("PasswordField"));
  // Once the password is delivered the dialog has let go of whoever asked for it.
  EXPECT_FALSE(Dialog_Passwd::singleton->owner);
}

}  // namespace
