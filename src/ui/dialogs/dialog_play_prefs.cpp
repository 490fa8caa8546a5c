/*
 * Turns the dialog's choices into the static Scene_Play settings and loads the scene "Play".
 * onCreate fills the mode list from the same vector that chosenMode later indexes, so an option's
 * number is the link between text and mode. Each mode change rebuilds the team list and hides it
 * when the mode has no teams. Play writes the settings first and looks at the map afterwards, then
 * starts at once, starts after a download, or shows a notice.
 */
#include "ui/dialogs/dialog_play_prefs.h"

#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/maps_queries.h"
#include "core/scene_play.h"
#include "ui/hud/method_helpers.h"
#include "ui/menu/content_play.h"
#include "ui/menu/widget_helpers.h"
#include "ui/ui_hooks.h"

#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <cmath>
#include <optional>

using namespace menu_widgets;

namespace {

constexpr const char* kNotAvailable =
    "This mode is not available yet, wait for the update or try unlocking new map at mapstore";

// The catalogue's entry of a map (its scene name with or without "Additive_").
std::optional<UiCatalogueMap> catalogueEntry(const std::string& map) {
  // Without the hook there is no catalogue to search, and Play treats that like a map that is not
  // listed.
  if (!uiHooks.catalogueMaps) return std::nullopt;
  // Either spelling matches: for "Maze" an entry named "Maze" or "Additive_Maze" is taken,
  // whichever comes first. The entry is copied into the result, so the caller does not depend on
  // the list.
  for (UiCatalogueMap& entry : uiHooks.catalogueMaps())
    if (entry.sceneName == map || entry.sceneName == "Additive_" + map) return entry;
  return std::nullopt;
}

}  // namespace

// The order is a contract with the mode list: option n stands for element n. Options 0 and 5 both
// give Deathmatch, so a mode cannot be turned back into one option number. Inserting an entry
// shifts every later option.
const std::vector<AIGameMode>& Dialog_PlayPrefs::modeOptions() {
  // Deathmatch comes twice.
  static const std::vector<AIGameMode> modes = {
      AIGameMode::Deathmatch,       AIGameMode::AllVsPlayer,        AIGameMode::TeamDeathMatch,
      AIGameMode::Zombie1vsAll,     AIGameMode::ZombieTDM,          AIGameMode::Deathmatch,
      AIGameMode::DefendBeach,      AIGameMode::MazeGame,           AIGameMode::DropOutGame,
      AIGameMode::TankAttack,       AIGameMode::Arena,              AIGameMode::ParachutesAttack,
      AIGameMode::SnipersAllVsPlayer, AIGameMode::BaseBuilding,     AIGameMode::NextBotChase,
  };
  return modes;
}

void Dialog_PlayPrefs::describe(eng::TypeBuilder<Dialog_PlayPrefs>& b) {
  using T = Dialog_PlayPrefs;
  eng::handleField(b, "sliderOpponents", &T::sliderOpponents);
  eng::handleField(b, "txt_opponents", &T::txt_opponents);
  eng::handleField(b, "dropdownGamemode", &T::dropdownGamemode);
  eng::handleField(b, "dropdownTeam", &T::dropdownTeam);
  eng::handleField(b, "txt_titleTeam", &T::txt_titleTeam);
  eng::handleField(b, "dropdownBazookas", &T::dropdownBazookas);
  b.method("Show", &T::Show).method("Hide", &T::Hide).method("Play", &T::Play);
  oneArgumentMethod(b, "UpdateOpponents", &T::UpdateOpponents);
  oneArgumentMethod(b, "OnDropdownGameModeChanged", &T::OnDropdownGameModeChanged);
}

std::string Dialog_PlayPrefs::spacedModeName(AIGameMode mode) {
  const std::string name = gameModeName(mode);
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Every capital after the first character gets a space, even inside a run of capitals:
    // "ZombieTDM" becomes "Zombie T D M". Digits and small letters get none, so "Zombie1vsAll"
    // becomes "Zombie1vs All".
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
    out += name[i];
  }
  return out;
}

std::string Dialog_PlayPrefs::mapForMode(AIGameMode mode) {
  switch (mode) {
    case AIGameMode::DefendBeach: return "VestraBeach";
    case AIGameMode::MazeGame: return "Maze";
    case AIGameMode::DropOutGame: return "Dropout";
    case AIGameMode::TankAttack: return "TankLand";
    case AIGameMode::Arena: return "Arena";
    // Modes without a map of their own share this one, both Deathmatch options and the zombie
    // modes among them.
    default: return "Vestran";
  }
}

std::vector<std::string> Dialog_PlayPrefs::teamOptionsForMode(AIGameMode mode) {
  // The position of a name matters as well as its text, because Play stores the chosen option's
  // number as the team: for DefendBeach, 0 is ATTACKERS and 1 is DEFENDERS. An empty result makes
  // OnDropdownGameModeChanged keep the team controls hidden.
  switch (mode) {
    case AIGameMode::Deathmatch:
    case AIGameMode::AllVsPlayer:
    case AIGameMode::MazeGame:
    case AIGameMode::DropOutGame:
    case AIGameMode::TankAttack: return {};
    case AIGameMode::TeamDeathMatch: {
      // Special team names, when the hook supplies a pair, replace RED and BLUE; the first name
      // takes option 0 and the second option 1.
      const auto special = uiHooks.specialTeamNames ? uiHooks.specialTeamNames() : std::nullopt;
      if (special) return {special->first, special->second};
      return {"RED", "BLUE"};
    }
    case AIGameMode::DefendBeach: return {"ATTACKERS", "DEFENDERS"};
    case AIGameMode::NextBotChase: return {"CHASERS"};
    // Also reached by modes without zombies in their name, such as ParachutesAttack,
    // SnipersAllVsPlayer and BaseBuilding.
    default: return {"SURVIVOR", "ZOMBIE"};
  }
}

