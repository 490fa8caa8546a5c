// The campaign and the map store on a catalogue the test hands the pages:
// the unlock rule by finished levels, the map store's texts, buttons and
// wrapping past hidden maps, and how a catalogue map becomes a game.
#include "menu_fixture.h"

#include "ui/menu/content_campaign.h"
#include "ui/menu/content_map_store.h"

#include "core/campaign_progress.h"
#include "core/simply_data.h"

#include "engine/ui/button.h"

namespace {

using namespace ui_test;

// Feeds made-up catalogue maps to the campaign page and the map store and checks what they show
// and start. The pages get the maps through a hook that copies the fixture's list on each call, so
// a test edits the list and then refreshes or scrolls the page. Downloads are recorded, not
// carried out: the finishing callback is kept until the test runs it. Started games are read from
// the static values of Scene_Play and CampaignProgress. The text parsers are static and are tested
// without a menu.
UiCatalogueMap map(std::string scene, bool downloaded = true, bool campaign = true) {
  UiCatalogueMap m;
  m.sceneName = std::move(scene);
  // The underscore tells the two pages apart: the campaign shows "First_Name" as it is, while the
  // store turns "Alpha_Map_Name" into "Alpha Map Name".
  m.displayName = m.sceneName + "_Name";
  m.description = "About " + m.sceneName;
  m.defaultGameMode = "tdm";
  m.teamCountA = "3";
  // Not a number, so a started level falls back to 1 opponent for this team, while "3" above is
  // taken as 3.
  m.teamCountB = "many";
  m.downloaded = downloaded;
  m.campaign = campaign;
  return m;
}

class CataloguePages : public MenuFixture {
 protected:
  CataloguePages() {
    uiHooks.catalogueMaps = [this] { return maps; };
    // This value is static and outlives a test; -1 lets a test see that no level has been started
    // yet.
    CampaignProgress::currentIndex = -1;
    // The callback is stored instead of called, so a test can look at the state between the press
    // and the end of the download. A second download would replace the first one's callback.
    uiHooks.beginDownloadMap = [this](const UiCatalogueMap& m, std::function<void()> done) {
      downloads.push_back(m.sceneName);
      onDownloaded = std::move(done);
    };
    uiHooks.fetchCatalogueAgain = [this] { ++fetches; };
  }
  // The caption is a text component on the button's first child, so the button must have one.
  std::string buttonText(UIElCampaignItem& e) const {
    return e.button->object()->children().front()->getComponent<eng::ui::Text>()->text();
  }

