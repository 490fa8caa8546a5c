// The death summary: rank, kills and the three ways on (restart or respawn,
// spectate, leave).
#include "modes/ui_player_summary.h"

#include "modes/modes_hooks.h"
#include "modes/system_game_mode_br.h"
#include "modes/system_game_summary.h"

#include "characters/player/player_character.h"
#include "core/core.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "ui/hud/ui_hud.h"

#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/ui/text.h"

namespace {

void setText(const eng::Handle<eng::ui::Text>& h, const std::string& s) {
  if (eng::ui::Text* t = h.get()) t->setText(s);
}

}  // namespace

void UI_PlayerSummary::describe(eng::TypeBuilder<UI_PlayerSummary>& b) {
  eng::handleField(b, "window", &UI_PlayerSummary::window);
  eng::handleField(b, "txt_kills", &UI_PlayerSummary::txt_kills);
  eng::handleField(b, "txt_rank", &UI_PlayerSummary::txt_rank);
  eng::handleField(b, "txt_title", &UI_PlayerSummary::txt_title);
  eng::handleField(b, "txt_subtitle", &UI_PlayerSummary::txt_subtitle);
  eng::handleField(b, "bt_restarRound", &UI_PlayerSummary::bt_restarRound);
  // Show schedules ShowLateVideoAdd by this name, so the string has to match the one given to
  // invoke.
  b.method("Hide", &UI_PlayerSummary::Hide).method("ShowLateVideoAdd", &UI_PlayerSummary::ShowLateVideoAdd);
  b.method("DoAction", 1, [](UI_PlayerSummary& w, std::span<const eng::Variant> a) -> eng::Variant {
    w.DoAction(eng::fromVariant<std::string>(a[0]).value_or(""));
    return {};
  });
}

void UI_PlayerSummary::onCreate() {
  // Gives System_GameSummary its handle to this window, provided the singleton exists by now. The
  // window then starts hidden until Show opens it.
  if (System_GameSummary* s = System_GameSummary::singleton) s->ui_playerSummary = eng::Handle<UI_PlayerSummary>(this);
  Hide();
}

void UI_PlayerSummary::onDestroy() {}

bool UI_PlayerSummary::isVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

void UI_PlayerSummary::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
}

// The button caption follows the same OceanSurvival test that DoAction makes for "restart", so the
// two must change together or the button will promise something else. A button without children,
// or whose first child has no text, keeps its caption.
void UI_PlayerSummary::Show(int rank, int maxRank, int kills, const std::string& title, const std::string& /*subtitle*/) {
  // 1.
  if (System_GameSummary::isGameSummaryOpen()) return;
  // 2.
  if (eng::Object* button = bt_restarRound.get(); button && button->childCount() > 0)
    if (auto* caption = button->child(0)->getComponentInChildren<eng::ui::Text>())
      caption->setText(RunningGame::aiGameMode == AIGameMode::OceanSurvival ? "RESPAWN" : "RESTART ROUND");
  // 3.
  Scene_Play::CloseAllImportantGUIs();
  if (UI_HUD* hud = UI_HUD::current()) hud->SetSpecMode(false);
  // 4.
  setText(txt_kills, std::to_string(kills));
  // Rank 3 of 20 reads "3/20".
  setText(txt_rank, std::to_string(rank) + "/" + std::to_string(maxRank));
  setText(txt_title, title);
  // 5.
  if (eng::Object* w = window.get()) w->setActive(true);
  // An unset hook counts as no rating window. The delayed call is scheduled only when no rating
  // window was opened.
  const bool ratingOpened = ModesContentHooks::decideToShowRatingWindow && ModesContentHooks::decideToShowRatingWindow();
  if (!ratingOpened) invoke("ShowLateVideoAdd", 1.25f);
}

void UI_PlayerSummary::DoAction(const std::string& name) {
  // This spelling is the key itself: a caller that passes the usual spelling of the word matches
  // no branch, and nothing happens.
  if (name == "spectacor") {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->startSpectator();
    // The window closes even when there is no player character to start spectating with.
    Hide();
  } else if (name == "menu") {
    Scene_Play::LeaveToMainMenu();
  } else if (name == "restart") {
    // This mode respawns the player in the running game, so it returns before the scene load
    // below.
    if (RunningGame::aiGameMode == AIGameMode::OceanSurvival) {
      Scene_Play::CloseAllImportantGUIs();
      System_GameMode_BR::respawnPlayerForRaft();
      return;
    }
    // From here on it is a full restart: Play is loaded anew, and no other mode or map is picked
    // on the way.
    if (gameHooks.netGoToMenu) gameHooks.netGoToMenu();
    eng::logInfo("restart: the same game again");
    Core::LoadScene("Play", eng::LoadMode::Single);
  }
}
