#pragma once
// UI_GameSummary: the end-of-match window. It shows the match title, the
// table of every player (the local player on top, then by rank), the
// experience earned and the countdown to the next game, which starts on its
// own when the countdown runs out. Opening it a second time changes nothing.

#include "core/fast_timer.h"
#include "modes/player_summary.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui


// One row of the table: its background and its three cells.
class UI_GameSummaryListItem : public eng::Component {
  ENG_TYPE(UI_GameSummaryListItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_GameSummaryListItem>& b);
  eng::Handle<eng::ui::Text> nickname;
  eng::Handle<eng::ui::Text> kills;
  eng::Handle<eng::ui::Text> rank;
  eng::Handle<eng::ui::Image> background;

  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class UI_GameSummary : public eng::Component, public IFastTimerListener {
  ENG_TYPE(UI_GameSummary, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_GameSummary>& b);
  static constexpr const char* kNoNextMapBuyable = "You don't have next map, but you can unlock it in Maps Store.";
  static constexpr const char* kNoNextMap = "You don't have this map.";

  eng::Handle<eng::Object> window;
  std::vector<eng::Handle<UI_GameSummaryListItem>> playerListItems;
  eng::Handle<eng::Object> playerListContent;
  eng::Handle<UI_GameSummaryListItem> template_playerListItem;
  eng::Handle<eng::ui::Text> txt_nextRound;
  std::shared_ptr<FastTimer> roundEndTimer;
  eng::Handle<eng::ui::Text> txt_title;
  eng::Handle<eng::Object> btn_nextRound;
  eng::Handle<eng::Object> btn_nextRound2;
  eng::Handle<eng::ui::Text> txt_exp;
  std::string usedTitle;
  int localPlayerKills = 0;

  void onCreate() override;
  void onDestroy() override;
  void update() override;

  bool isVisible() const;
  void Hide();
  // Opens the window with the title; true when it was newly opened.
  bool Show(const std::string& title);
  void StartRoundEndTimer(float timeoutSecs);
  void OnFastTimer(int id) override;
  void OnGameSummaryPlayerListReceived(std::vector<PlayerSummary> list);
  void AddPlayerListItem(const std::string& nickname, const std::string& kills, const std::string& rank,
                         bool isLocalPlayer);
  // "menu", "restart", "real_restart"; anything else does nothing.
  void DoAction(const std::string& name);
  void TryAgain() {}
  void ShowLateVideoAdd() {}

 private:
  void clearRows();
};
