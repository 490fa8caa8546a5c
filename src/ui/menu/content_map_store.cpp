/*
 * Shows one catalogue map at a time and offers to fetch or play it. Each operation reads the
 * catalogue anew through uiHooks, while curMap keeps a copy of the entry that scrollMaps settled
 * on, and the buttons act on that copy. refreshDataFromNet rewrites the title and counts, then
 * redraws the current map with a scroll of zero. Getting a map goes through a reward video and
 * continues in OnRewardAdResult. Playing one goes through beginPlayingMap, which fills the
 * Scene_Play statics before it loads the play scene.
 */
#include "ui/menu/content_map_store.h"

#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/scene_play.h"
#include "ui/menu/content_play.h"
#include "ui/menu/widget_helpers.h"
#include "ui/stand_in_pictures.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

using namespace menu_widgets;

namespace {

// Without the hook the catalogue is empty, and the page treats that like a store with no maps.
std::vector<UiCatalogueMap> catalogue() { return uiHooks.catalogueMaps ? uiHooks.catalogueMaps() : std::vector<UiCatalogueMap>{}; }

void refreshIfOlderThan(float seconds) {
  if (uiHooks.refreshCatalogueIfOlderThan) uiHooks.refreshCatalogueIfOlderThan(seconds);
}

}  // namespace

void Content_MapStore::describe(eng::TypeBuilder<Content_MapStore>& b) {
  using T = Content_MapStore;
  eng::handleField(b, "imgLock", &T::imgLock);
  eng::handleField(b, "imgIcon", &T::imgIcon);
  eng::handleField(b, "txtLabel", &T::txtLabel);
  eng::handleField(b, "txtStats", &T::txtStats);
  eng::handleField(b, "txtMapStoreTitle", &T::txtMapStoreTitle);
  eng::handleField(b, "btnTestPlay", &T::btnTestPlay);
  eng::handleField(b, "btnGetMap", &T::btnGetMap);
  eng::handleField(b, "txtGetMapForAdOfButton", &T::txtGetMapForAdOfButton);
  eng::handleField(b, "btnRemoveAllMaps", &T::btnRemoveAllMaps);
  eng::handleField(b, "btnDebug", &T::btnDebug);
  eng::handleField(b, "btnMD5", &T::btnMD5);
  b.method("OnClicked_Next", &T::OnClicked_Next)
      .method("OnClicked_Prev", &T::OnClicked_Prev)
      .method("OnClicked_Get", &T::OnClicked_Get)
      .method("OnClicked_TestPlay", &T::OnClicked_TestPlay)
      .method("OnClicked_RemoveAll", &T::OnClicked_RemoveAll)
      .method("OnClicked_GetMD5", &T::OnClicked_GetMD5)
      .method("OnClicked_Debug", &T::OnClicked_Debug)
      .method("refreshDataFromNet", &T::refreshDataFromNet)
      .method("precacheAllMaps", &T::precacheAllMaps);
}

// --- the statics -------------------------------------------------------------------------------------

AIGameMode Content_MapStore::parseGameMode(const std::string& text) {
  // Case does not matter, so TDM and tdm are the same mode. Unknown or empty text falls through to
  // AllVsPlayer.
  const std::string t = eng::toLower(text);
  if (t == "arena") return AIGameMode::Arena;
  if (t == "tdm") return AIGameMode::TeamDeathMatch;
  if (t == "dm") return AIGameMode::Deathmatch;
  if (t == "defend") return AIGameMode::DefendBeach;
  if (t == "tankattack") return AIGameMode::TankAttack;
  if (t == "singleplayermode2025") return kSinglePlayerMode2025;
  return AIGameMode::AllVsPlayer;
}

