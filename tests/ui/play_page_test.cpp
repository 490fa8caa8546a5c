// The menu's single-player set-up page: its modes, maps, teams, bot sliders,
// weapon options and the new-game settings its play button writes.
#include "menu_fixture.h"

#include "core/maps_queries.h"
#include "ui/menu/content_play.h"

#include "engine/text.h"

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// Each test starts from a freshly booted menu with the page opened by a click, then works the page
// through its own fields. The page pointer is taken from the singleton after that click, so a test
// that boots the menu again has to read it again.
class PlayPage : public MenuFixture {
 protected:
  PlayPage() {
    bootMenu();
    frames(5);  // past the menu's delayed return to the home group
    click("Btn_Play");
    page = Content_Play::singleton;
  }
  // The mode at that place of the list, as its button's click chooses it.
  void choose(AIGameMode mode) {
    // Entry i of dropDownValues belongs to button i of generatedButtons, so the index found in one
    // list presses the right button in the other. The return leaves at the first match.
    for (size_t i = 0; i < page->dropDownValues.size(); ++i)
      if (page->dropDownValues[i].mode == mode) return page->generatedButtons[i]->press();
    // The failure is not fatal: the test runs on with whatever mode was chosen before.
    ADD_FAILURE() << "no button for mode " << static_cast<int>(mode);
  }
  // Sets the index without pressing a map button, so RefreshTeams has to be called by hand to
  // bring the team list, sliders and limit in line with the map. The index is not checked here.
  void chooseMap(int index) {
    page->choosedMap = index;
    page->RefreshTeams();
  }
  Names teamOptions() const {
    Names out;
    for (const auto& o : page->dropdownTeam->options()) out.push_back(o.text);
    return out;
  }
  bool visible(const eng::Object* o) const { return o->activeSelf(); }
  // Takes the handle of a component and asks for the state of the object it sits on; the handle
  // must be set.
  template <class C>
  bool visible(const eng::Handle<C>& h) const { return h->object()->activeSelf(); }
  // The highlight is compared exactly, as opaque pure green, and the button must carry an Image.
  static bool green(const eng::Object* button) {
    return button->getComponent<eng::ui::Image>()->color() == eng::Color(0, 1, 0, 1);
  }
  Content_Play* page = nullptr;
};

TEST_F(PlayPage, OffersThirteenModesAsButtonsWithTeamGamesFirst) {
  ASSERT_TRUE(page);
  const Names expected{"TEAM DEATHMATCH", "DEATHMATCH", "YOU VS ALL", "ZOMBIES VS YOU", "ZOMBIES TEAM DEATHMATCH",
                       "ATTACK VS DEFEND", "MAZE", "DROPOUT", "TANK BATTLE", "BATTLE ARENA", "PARATROOPERS ATTACK",
                       "YOU VS SNIPERS", "ZOMBIE"};
  Names labels, buttons, texts;
  for (const auto& e : page->dropDownValues) labels.push_back(e.name);
  for (eng::Object* b : find("ListGamemodes")->children()) {
    buttons.push_back(b->name());
    texts.push_back(b->getComponentInChildren<eng::ui::Text>()->text());
  }
  EXPECT_EQ(labels, expected);
  // Entries and button texts match one fixed order, which is what choose() relies on when it uses
  // an index from one list in the other.
  EXPECT_EQ(texts, expected);
  // Fatal on purpose: the next lines read places 0 and 12 and must not run on a shorter list.
  ASSERT_EQ(buttons.size(), 13u);
  EXPECT_EQ(buttons[0], "Btn_TEAM DEATHMATCH");
  EXPECT_EQ(buttons[12], "Btn_ZOMBIE");
  // The label and the enum name differ here: the last entry reads ZOMBIE but stands for
  // NextBotChase.
  EXPECT_EQ(page->dropDownValues[12].mode, AIGameMode::NextBotChase);
  EXPECT_FALSE(visible(page->pfb_buttonForList)) << "the template stays hidden";
  Names difficulty;
  for (const auto& o : page->dropdownDiffLvl->options()) difficulty.push_back(o.text);
  EXPECT_EQ(difficulty, (Names{"EASY", "NORMAL", "SURVIVAL"}));
  EXPECT_EQ(textOf("MainMenu/SafeArea/Pages/Content_Play/Title"), "GAMEMODE");
}