  std::vector<UiCatalogueMap> maps;
  std::vector<std::string> downloads;
  std::function<void()> onDownloaded;
  int fetches = 0;
};

class CampaignPage : public CataloguePages {};

TEST_F(CampaignPage, LevelsUnlockOneByOneAsTheOneBeforeIsFinished) {
  maps = {map("First"), map("Shop", true, false), map("Second"), map("Third", false)};
  bootMenu();
  UI_MainMenu::singleton->ChangeActiveContent(engine.findObjectOfType<Content_Campaign>(true));
  Content_Campaign& page = *Content_Campaign::Singleton;
  // Fatal on a mismatch, because entries 0 to 2 are indexed below.
  ASSERT_EQ(page.numEntries, 3) << "only campaign maps, in catalogue order";
  UIElCampaignItem& first = *page.entries[0];
  UIElCampaignItem& second = *page.entries[1];
  EXPECT_EQ(first.title->text(), "1. First_Name");
  EXPECT_EQ(second.title->text(), "2. Second_Name");
  EXPECT_EQ(second.desc->text(), "About Second");
  EXPECT_EQ(buttonText(first), "PLAY");
  EXPECT_FALSE(second.button->object()->activeSelf());
  EXPECT_TRUE(second.imgLock->activeSelf());

  // The key ends in the position among campaign maps, counted from 0. Finishing entry 0 opens
  // entry 1, while entry 2 waits for entry 1.
  System_SimplyData::SetInt("Finished0", 1);
  Content_Campaign::refreshIfVisible();
  EXPECT_EQ(page.numEntries, 3) << "entries are reused";
  EXPECT_EQ(buttonText(first), "PLAY AGAIN");
  EXPECT_EQ(buttonText(second), "PLAY");
  EXPECT_FALSE(second.imgLock->activeSelf());
  EXPECT_FALSE(page.entries[2]->button->object()->activeSelf());

  // Progress is kept by position: a map put in front shifts what is open.
  maps.insert(maps.begin(), map("Prologue"));
  Content_Campaign::refreshIfVisible();
  EXPECT_EQ(page.numEntries, 4);
  // "Finished0" now belongs to Prologue. First has moved to position 1, so it is open but reads
  // PLAY instead of PLAY AGAIN.
  EXPECT_EQ(page.entries[1]->title->text(), "2. First_Name");
  EXPECT_EQ(buttonText(*page.entries[1]), "PLAY");
}

TEST_F(CampaignPage, ALevelStartsAtOnceOrAfterItsDownloadWithItsIndex) {
  maps = {map("First"), map("Second", false)};
  // Opens the second level, which is not downloaded yet.
  System_SimplyData::SetInt("Finished0", 1);
  bootMenu();
  UI_MainMenu::singleton->ChangeActiveContent(engine.findObjectOfType<Content_Campaign>(true));
  Content_Campaign& page = *Content_Campaign::Singleton;
  page.entries[1]->button->press();
  EXPECT_EQ(downloads, std::vector<std::string>{"Second"});
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(CampaignProgress::currentIndex, -1) << "nothing starts before the download";
  // Calling an empty std::function would throw, so the test stops here if no callback was handed
  // over.
  ASSERT_TRUE(onDownloaded);
  // Ends the download. The level starts from the callback itself, although the map in the list is
  // still marked as not downloaded.
  onDownloaded();
  EXPECT_EQ(CampaignProgress::currentIndex, 1);
  EXPECT_EQ(Scene_Play::requestedMapName, "Second");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::TeamDeathMatch);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, 3);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_b, 1) << "a count that is no number";
  EXPECT_EQ(loadScreens, 1);
}

TEST(MapStorePage, CatalogueTextsBecomeModesNamesAndTeamSizes) {
  struct ModeCase {
    const char* text;
    AIGameMode mode;
  };
  // Case does not matter, but a trailing space does. Texts that match nothing, the empty one
  // included, give AllVsPlayer.
  const ModeCase modes[] = {
      {"arena", AIGameMode::Arena},         {"TDM", AIGameMode::TeamDeathMatch},
      {"dm", AIGameMode::Deathmatch},       {"dm ", AIGameMode::AllVsPlayer},  // the whole text counts
      {"Defend", AIGameMode::DefendBeach},  {"tankattack", AIGameMode::TankAttack},
      {"SinglePlayerMode2025", kSinglePlayerMode2025}, {"", AIGameMode::AllVsPlayer},
      {"zombies", AIGameMode::AllVsPlayer},
  };
  for (const ModeCase& c : modes) EXPECT_EQ(Content_MapStore::parseGameMode(c.text), c.mode) << c.text;

  struct NameCase {
    const char* text;
    const char* shown;
  };
  // Underscores become spaces, runs of spaces shrink to one and the ends are trimmed. A space also
  // goes before a capital or a digit, digit by digit, so "10" comes out as "1 0".
  const NameCase names[] = {
      {"Big_Island2", "Big Island 2"}, {"TeamArena", "Team Arena"}, {"", ""},
      {"  a__b  ", "a b"},             {"X", "X"},                  {"Map 10", "Map 1 0"},
  };
  for (const NameCase& c : names) EXPECT_EQ(Content_MapStore::FormatMapName(c.text), c.shown) << c.text;

  struct CountCase {
    const char* text;
    int count;
  };
  // Results are held between 1 and 64, so "0" and "-5" give 1 and "999" gives 64. The whole text
  // must be a number: "7 " gives 1, not 7.
  const CountCase counts[] = {{"12", 12}, {"1", 1}, {"0", 1}, {"-5", 1}, {"999", 64}, {"abc", 1}, {"", 1}, {"7 ", 1}};
  for (const CountCase& c : counts) EXPECT_EQ(Content_MapStore::parseTeamCount(c.text), c.count) << c.text;
}

