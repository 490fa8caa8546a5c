#pragma once
// UI_MainMenu: the main menu's frame in "Additive_MainMenu_Old". It shows
// exactly one page at a time, owns the menu bar's three button groups (home,
// play, character) and the camera pose that goes with each, runs the menu
// actions that buttons name, opens the player-name dialog, shows the
// looking-for-game panel and the connecting window that the network client
// drives, and loads the play scene when a game server accepts the connection.

#include "ui/menu/content.h"
#include "ui/menu/multiplayer_menu.h"

#include "engine/object.h"
#include "engine/routine.h"

#include <ctime>
#include <string>
#include <vector>

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

class UI_MainMenu : public eng::Component, public IListener_MultiplayerMenu {
  ENG_TYPE(UI_MainMenu, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_MainMenu>& b);
  static inline UI_MainMenu* singleton = nullptr;
  // Set by the "quit" action; the game ends when the goodbye video completes.
  static inline bool wantQuitGame = false;
  static constexpr float kCameraSpeed = 10.0f;   // metres per second
  static constexpr float kCameraTurn = 0.1f;     // share of the remaining turn per frame
  static constexpr int kRandomGameTries = 15;

  eng::Handle<IContent> activeContent;
  eng::Handle<eng::Object> button_quit;
  eng::Handle<eng::Object> screen_multiplayerConnectingWindow;
  eng::Handle<IContent> defaultContent;
  eng::Handle<IContent> sandboxContent;
  eng::Handle<eng::ui::Text> visibleName;
  eng::Handle<eng::Object> content_mapstore;
  eng::Handle<eng::Object> dialog_setPlayername;
  eng::Handle<eng::Object> lookingGame;
  eng::Handle<eng::ui::Text> txt_lookingGameTxt;
  eng::Handle<eng::Object> dialog_playerPrefs;
  eng::Handle<IContent> contentNewGame;
  eng::Handle<IContent> contentLoadGame;
  eng::Handle<eng::Object> btn_rate;
  eng::Handle<eng::Object> btn_likeFb;
  eng::Handle<eng::Object> button_joinGame;
  eng::Handle<eng::Object> button_bases;
  eng::Handle<eng::Object> button_maps;
  eng::Handle<eng::ui::Button> button_campaign;
  std::vector<eng::Handle<eng::Object>> hidables;
  eng::Handle<eng::Object> dialog_dailyRewards;
  eng::Handle<eng::Object> cam_move_target;
  std::vector<eng::Handle<eng::Object>> btns_forCharacter;
  std::vector<eng::Handle<eng::Object>> btns_forPlay;
  std::vector<eng::Handle<eng::Object>> btns_forHome;
  eng::Handle<eng::Object> offlineFastPlay;
  eng::Handle<eng::Object> offlinePlay;
  eng::Handle<IContent> playContent;
  std::vector<eng::Handle<eng::Object>> tohide;
  bool bShownWarningSURVIVAL = false;

  // Hides the active page and shows `content` (again, when it is the active one).
  void ChangeActiveContent(IContent* content);
  // Hides and shows the active page again; no page-change event.
  void RefreshActiveContent();
  void DoAction(const std::string& action);
  // "set_playername" opens the player-name dialog.
  void ShowDialog(const std::string& name);
  void setupButtonsGroup_Home();
  void setupButtonsGroup_Character();
  void setupButtonsGroup_Play();
  static void setVis(const std::vector<eng::Handle<eng::Object>>& buttons, bool visible);
  static void setJoinEnabledSafe();
  void SetLookingGameVisible(bool state);
  void SetLookingGameText(const std::string& txt);
  void ShowMultiplayerConnectingWindow();

  void OnMultiplayerServerListFetched(std::vector<RoomInfo>&) override {}
  // The connect-result handler: starts the play scene on the room's map and mode.
  void OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                  const RoomInfo& server) override;

  void OnSurvivalButtonClicked();
  void simulateCampaignClick();
  void ShowRateButton();
  void Rate();
  void LikeUS();
  void MenuHide();
  void MenuUnhide();
  void BtnPlayRvded();
  void OnRoomsButtonClicked() {}

  // The join button shows on a device whose local date is past 25 September 2023.
  static bool isPastJoinDate(std::time_t now);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  eng::Routine delayedHome();
  void moveCamera(float dt);
};