TEST_F(PlayPage, EachShowPicksAModeAndAMapAndHighlightsBoth) {
  ASSERT_TRUE(page->chosenMode);
  ASSERT_TRUE(page->lastSelected);
  EXPECT_TRUE(green(page->lastSelected.get()));
  // Which mode a show picks is left open; the test asks just that the chosen mode and the
  // highlighted button agree.
  EXPECT_EQ(page->lastSelected->name(), "Btn_" + page->chosenMode->name);
  frame();  // the buttons of the first refresh go at the end of the frame
  ASSERT_TRUE(page->selectedMapBtn);
  EXPECT_TRUE(green(page->selectedMapBtn.get()));
  EXPECT_EQ(find("ListMaps")->child(page->choosedMap), page->selectedMapBtn.get()) << "the chosen map's button";

  choose(AIGameMode::Deathmatch);
  // Without this frame the previous mode's map buttons would still be children of the list and
  // spoil the count and the indexes below.
  frame();
  const std::vector<std::string> maps = maps_queries::mapSceneNamesForGameMode(AIGameMode::Deathmatch);
  ASSERT_EQ(find("ListMaps")->childCount(), static_cast<int>(maps.size()));
  EXPECT_EQ(page->dropdownMap->optionText(1), eng::toUpper(maps[1]));
  eng::Object* second = find("ListMaps")->child(1);
  // Read before the press, because the press moves selectedMapBtn to the new button.
  eng::Object* before = page->selectedMapBtn.get();
  second->getComponent<eng::ui::Button>()->press();
  EXPECT_EQ(page->choosedMap, 1);
  EXPECT_TRUE(green(second));
  // Choosing the mode may already have picked map 1. Then both pointers name the same button,
  // which rightly stays green.
  if (before != second) {
    EXPECT_FALSE(green(before));
  }
  EXPECT_FALSE(green(find("Btn_TEAM DEATHMATCH"))) << "only the chosen mode is highlighted";
}

