#pragma once
// Content_Play: the menu's single-player set-up page. A column of mode
// buttons, a column of the chosen mode's maps, the player's team, bots on
// two sliders, the bazooka and flamer options and the difficulty. Its play
// action writes these into the new-game settings of Scene_Play and loads
// "Play". Each show picks a random mode, and each mode a random map.

#include "ui/menu/content.h"

#include "core/game_types.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Button;
class Dropdown;
class Slider;
class Text;
}  // namespace eng::ui

// The "menu game:" log line of an offline game the menu sets up, from the
// new-game settings as they are about to reach the play scene.
void logMenuGame();

class Content_Play : public IContent {
  ENG_TYPE(Content_Play, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_Play>& b);
  static inline Content_Play* singleton = nullptr;
  // The modes the page offers, in mode order (before the two moved to the top).
  static std::vector<AIGameMode> offeredModes();

  struct ModeAndName {
    AIGameMode mode = AIGameMode::Deathmatch;
    std::string name;  // the mode's label, upper-cased
  };

  eng::Handle<eng::ui::Dropdown> dropdownGamemode;
  eng::Handle<eng::ui::Dropdown> dropdownMap;
  eng::Handle<eng::ui::Dropdown> dropdownTeam;
  eng::Handle<eng::ui::Dropdown> dropdownBazookas;
  eng::Handle<eng::ui::Dropdown> dropdownFlamers;
  eng::Handle<eng::ui::Dropdown> dropdownDiffLvl;
  eng::Handle<eng::ui::Slider> sliderTeamACount;
  eng::Handle<eng::ui::Slider> sliderTeamBCount;
  eng::Handle<eng::ui::Text> txtTeamACount;
  eng::Handle<eng::ui::Text> txtTeamBCount;
  eng::Handle<eng::ui::Text> txtTeamAName;
  eng::Handle<eng::ui::Text> txtTeamBName;
  eng::Handle<eng::ui::Text> txtBazookas;
  eng::Handle<eng::ui::Text> txtFlamers;
  // The caption of the team list: shown with it, so a mode without teams
  // leaves no empty row.
  eng::Handle<eng::ui::Text> txtTeam;
  // Template of the mode and map buttons: an image, a button and a child text.
  eng::Handle<eng::ui::Button> pfb_buttonForList;
  eng::Handle<eng::Object> listGamemodes;
  eng::Handle<eng::Object> listMaps;
  int curMinPlayersInTeam = 1;
  int curMaxPlayersInTeam = 64;
  std::vector<ModeAndName> dropDownValues;
  std::vector<eng::Handle<eng::ui::Button>> generatedButtons;
  eng::Handle<eng::Object> lastSelected;
  std::optional<ModeAndName> chosenMode;
  eng::Handle<eng::Object> selectedMapBtn;
  int choosedMap = 0;

  void OnShow() override;
  void OnHide() override {}
  void Play();
  void RefreshMap();
  void RefreshTeams();
  // Shows or hides each side's row: name, slider and count.
  void showSides(bool a, bool b);
  void UpdateTotalPlayers(int min, int max);
  void OnSliderTeamAChanged();
  void OnSliderTeamBChanged();
  void OnDropdownBazookasChanged(int to);
  void OnDropdownFlamersChanged(int to);
  // Only one of the two weapon options can be "only that weapon".
  static void UpdateWeaponDDs(eng::ui::Dropdown* that, eng::ui::Dropdown* other);
  void MoveGameModeToTop(AIGameMode selectedMode);
  void Hide();
  std::optional<ModeAndName> getGM() const { return chosenMode; }

  // The mode choice, as a click on the mode button at that position does it.
  void chooseMode(size_t index);

  // Builds the mode buttons and the difficulty list.
  void onCreate() override;
  void onDestroy() override;

 private:
  eng::ui::Button* makeListButton(eng::Object* parent, const std::string& label);
  void chooseMap(int index, eng::Object* button);
};

// Sets the page's title from the remote feature switch.
class ContentPlayUpdater : public eng::Component {
  ENG_TYPE(ContentPlayUpdater, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ContentPlayUpdater>& b);
  eng::Handle<eng::ui::Text> gamemodeTitle;
  void onCreate() override;
};
