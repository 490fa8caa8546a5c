// The end-of-match window: its table, experience line, countdown and buttons.
// The countdown runs offline only; online the server starts the next round.
#include "modes/ui_game_summary.h"

#include "modes/modes_hooks.h"
#include "modes/system_game_summary.h"
#include "modes/system_maps.h"

#include "core/core.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "core/scene_play.h"
#include "ui/dialogs/dialog_view_profile.h"
#include "ui/hud/ui_hud.h"
#include "ui/menu/censorship.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kRandomGameTries = 15;
const eng::Color kHeaderColour{1, 0.18431373f, 0, 1};
const eng::Color kTitleRed{1, 0, 0, 1};
const eng::Color kTitleGreen{0, 1, 0, 1};

// An unset hook is skipped, since calling an empty std::function throws std::bad_function_call.
void call(const std::function<void()>& hook) {
  if (hook) hook();
}

void setText(const eng::Handle<eng::ui::Text>& h, const std::string& s) {
  if (eng::ui::Text* t = h.get()) t->setText(s);
}

void setActive(const eng::Handle<eng::Object>& h, bool on) {
  if (eng::Object* o = h.get()) o->setActive(on);
}

// A whole number, or 0 when the text is none.
int parseKills(const std::string& s) {
  // std::from_chars stops at the first character that is no digit, so the end check below is what
  // rejects a partly numeric text: "12" gives 12, "12a" gives 0. A number too large for int sets
  // ec and gives 0 as well.
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc{} && end == s.data() + s.size() ? v : 0;
}

std::string lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which the bytes of non-ASCII text can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// A set hook takes over the whole way back to the menu; the plain scene load is only the fallback.
void goToMenu() {
  if (gameHooks.resetBundlesManagerAndGoToMainMenu) gameHooks.resetBundlesManagerAndGoToMainMenu();
  else Core::LoadScene("MainMenu", eng::LoadMode::Single);
}

}  // namespace

void UI_GameSummaryListItem::describe(eng::TypeBuilder<UI_GameSummaryListItem>& b) {
  eng::handleField(b, "nickname", &UI_GameSummaryListItem::nickname);
  eng::handleField(b, "kills", &UI_GameSummaryListItem::kills);
  eng::handleField(b, "rank", &UI_GameSummaryListItem::rank);
  eng::handleField(b, "background", &UI_GameSummaryListItem::background);
}

void UI_GameSummaryListItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(nickname, map);
  eng::remapHandle(kills, map);
  eng::remapHandle(rank, map);
  eng::remapHandle(background, map);
}

void UI_GameSummary::describe(eng::TypeBuilder<UI_GameSummary>& b) {
  eng::handleField(b, "window", &UI_GameSummary::window);
  eng::handleField(b, "playerListContent", &UI_GameSummary::playerListContent);
  eng::handleField(b, "template_playerListItem", &UI_GameSummary::template_playerListItem);
  eng::handleField(b, "txt_nextRound", &UI_GameSummary::txt_nextRound);
  eng::handleField(b, "txt_title", &UI_GameSummary::txt_title);
  eng::handleField(b, "btn_nextRound", &UI_GameSummary::btn_nextRound);
  eng::handleField(b, "btn_nextRound2", &UI_GameSummary::btn_nextRound2);
  eng::handleField(b, "txt_exp", &UI_GameSummary::txt_exp);
  b.method("Hide", &UI_GameSummary::Hide).method("TryAgain", &UI_GameSummary::TryAgain);
  // Show passes this name to invoke, so the two strings must stay the same.
  b.method("ShowLateVideoAdd", &UI_GameSummary::ShowLateVideoAdd);
  b.method("DoAction", 1, [](UI_GameSummary& w, std::span<const eng::Variant> a) -> eng::Variant {
    // An argument that does not convert to a string becomes "", which DoAction ignores.
    w.DoAction(eng::fromVariant<std::string>(a[0]).value_or(""));
    return {};
  });
}

void UI_GameSummary::onCreate() {
  // System_GameSummary gets its handle to this window here, if its singleton exists by now; the
  // window then starts hidden.
  if (System_GameSummary* s = System_GameSummary::singleton) s->ui_gameSummary = eng::Handle<UI_GameSummary>(this);
  Hide();
}