// Works in two passes: the first puts a space before each capital and digit and in place of each
// underscore, the second tidies the spaces. D_Day44 first becomes "D  Day 4 4" with two spaces
// after the D, then "D Day 4 4": neighbouring digits are split from each other too.
std::string Content_MapStore::FormatMapName(const std::string& text) {
  std::string spaced;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      spaced += ' ';
      continue;
    }
    if (i > 0 && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) spaced += ' ';
    spaced += c;
  }
  // Every run of white space becomes one space; the ends are trimmed.
  std::string out;
  bool pendingSpace = false;
  for (const char c : spaced) {
    // The cast is needed because std::isspace is undefined for negative char values, which bytes
    // outside ASCII can have.
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A space is only noted here and written before the next visible character, so trailing ones
      // vanish; while out is empty it is not even noted, which drops leading ones.
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

// The whole text must be a number: "12" gives 12, "0" and "-3" are raised to 1, "200" is cut to
// 64. "12 " with its trailing space, "+5" and a number too large for int all give 1.
int Content_MapStore::parseTeamCount(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return 1;
  return std::clamp(value, 1, kMaxTeamCount);
}

// The settings are statics that keep their values from the previous game, so each one is written
// here, including those the catalogue says nothing about. All must be in place before the scene
// load at the end.
void Content_MapStore::beginPlayingMap(const UiCatalogueMap& map) {
  Scene_Play::prefs_singleplayer_gamemode_id = parseGameMode(map.defaultGameMode);
  Scene_Play::prefs_singleplayer_opponents_team_a = parseTeamCount(map.teamCountA);
  Scene_Play::prefs_singleplayer_opponents_team_b = parseTeamCount(map.teamCountB);
  Scene_Play::requestedSubMapname.clear();
  Scene_Play::requestedMapName = map.sceneName;
  Scene_Play::prefs_singleplayer_gamemode_team_id = 0;
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = 0;
  Scene_Play::prefs_singleplayer_gamemode_allow_flamers = 0;
  // The same value the play page stores for its first difficulty, EASY.
  Scene_Play::prefs_singleplayer_difficulity = 1;
  Scene_Play::prefs_singleplayer_bRandomGame = false;
  logMenuGame();
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  if (gameHooks.precacheMap) gameHooks.precacheMap(map.sceneName);
  Core::LoadScene("Play", eng::LoadMode::Single);
}

// --- the page -------------------------------------------------------------------------------------------

void Content_MapStore::onCreate() {
  // The texts set here stand until the first refresh. The remove-all, debug and MD5 buttons are
  // hidden from the start.
  Singleton = this;
  setText(txtMapStoreTitle, "Maps Store");
  setText(txtStats, "No maps yet.");
  setText(txtLabel, "");
  menu_widgets::show(btnRemoveAllMaps, false);
  menu_widgets::show(btnDebug, false);
  menu_widgets::show(btnMD5, false);
}

void Content_MapStore::onDestroy() {
  // If another page has registered itself in the meantime, its entry is left alone.
  if (Singleton == this) Singleton = nullptr;
}

void Content_MapStore::update() {
  // Counts down until just below zero and then rests. The field starts at -1, so the first click
  // needs no wait.
  if (timeUntilNextTestPlayClickPossible >= 0) timeUntilNextTestPlayClickPossible -= object()->engine().time().deltaTime;
  // Asked on every frame; the hook gets the age limit in seconds. Scrolling asks with a stricter
  // 30.
  refreshIfOlderThan(60.0f);
}

void Content_MapStore::show() {
  object()->setActive(true);
  refreshDataFromNet();
}

void Content_MapStore::hide() { object()->setActive(false); }

void Content_MapStore::refreshDataFromNet() {
  const std::vector<UiCatalogueMap> maps = catalogue();
  const auto unlocked = std::count_if(maps.begin(), maps.end(), [](const UiCatalogueMap& m) { return m.downloaded; });
  const bool offline = uiHooks.contentOffline && uiHooks.contentOffline();
  setText(txtMapStoreTitle, std::string("Maps Store") + (offline ? " (offline mode)" : ""));
  setText(txtStats, maps.empty() ? std::string("No maps found, do you have internet connection?")
                                 : "Maps unlocked: " + std::to_string(unlocked) +
                                       ", total in Store: " + std::to_string(maps.size()));
  // A step of zero keeps the position but copies the entry again, so curMap picks up a changed
  // download state.
  scrollMaps(0);
}

void Content_MapStore::scrollMaps(int i) {
  refreshIfOlderThan(30.0f);
  const std::vector<UiCatalogueMap> maps = catalogue();
  // With no maps the get button turns into a reconnect button; OnClicked_Get makes the same test
  // to know which of the two it is.
  if (maps.empty()) {
    curMap.reset();
    currentMap = 0;
    setText(txtLabel, "No maps found.");
    menu_widgets::show(btnGetMap, true);
    setText(txtGetMapForAdOfButton, "Try to reconnect");
    menu_widgets::show(btnTestPlay, false);
    return;
  }
  const int count = static_cast<int>(maps.size());
  // Steps past maps that are not shown in the store. The limit ends the search when there is no
  // such map in reach, or when i is 0 and the index cannot move; the last map looked at then stays
  // current.
  for (int tries = 0; tries < kMaxScrollTries; ++tries) {
    // The double remainder wraps both ways: with 5 maps, -1 from index 0 gives 4. It also pulls an
    // old index back into a shorter catalogue: 7 becomes 2.
    currentMap = ((currentMap + i) % count + count) % count;
    curMap = maps[static_cast<size_t>(currentMap)];
    if (curMap->shownInStore) break;
  }
  setText(txtLabel, FormatMapName(curMap->displayNameOrSceneName()));
  if (eng::ui::Image* lock = imgLock.get()) lock->setColor(eng::Color{0.5f, 0.5f, 0.5f, 0.85f});
  setText(txtGetMapForAdOfButton, "GET THIS MAP FOR WATCHING SHORT VIDEO AD");
  if (curMap->downloaded) {
    menu_widgets::show(imgLock, false);
    // An outdated download cannot be played from here; the get button takes the place of the play
    // button until the map is updated.
    if (curMap->requiresUpdate) {
      menu_widgets::show(btnTestPlay, false);
      menu_widgets::show(btnGetMap, true);
      setText(txtGetMapForAdOfButton, "GET NEW VERSION");
    } else {
      menu_widgets::show(btnTestPlay, true);
      menu_widgets::show(btnGetMap, false);
    }
  } else {
    menu_widgets::show(imgLock, true);
    menu_widgets::show(btnTestPlay, false);
    menu_widgets::show(btnGetMap, true);
  }
  // The built-in map picture shows until the map's own arrives.
  if (eng::ui::RawImage* icon = imgIcon.get()) icon->texture = uiStandInPictures().find<eng::Texture2D>("MapPicture");
  if (eng::ui::RawImage* icon = imgIcon.get(); icon && uiHooks.loadMapImage) uiHooks.loadMapImage(*icon, *curMap);
}

void Content_MapStore::OnClicked_Get() {
  if (catalogue().empty()) {
    if (uiHooks.fetchCatalogueAgain) uiHooks.fetchCatalogueAgain();
    return;
  }
  if (!curMap) {
    eng::logInfo("Content_MapStore::OnClicked_Get: no map selected!");
    return;
  }
  // The video's result comes later, so the callback holds a handle and does nothing if the page is
  // gone by then.
  const eng::Handle<Content_MapStore> self(this);
  ui_calls::showRewardVideo("getMap", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (Content_MapStore* page = self.get()) page->OnRewardAdResult(name, result);
  });
}