// All rows run on one page without a new boot, so each row also checks that nothing of the
// previous mode stays behind, such as a team row or a second slider.
TEST_F(PlayPage, TeamsAndBotSlidersFollowTheMode) {
  struct Case {
    AIGameMode mode;
    int map;
    Names teams;  // empty: the team list is hidden
    Names sides;  // the shown sliders' names
    int a, b;     // their values (-1: hidden)
  };
  const Case cases[] = {
      {AIGameMode::TeamDeathMatch, 0, {"RED", "BLUE"}, {"RED", "BLUE"}, 12, 12},
      {AIGameMode::Deathmatch, 0, {}, {"ENEMIES"}, 24, -1},
      {AIGameMode::AllVsPlayer, 0, {}, {"ENEMIES"}, 24, -1},
      {AIGameMode::MazeGame, 0, {}, {"ENEMIES"}, 24, -1},
      {AIGameMode::SnipersAllVsPlayer, 0, {}, {"ENEMIES"}, 24, -1},
      {AIGameMode::Zombie1vsAll, 0, {"SURVIVOR", "ZOMBIE"}, {"ENEMIES"}, 24, -1},
      {AIGameMode::ZombieTDM, 0, {"SURVIVOR", "ZOMBIE"}, {"ZOMBIES", "SURVIVORS"}, 12, 12},
      {AIGameMode::DefendBeach, 0, {"ATTACKERS", "DEFENDERS"}, {"ATTACKERS", "DEFENDERS"}, 12, 12},
      {AIGameMode::DropOutGame, 0, {}, {}, -1, -1},
      {AIGameMode::Arena, 0, {}, {}, -1, -1},
      {AIGameMode::ParachutesAttack, 0, {}, {}, -1, -1},
      {AIGameMode::TankAttack, 0, {}, {"RED (YOU)", "BLUE (ENEMIES)"}, 12, 12},
      {AIGameMode::TankAttack, 1, {}, {}, -1, -1},
      {AIGameMode::TankAttack, 2, {}, {"RED (YOU)", "BLUE (ENEMIES)"}, 12, 12},
      {AIGameMode::NextBotChase, 0, {}, {"CHASERS"}, 24, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gameModeName(c.mode) + " map " + std::to_string(c.map));
    choose(c.mode);
    chooseMap(c.map);
    EXPECT_EQ(visible(page->dropdownTeam), !c.teams.empty());
    EXPECT_EQ(visible(page->txtTeam), !c.teams.empty()) << "no empty team row";
    // The options are compared just for a shown list, since a hidden one keeps the entries of an
    // earlier mode.
    if (!c.teams.empty()) {
      EXPECT_EQ(teamOptions(), c.teams);
      EXPECT_EQ(page->dropdownTeam->value(), 0);
    }
    // Each side's name and count go with its slider.
    for (const auto& part : {page->txtTeamAName, page->txtTeamACount}) EXPECT_EQ(visible(part), c.a >= 0);
    for (const auto& part : {page->txtTeamBName, page->txtTeamBCount}) EXPECT_EQ(visible(part), c.b >= 0);
    EXPECT_EQ(visible(page->sliderTeamACount), c.a >= 0);
    EXPECT_EQ(visible(page->sliderTeamBCount), c.b >= 0);
    // A hidden slider's value is not part of the expectation, so -1 is never compared with it.
    if (c.a >= 0) {
      EXPECT_EQ(page->sliderTeamACount->value(), c.a);
    }
    if (c.b >= 0) {
      EXPECT_EQ(page->sliderTeamBCount->value(), c.b);
    }
    if (!c.sides.empty()) {
      EXPECT_EQ(page->txtTeamAName->text(), c.sides[0]);
    }
    // One name means that side A stands alone, two mean both sides, and none means that both
    // sliders are hidden, as for TankAttack on map 1.
    if (c.sides.size() == 2) {
      EXPECT_EQ(page->txtTeamBName->text(), c.sides[1]);
    }
    // The snipers mode is the one row that expects the weapon options to be hidden.
    const bool weapons = c.mode != AIGameMode::SnipersAllVsPlayer;
    EXPECT_EQ(visible(page->dropdownBazookas), weapons);
    EXPECT_EQ(visible(page->txtFlamers), weapons);
    // The limit depends on mode and map together: TankAttack has 32 on map 0 but 64 on map 2,
    // although both show two sides.
    const int limit = c.mode == AIGameMode::TankAttack && c.map == 0 ? 32 : 64;
    EXPECT_EQ(page->curMaxPlayersInTeam, limit);
    // One side can't take the whole limit because the other keeps at least 1: the maximum is 63
    // for a limit of 64 and 31 for 32.
    EXPECT_EQ(page->sliderTeamACount->maxValue(), limit - 1);
    EXPECT_EQ(page->sliderTeamBCount->minValue(), 1);
  }
}

TEST_F(PlayPage, TheTwoSidesNeverAddUpToMoreThanTheLimit) {
  choose(AIGameMode::TeamDeathMatch);
  auto& a = *page->sliderTeamACount;
  auto& b = *page->sliderTeamBCount;
  // From 12 and 12, raising A to 60 would give 72, so B is cut to 64 - 60 = 4.
  a.setValue(60);
  EXPECT_EQ(b.value(), 4);
  EXPECT_EQ(page->txtTeamACount->text(), "60");
  EXPECT_EQ(page->txtTeamBCount->text(), "4");
  // The side moved last keeps its value and the other gives way: 60 + 30 is over 64, so A drops to
  // 34.
  b.setValue(30);
  EXPECT_EQ(a.value(), 34);
  b.setValue(1);
  a.setValue(63);
  EXPECT_EQ(a.value(), 63) << "with B at its minimum, A reaches 63";
  EXPECT_EQ(b.value(), 1);
  a.setValue(99);
  EXPECT_EQ(a.value(), 63) << "the slider's own maximum";

  choose(AIGameMode::TankAttack);
  // The map is set explicitly because the limit of 32 belongs to map 0. A at 31 then leaves
  // exactly 1 for B.
  chooseMap(0);
  a.setValue(31);
  EXPECT_EQ(b.value(), 1) << "32 on the tank battle's first map";
}