void UI_GameSummary::onDestroy() {
  // The id 0 is the one StartRoundEndTimer creates the timer with, so the two must match. After
  // OnFastTimer has dropped the timer there is nothing to delete.
  if (Module_FastTimer* timers = Module_FastTimer::Singleton; timers && roundEndTimer) timers->DeleteTimer(this, 0);
}

bool UI_GameSummary::isVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

void UI_GameSummary::Hide() { setActive(window, false); }

bool UI_GameSummary::Show(const std::string& title) {
  if (isVisible()) return false;
  // Kept for OnGameSummaryPlayerListReceived, which picks the title colour and the experience from
  // it, so Show has to run before the list arrives.
  usedTitle = title;
  Scene_Play::CloseAllImportantGUIs();
  invoke("ShowLateVideoAdd", 2);
  if (UI_HUD* hud = UI_HUD::current()) hud->SetSpecMode(false);
  setActive(window, true);
  return true;
}

void UI_GameSummary::StartRoundEndTimer(float timeoutSecs) {
  if (RunningGame::isNetworkGame()) {
    setText(txt_nextRound, "NEXT GAME WILL START SOON...");
    return;
  }
  // A second call leaves the running countdown as it is instead of starting it over.
  if (roundEndTimer) return;
  if (Module_FastTimer* timers = Module_FastTimer::Singleton) roundEndTimer = timers->CreateTimer(this, 0, false, timeoutSecs);
  else eng::logError("UI_GameSummary: no timer service; the next game does not start by itself");
}

void UI_GameSummary::update() {
  if (RunningGame::isNetworkGame() || !roundEndTimer || !isVisible()) return;
  // The cast drops the fraction, so 4.9 seconds show as 4, and std::max keeps a timer that has run
  // past zero from showing a negative number.
  const int left = static_cast<int>(std::max(0.0f, roundEndTimer->left));
  setText(txt_nextRound, "NEXT GAME STARTS IN " + std::to_string(left));
}

// The countdown has run out. If the requested map is known, DoAction starts either the same game
// again or a random one; otherwise the menu opens with a message that depends on whether
// hasMapAvailable accepts the map. An unset hook counts as a no.
void UI_GameSummary::OnFastTimer(int /*id*/) {
  const std::string& map = Scene_Play::requestedMapName;
  if (System_Maps::isMapKnown(map)) {
    // Dropped before the next game starts, so that onDestroy no longer asks the timer service to
    // delete it and update stops writing the countdown.
    roundEndTimer.reset();
    DoAction(Scene_Play::bReplaySameGame ? "real_restart" : "restart");
    return;
  }
  const bool listed = ModesContentHooks::hasMapAvailable && ModesContentHooks::hasMapAvailable(map);
  Scene_MainMenu::startingMessage = listed ? kNoNextMapBuyable : kNoNextMap;
  eng::logWarning("next game: map {} is not here; back to the menu", map);
  goToMenu();
}

void UI_GameSummary::clearRows() {
  // Rows whose handle gives null are skipped. Clearing the list afterwards means a second call
  // finds nothing left to destroy.
  eng::Engine& engine = object()->engine();
  for (const auto& h : playerListItems)
    if (UI_GameSummaryListItem* row = h.get()) engine.destroy(row->object());
  playerListItems.clear();
}