class MapStore : public CataloguePages {
 protected:
  // The page is filled while it opens, so a test sets maps and hooks before this call.
  Content_MapStore& open() {
    UI_MainMenu& menu = bootMenu();
    menu.ChangeActiveContent(engine.findObjectOfType<Content_MapStore>(true));
    return *Content_MapStore::Singleton;
  }
};

TEST_F(MapStore, StepsWrapPastHiddenMapsAndEachMapOffersWhatItNeeds) {
  // Positions matter below: 0 is playable, 1 is hidden by the next line, 2 needs a download and 3
  // needs an update.
  maps = {map("Alpha_Map"), map("Hidden", true), map("Cove", false), map("OldOne")};
  maps[1].shownInStore = false;
  maps[3].requiresUpdate = true;
  Content_MapStore& page = open();
  EXPECT_EQ(page.txtMapStoreTitle->text(), "Maps Store");
  // The total of 4 includes the hidden map.
  EXPECT_EQ(page.txtStats->text(), "Maps unlocked: 3, total in Store: 4");
  EXPECT_EQ(page.txtLabel->text(), "Alpha Map Name");
  EXPECT_TRUE(shown("Btn_TestPlay"));
  EXPECT_FALSE(shown("Btn_GetMap"));
  EXPECT_FALSE(shown("Btn_RemoveAllMaps"));

  click("Btn_MapNext");
  EXPECT_EQ(page.currentMap, 2) << "the hidden map is skipped";
  EXPECT_EQ(page.txtLabel->text(), "Cove Name");
  EXPECT_FALSE(shown("Btn_TestPlay"));
  EXPECT_TRUE(page.imgLock->object()->activeSelf());
  EXPECT_EQ(page.txtGetMapForAdOfButton->text(), "GET THIS MAP FOR WATCHING SHORT VIDEO AD");
  click("Btn_MapNext");
  // OldOne is downloaded but requires an update, so it offers the new version and cannot be
  // played.
  EXPECT_EQ(page.txtGetMapForAdOfButton->text(), "GET NEW VERSION");
  EXPECT_FALSE(shown("Btn_TestPlay"));
  click("Btn_MapNext");
  EXPECT_EQ(page.currentMap, 0) << "past the last map to the first";
  click("Btn_MapPrev");
  click("Btn_MapPrev");
  // From 0 the first press wraps to 3 and the second goes to 2.
  EXPECT_EQ(page.currentMap, 2) << "backwards past the hidden map too";

  click("Btn_GetMap");
  EXPECT_EQ(downloads, std::vector<std::string>{"Cove"}) << "the granted video starts the download";

  for (auto& m : maps) m.shownInStore = false;
  // The search for a visible map must end even if there is none. It gives up after 100 steps, and
  // from 2 in a list of 4 that is 102 % 4 = 2, the map it began on.
  page.scrollMaps(1);
  EXPECT_EQ(page.currentMap, (2 + 100) % 4) << "with everything hidden the hundredth step is shown";
  EXPECT_EQ(page.txtLabel->text(), "Cove Name");
}

TEST_F(MapStore, AnEmptyCatalogueOffersToReconnectAndPlayIsHeldForFiveSeconds) {
  uiHooks.contentOffline = [] { return true; };
  Content_MapStore& page = open();
  EXPECT_EQ(page.txtMapStoreTitle->text(), "Maps Store (offline mode)");
  EXPECT_EQ(page.txtStats->text(), "No maps found, do you have internet connection?");
  EXPECT_EQ(page.txtLabel->text(), "No maps found.");
  EXPECT_EQ(page.txtGetMapForAdOfButton->text(), "Try to reconnect");
  // With no maps the same button fetches the catalogue again instead of starting a download.
  click("Btn_GetMap");
  EXPECT_EQ(fetches, 1);

  maps = {map("Alpha")};
  // The page learns of the new map through this refresh.
  page.refreshDataFromNet();
  page.OnClicked_TestPlay();
  // No frame is stepped between the two presses, so no engine time passes and the second falls
  // within the hold.
  page.OnClicked_TestPlay();
  EXPECT_EQ(loadScreens, 1) << "the second press within 5 s does nothing";
  EXPECT_EQ(Scene_Play::requestedMapName, "Alpha");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_difficulity, 1);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, 0);
}

}  // namespace