TEST_F(PlayPage, OnlyOneOfTheTwoWeaponsCanBeTheOnlyWeapon) {
  auto& bazookas = *page->dropdownBazookas;
  auto& flamers = *page->dropdownFlamers;
  flamers.setValue(1);
  // Value 2 makes a weapon the only one, so it forces the other option to 0. Raising the other
  // from 0 again takes the 2 back to 1, as the next step shows.
  bazookas.setValue(2);
  EXPECT_EQ(flamers.value(), 0);
  flamers.setValue(1);
  EXPECT_EQ(bazookas.value(), 1);
  flamers.setValue(2);
  EXPECT_EQ(bazookas.value(), 0);

  // Showing the page again resets the bazooka option, not the flamer option.
  bazookas.setValue(1);
  flamers.setValue(1);
  click("Btn_Home");
  click("Btn_Play");
  EXPECT_EQ(bazookas.value(), 0);
  EXPECT_EQ(flamers.value(), 1);
  EXPECT_EQ(page->dropdownDiffLvl->value(), 1) << "NORMAL";
}

// The sliders count the places on a side, the player's included, so the side the player joins is
// written one lower. With RED at 20 and BLUE at 10, a RED player leaves 19 and 10. ZombieTDM
// crosses the order: team 0 is SURVIVOR but slider A holds the zombies, so team 0 lowers B.
TEST_F(PlayPage, PlayWritesTheNewGameSettingsWithThePlayersOwnPlace) {
  struct Case {
    AIGameMode mode;
    // In a and b, -1 leaves the slider alone because the mode hides it; such a side is expected to
    // be written as 0.
    int map, team, a, b;
    int wantA, wantB, wantTeam;
  };
  const Case cases[] = {
      {AIGameMode::TeamDeathMatch, 0, 1, 12, 12, 12, 11, 1},  // BLUE
      {AIGameMode::TeamDeathMatch, 0, 0, 20, 10, 19, 10, 0},  // RED
      {AIGameMode::ZombieTDM, 0, 0, 12, 12, 12, 11, 0},       // a survivor takes a survivors' place
      {AIGameMode::ZombieTDM, 0, 1, 12, 12, 11, 12, 1},
      {AIGameMode::Zombie1vsAll, 0, 1, 24, -1, 24, 0, 1},     // no place taken
      {AIGameMode::DefendBeach, 0, 0, 12, 12, 11, 12, 0},
      {AIGameMode::Deathmatch, 0, 0, 24, -1, 24, 0, 0},
      {AIGameMode::DropOutGame, 0, 0, -1, -1, 0, 0, 0},
      {AIGameMode::TankAttack, 0, 0, 12, 12, 11, 12, 0},      // no team list, two sides: A gives the place
      {AIGameMode::TankAttack, 1, 0, -1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gameModeName(c.mode) + " team " + std::to_string(c.team));
    // The previous row ended in the Play scene, so each row boots the menu anew and must not use
    // the page pointer of the row before.
    ASSERT_TRUE(bootMenu().activeContent);
    click("Btn_Play");
    page = Content_Play::singleton;
    choose(c.mode);
    chooseMap(c.map);
    page->dropdownTeam->setValue(c.team);
    // The rows stay under the limit at each step, for example 20 + 12 and then 20 + 10, so setting
    // one side does not cut the other.
    if (c.a >= 0) page->sliderTeamACount->setValue(static_cast<float>(c.a));
    if (c.b >= 0) page->sliderTeamBCount->setValue(static_cast<float>(c.b));
    // Bazookas as the only weapon also explains the 0 expected for flamers below.
    page->dropdownBazookas->setValue(2);
    page->dropdownDiffLvl->setValue(2);
    // Both settings start with stale values, so the checks prove that starting a game from this
    // page clears them.
    Scene_Play::prefs_singleplayer_bRandomGame = true;
    Scene_Play::requestedSubMapname = "sub";
    click("Btn_StartGame");
    EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, c.mode);
    EXPECT_EQ(Scene_Play::requestedMapName, maps_queries::mapSceneNameForGameModeByIndex(c.mode, c.map));
    EXPECT_EQ(Scene_Play::requestedSubMapname, "");
    EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, c.wantA);
    EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_b, c.wantB);
    EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_team_id, c.wantTeam);
    EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, 2);
    EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_flamers, 0);
    // The difficulty is stored one above the list index: SURVIVAL is index 2 and is written as 3.
    EXPECT_EQ(Scene_Play::prefs_singleplayer_difficulity, 3);
    EXPECT_FALSE(Scene_Play::prefs_singleplayer_bRandomGame);
    frames(2);
    EXPECT_TRUE(engine.sceneByName("Play"));
  }
}