void Dialog_PlayPrefs::onCreate() {
  // Filled even when there is no dropdown, since chosenMode reads this vector. The option texts
  // are built from it in the same order.
  modes = modeOptions();
  if (eng::ui::Dropdown* d = dropdownGamemode.get()) {
    d->clearOptions();
    std::vector<std::string> texts;
    for (AIGameMode m : modes) texts.push_back(spacedModeName(m));
    d->addOptions(texts);
  }
}

void Dialog_PlayPrefs::Show() {
  object()->setActive(true);
  // Setting the slider this way does not call the change handler, so the label is refreshed by the
  // explicit call that follows.
  if (eng::ui::Slider* s = sliderOpponents.get()) s->setValueWithoutNotify(0.5f);
  UpdateOpponents(0.5f);
  if (eng::ui::Dropdown* d = dropdownGamemode.get()) d->setValueWithoutNotify(0);
  showTeamControls(false);
  // The mode was reset without a notification, so the handler is called by hand to bring the team
  // list in line with option 0.
  OnDropdownGameModeChanged(0);
  // The red and blue names stand ready; mode 0 keeps them hidden.
  if (eng::ui::Dropdown* t = dropdownTeam.get()) {
    // This must come after the handler call above, which empties the team list.
    t->clearOptions();
    t->addOptions(teamOptionsForMode(AIGameMode::TeamDeathMatch));
  }
}

void Dialog_PlayPrefs::Hide() { object()->setActive(false); }

void Dialog_PlayPrefs::UpdateOpponents(float frac) {
  // Maps a fraction from 0 to 1 onto the opponent range and cuts off the decimals. With the
  // defaults 1 and 64, 0 gives 1, 0.5 gives 32.5 and so 32, and 1 gives 64.
  const int count = static_cast<int>(std::trunc(minOpponents + (maxOpponents - minOpponents) * frac));
  setText(txt_opponents, std::to_string(count));
}

AIGameMode Dialog_PlayPrefs::chosenMode() const {
  const int option = valueOf(dropdownGamemode);
  // An option outside the vector falls back to Deathmatch; that covers a negative number and the
  // time before onCreate has filled modes. The sign is tested before the cast to size_t, which
  // would turn a negative number into a huge index.
  return option >= 0 && option < static_cast<int>(modes.size()) ? modes[static_cast<size_t>(option)]
                                                                 : AIGameMode::Deathmatch;
}

void Dialog_PlayPrefs::showTeamControls(bool visible) {
  show(dropdownTeam, visible);
  show(txt_titleTeam, visible);
}

// The list's own index is not used: the mode comes from its current option.
void Dialog_PlayPrefs::OnDropdownGameModeChanged(int /*idx*/) {
  // Hiding comes first, so the early return below leaves the controls hidden for a mode without
  // teams.
  showTeamControls(false);
  eng::ui::Dropdown* teams = dropdownTeam.get();
  if (teams) teams->clearOptions();
  const std::vector<std::string> options = teamOptionsForMode(chosenMode());
  if (options.empty() || !teams) return;
  teams->addOptions(options);
  teams->setValueWithoutNotify(0);
  showTeamControls(true);
}

// A map without content never starts: a catalogue map not downloaded yet is
// fetched first and the game starts once it is stored; any other gets the
// play page's notice. The loading screen shows only for a game that starts.
void Dialog_PlayPrefs::Play() {
  const AIGameMode mode = chosenMode();
  // The settings are static, so they outlive this dialog and are still in place when a download
  // finishes later. They are written even if no game starts in the end.
  Scene_Play::prefs_singleplayer_gamemode_id = mode;
  Scene_Play::prefs_singleplayer_gamemode_team_id = valueOf(dropdownTeam);
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = valueOf(dropdownBazookas);
  Scene_Play::requestedMapName = mapForMode(mode);
  const std::string map = Scene_Play::requestedMapName;
  if (!maps_queries::isMapKnown(map)) {
    // Both a catalogue entry and the download hook are needed; if either is missing, control falls
    // through to the notice.
    if (const std::optional<UiCatalogueMap> entry = catalogueEntry(map); entry && uiHooks.beginDownloadMap) {
      eng::logInfo("quick game: map {} comes with a download; the game starts once it is stored", map);
      // The callback captures nothing and calls a static method, so the game can start even if
      // this dialog no longer exists when the download ends.
      uiHooks.beginDownloadMap(*entry, [] { startGame(); });
      return;
    }
    eng::logWarning("quick game: map {} has no content here; no game starts", map);
    System_UINotification::SafeShow(kNotAvailable);
    return;
  }
  startGame();
}

void Dialog_PlayPrefs::startGame() {
  // Makes no map check of its own: Play calls it only for a known map or hands it to the download
  // as its completion step. A new caller has to settle the map first.
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  logMenuGame();
  Core::LoadScene("Play", eng::LoadMode::Single);
}
