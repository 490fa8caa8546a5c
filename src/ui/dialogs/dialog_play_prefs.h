#pragma once
// Dialog_PlayPrefs: the quick offline game of the main menu ("play_offline").
// The player picks a game mode, a team when the mode has teams, and whether
// bazookas are in the game; "play" writes those new-game settings, takes the
// mode's fixed map and loads the play scene. Every other setting keeps the
// value the menu gave it at its start.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng::ui {
class Dropdown;
class Slider;
class Text;
}  // namespace eng::ui

class Dialog_PlayPrefs : public eng::Component {
  ENG_TYPE(Dialog_PlayPrefs, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_PlayPrefs>& b);

  int minOpponents = 1;
  int maxOpponents = 64;
  eng::Handle<eng::ui::Slider> sliderOpponents;
  eng::Handle<eng::ui::Text> txt_opponents;
  eng::Handle<eng::ui::Dropdown> dropdownGamemode;
  eng::Handle<eng::ui::Dropdown> dropdownTeam;
  eng::Handle<eng::ui::Text> txt_titleTeam;
  eng::Handle<eng::ui::Dropdown> dropdownBazookas;
  // The game modes behind the mode list's options, in option order.
  std::vector<AIGameMode> modes;

  // The option text of a mode: its name with a space before every capital
  // letter but the first ("Team Death Match").
  static std::string spacedModeName(AIGameMode mode);
  // The map the quick game plays for a mode.
  static std::string mapForMode(AIGameMode mode);
  // The modes of the mode list's options, in option order.
  static const std::vector<AIGameMode>& modeOptions();
  // The team options of a mode; empty: the mode has no team choice.
  static std::vector<std::string> teamOptionsForMode(AIGameMode mode);

  void Show();
  void Hide();
  void UpdateOpponents(float frac);
  void OnDropdownGameModeChanged(int idx);
  void Play();

  void onCreate() override;

 private:
  AIGameMode chosenMode() const;
  void showTeamControls(bool visible);
  // Loads the play scene with the settings written; refuses a map without content.
  static void startGame();
};
