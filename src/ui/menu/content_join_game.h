#pragma once
// Content_JoinGame: the menu's page for online play. Shown, it asks the
// master server for the rooms; the list arrives as one row per room, fullest
// first, under a header row and a statistics line. A row joins its room
// (asking for a password first when the room has one); fast play picks the
// fullest room that has space and whose map the game knows.

#include "ui/menu/content.h"
#include "ui/menu/multiplayer_menu.h"

#include "engine/math.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

class UI_ServerItem : public eng::Component {
  ENG_TYPE(UI_ServerItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ServerItem>& b);
  static const eng::Color kOpenColor;  // a room with space
  static const eng::Color kFullColor;

  std::optional<RoomInfo> serverInfo;  // none on the header row
  eng::Handle<eng::ui::Text> column_name;
  eng::Handle<eng::ui::Text> column_mapName;
  eng::Handle<eng::ui::Text> column_gamemode;
  eng::Handle<eng::ui::Text> column_players;
  eng::Handle<eng::ui::Button> joinBtn;

  // The room's texts are shown as plain text, clipped to their cells.
  void UpdateInfo(const RoomInfo& info);
  static std::string GET_NICE_NETGAMETYPE(MultiGameType gtype);
  void OnClick();
  // Joins the room; also called by the password dialog with the entered text.
  void TryConnect(const std::string& passwrd);

  // The join button calls OnClick.
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class Content_JoinGame : public IContent, public IListener_MultiplayerMenu {
  ENG_TYPE(Content_JoinGame, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_JoinGame>& b);
  // The game leaves after a minute when set (never in this build).
  static inline bool EXPORT_MAPS_MODE = false;

  eng::Handle<UI_ServerItem> serverItemTemplate;
  std::vector<eng::Handle<UI_ServerItem>> serverListItems;
  eng::Handle<eng::Object> serverListContent;
  eng::Handle<eng::ui::Text> stats;
  std::optional<std::vector<RoomInfo>> lastServersReceived;

  void OnShow() override;
  void OnHide() override {}
  void DoAction(const std::string& name);
  void OnMultiplayerServerListFetched(std::vector<RoomInfo>& servers) override;
  void OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult, const RoomInfo&) override {}
  void SET_STATS(const std::string& str);
  void FAST_PLAY();
  static RoomInfo chooseBestServer(const std::vector<RoomInfo>& servers);

  void onEnable() override;
  void onDisable() override;

 private:
  UI_ServerItem* addRow();
};