// Rebuilds the table, then colours the title and grants experience by the words in it. The rows
// must come first, because AddPlayerListItem sets localPlayerKills, which the experience is worked
// out from. The stable sort leaves players of equal sort rank in the order received.
void UI_GameSummary::OnGameSummaryPlayerListReceived(std::vector<PlayerSummary> list) {
  // 1.
  const bool offline = !RunningGame::isNetworkGame();
  setActive(btn_nextRound, offline);
  setActive(btn_nextRound2, offline);
  // 2. - 5.
  std::stable_sort(list.begin(), list.end(),
                   [](const PlayerSummary& a, const PlayerSummary& b) { return a.getSortRank() < b.getSortRank(); });
  clearRows();
  // The name "NICKNAME" is what makes AddPlayerListItem style a row as the header, so the two
  // strings must match. Its last cell reads "#RANK", as the "#" is put before every rank.
  AddPlayerListItem("NICKNAME", "KILLS", "RANK", false);
  for (const PlayerSummary& p : list)
    AddPlayerListItem(Censorship::censorTextForUsernamesAndTexts(p.nickname), std::to_string(p.kills),
                      std::to_string(p.rank), p.bLocalPlayer);
  // 6. - 7.
  eng::ui::Text* title = txt_title.get();
  if (title) title->setText(upper(usedTitle));
  // Lower case makes the word search ignore capitals. "dropout" is tested before "lost", so a
  // title with both counts as a dropout; a title with neither takes the last branch and earns
  // experience.
  const std::string low = lower(usedTitle);
  if (low.find("dropout") != std::string::npos) {
    if (title) title->setColor(eng::Color::white);
    setText(txt_exp, "");
  } else if (low.find("lost") != std::string::npos) {
    if (title) title->setColor(kTitleRed);
    setText(txt_exp, "");
  } else {
    // Ten points a kill on top of a flat 20: 3 kills give 3 * 10 + 20 = 50, shown as "+50 EXP",
    // and no kills still give 20.
    const int exp = localPlayerKills * 10 + 20;
    DialogViewProfile::AddExp(exp);
    if (title) title->setColor(kTitleGreen);
    setText(txt_exp, "+" + std::to_string(exp) + " EXP");
    eng::logInfo("summary: +{} experience for {} kills", exp, localPlayerKills);
  }
}

void UI_GameSummary::AddPlayerListItem(const std::string& nickname, const std::string& kills, const std::string& rank,
                                       bool isLocalPlayer) {
  UI_GameSummaryListItem* templ = template_playerListItem.get();
  eng::Object* parent = playerListContent.get();
  if (!templ || !parent) {
    eng::logError("UI_GameSummary: the row template or the table is missing");
    return;
  }
  eng::Object* o = object()->engine().instantiate(templ->object(), parent);
  o->setLocalScale(eng::Vec3(1.0f));
  // Makes the row show even when the template itself is kept inactive.
  o->setActive(true);
  UI_GameSummaryListItem* row = o->getComponent<UI_GameSummaryListItem>();
  // Turns the text made by std::to_string back into a number. The header's "KILLS" does not get
  // here, as that row is added with isLocalPlayer false.
  if (isLocalPlayer) localPlayerKills = parseKills(kills);
  setText(row->kills, kills);
  setText(row->rank, "#" + rank);
  setText(row->nickname, nickname);
  const bool header = nickname == "NICKNAME";
  if (header)
    if (eng::ui::Image* bg = row->background.get()) bg->setColor(kHeaderColour);
  // The header and the local player's row get white text; other rows keep the colours of the
  // template.
  if (header || isLocalPlayer)
    for (const auto* cell : {&row->kills, &row->rank, &row->nickname})
      if (eng::ui::Text* t = cell->get()) t->setColor(eng::Color::white);
  playerListItems.emplace_back(row);
}

void UI_GameSummary::DoAction(const std::string& name) {
  if (name == "menu") {
    Scene_Play::LeaveToMainMenu();
    return;
  }
  if (name != "restart" && name != "real_restart") return;
  call(gameHooks.netGoToMenu);
  // Cleared so that an old message does not greet the player if the random setup below fails and
  // the menu opens.
  Scene_MainMenu::startingMessage.clear();
  // "restart" sets up a new random game, while "real_restart" skips this block and loads Play with
  // the mode and map that Scene_Play already holds.
  if (name == "restart") {
    bool ready = false;
    // Stops at the first setup that succeeds. After 15 failures the player goes to the menu, and
    // Play is not loaded.
    for (int i = 0; i < kRandomGameTries && !ready; ++i) ready = Scene_Play::SetupRandomPlay();
    if (!ready) {
      eng::logWarning("next game: no random game could be set up; back to the menu");
      goToMenu();
      return;
    }
  }
  eng::logInfo("next game: mode {} on map {}", gameModeName(Scene_Play::prefs_singleplayer_gamemode_id),
               Scene_Play::requestedMapName);
  call(gameHooks.hideBottomBanner);
  call(gameHooks.showLoadScreen);
  Core::LoadScene("Play", eng::LoadMode::Single);
}