TEST_F(PlayPage, AHiddenTeamListKeepsTheLastTeam) {
  choose(AIGameMode::TeamDeathMatch);
  page->dropdownTeam->setValue(1);
  choose(AIGameMode::Deathmatch);
  EXPECT_FALSE(visible(page->dropdownTeam));
  // Hiding the list leaves its options and value in place, so index 1 still reads BLUE.
  EXPECT_EQ(page->dropdownTeam->optionText(page->dropdownTeam->value()), "BLUE");
  page->Play();
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_team_id, 1);
  // Team 1 is still written, yet A keeps its full 24: a leftover team in a one-sided mode must not
  // cost a bot.
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, 24) << "no place taken while the team list is hidden";
}

TEST_F(PlayPage, AMapThatIsMissingOrBeingUpdatedStartsNoGame) {
  // Records which map hooks ran and in what order. The lambdas hold it by reference, so it must
  // outlive their last call.
  Names content;
  gameHooks.isMapKnown = [](const std::string&) { return false; };
  choose(AIGameMode::Deathmatch);
  // Drops earlier toasts so that the comparison sees just the one from Play().
  toasts.clear();
  page->Play();
  EXPECT_EQ(toasts, Names{"This mode is not available yet, wait for the update or try unlocking new map at mapstore"});
  EXPECT_FALSE(log.contains("menu game:"));

  gameHooks.isMapKnown = nullptr;
  gameHooks.startMapUpdateIfRequired = [&](const std::string& map) {
    content.push_back("update " + map);
    // Returning true says that an update has begun, and Play() must stop there: no precache entry
    // and no load screen may follow.
    return true;
  };
  gameHooks.precacheMap = [&](const std::string& map) { content.push_back("precache " + map); };
  page->Play();
  EXPECT_EQ(content, Names{"update " + Scene_Play::requestedMapName}) << "the download window takes over";
  EXPECT_EQ(loadScreens, 0);

  // With no update hook set, the same call goes through to precaching and the load screen.
  gameHooks.startMapUpdateIfRequired = nullptr;
  page->Play();
  // The list still holds the update entry of the earlier attempt, so just its last entry is
  // compared.
  EXPECT_EQ(content.back(), "precache " + Scene_Play::requestedMapName);
  EXPECT_EQ(loadScreens, 1);
  EXPECT_TRUE(log.contains("menu game: mode Deathmatch on map " + Scene_Play::requestedMapName + ", 24 and 0 bots, team 0, "
                           "bazookas 0, flamers 0, difficulty 2"));
  frames(2);
  EXPECT_TRUE(engine.sceneByName("Play"));
}

TEST_F(PlayPage, AModeWithoutMapsOffersNoMapAndEndsWithTheNotAvailableToast) {
  // Replaces the map lists after the page was opened: MazeGame gets none, while the other modes
  // get one map.
  gameHooks.mapSceneNamesForGameMode = [](AIGameMode m) {
    return m == AIGameMode::MazeGame ? std::vector<std::string>{} : std::vector<std::string>{"Vestran"};
  };
  choose(AIGameMode::MazeGame);
  frame();
  EXPECT_EQ(find("ListMaps")->childCount(), 0);
  EXPECT_TRUE(page->dropdownMap->options().empty());
  // The empty name counts as unknown and every other name as known, so the toast can come just
  // from the missing map.
  gameHooks.isMapKnown = [](const std::string& m) { return !m.empty(); };
  toasts.clear();
  page->Play();
  // The requested name is written even though no game starts; with no map to choose it is empty.
  EXPECT_EQ(Scene_Play::requestedMapName, "");
  EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