void Content_MapStore::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult result) {
  // Only a video watched to its end counts. The map taken is the one current now, when the result
  // arrives.
  if (result != AdsFrameworkRewardVideoResult::Finished || !curMap) return;
  if (uiHooks.fetchCatalogueAgain) uiHooks.fetchCatalogueAgain();
  eng::logInfo("map store: downloading {}", eng::escapeForLog(curMap->sceneName));
  if (uiHooks.beginDownloadMap) uiHooks.beginDownloadMap(*curMap, nullptr);
}

void Content_MapStore::OnClicked_TestPlay() {
  if (timeUntilNextTestPlayClickPossible > 0) return;
  // The wait starts with the click, before the scene load, so a quick second click cannot start
  // the game again.
  timeUntilNextTestPlayClickPossible = kPlayCooldown;
  if (curMap) beginPlayingMap(*curMap);
}

void Content_MapStore::OnClicked_RemoveAll() {
  if (uiHooks.removeAllMaps) uiHooks.removeAllMaps();
  // Redraws at once, so the counts and buttons follow the removal.
  refreshDataFromNet();
}

void Content_MapStore::OnClicked_GetMD5() {
  if (!curMap) {
    System_UINotification::SafeShow("CurMap is NULL ");
    return;
  }
  System_UINotification::SafeShow("CurMap MD5 " + curMap->packageMapMd5 + ", light md5 " + curMap->packageLightingMd5 +
                                  ", bNeedesUpdate " + (curMap->requiresUpdate ? "True" : "False"));
}

void Content_MapStore::precacheAllMaps() {
  if (!gameHooks.precacheMap) return;
  // The vector returned by catalogue() lives until the loop ends, so the references into it stay
  // valid.
  for (const UiCatalogueMap& map : catalogue()) gameHooks.precacheMap(map.sceneName);
}
