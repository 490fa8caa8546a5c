#pragma once
// UI_PlayerSummary: the death summary. It opens when the local player dies in
// a mode where it does not come back by itself (never over an open
// end-of-match summary) and offers to restart, or in the sea-survival game to
// respawn, to spectate or to leave.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

namespace eng::ui {
class Text;
}

class UI_PlayerSummary : public eng::Component {
  ENG_TYPE(UI_PlayerSummary, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_PlayerSummary>& b);

  eng::Handle<eng::Object> window;
  eng::Handle<eng::ui::Text> txt_kills;
  eng::Handle<eng::ui::Text> txt_rank;
  eng::Handle<eng::ui::Text> txt_title;
  eng::Handle<eng::ui::Text> txt_subtitle;
  // The restart button; its first child holds its caption.
  eng::Handle<eng::Object> bt_restarRound;

  void onCreate() override;
  void onDestroy() override;

  bool isVisible() const;
  void Hide();
  void Show(int rank, int maxRank, int kills, const std::string& title, const std::string& subtitle);
  // "spectacor", "menu", "restart"; anything else does nothing.
  void DoAction(const std::string& name);
  void ShowLateVideoAdd() {}
};
