#pragma once
// Dialog_SimplyDialog: the message box and yes/no question of
// "Additive_SimplyDialog" (core/simply_dialog.h). It registers with
// System_SimplyDialog when created and starts hidden. A question the game
// server opened sends the player's answer back to it; a listener hears Yes
// and No, never a close.

#include "core/simply_dialog.h"
#include "ui/ui_hooks.h"

#include "engine/object.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

class Dialog_SimplyDialog : public eng::Component, public ISimplyDialogPanel {
  ENG_TYPE(Dialog_SimplyDialog, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_SimplyDialog>& b);
  static inline Dialog_SimplyDialog* singleton = nullptr;

  bool bCalledFromServer = false;
  eng::Handle<eng::ui::Text> txt_title;
  eng::Handle<eng::ui::Text> txt_content;
  eng::Handle<eng::ui::Button> bt_yes;
  eng::Handle<eng::ui::Button> bt_no;
  std::shared_ptr<ISimplyDialogListener> list;

  // YesNo shows both answer buttons, MessageBox hides both, Bad changes nothing.
  void setType(SimplyDialogType t);
  bool IsVisibile() const;
  void Open(SimplyDialogType type, const std::string& title, const std::string& content, bool fromServer,
            std::shared_ptr<ISimplyDialogListener> listener) override;
  // The Yes, No and close buttons.
  void ON_YES();
  void ON_NO();
  void HIDE_WINDOW();

  void onCreate() override;
  void onDestroy() override;

 private:
  // A server's dialog: the answer goes to the game server while its client exists.
  void tellServer(ClientGuiResult answer) const;
};
