/*
 * Runs a single shared message box, reached through System_SimplyDialog. Open sets the texts, the
 * buttons and the listener, then shows the box; there is no queue, so a second Open replaces what
 * the first one set. An answer goes first to the game server if it asked, then to the listener,
 * and last the box is hidden and waiting scripts are woken.
 */
#include "ui/dialogs/dialog_simply_dialog.h"

#include "core/engine_systems.h"

#include "script/script_manager.h"

#include "engine/handle_fields.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace {

// The box goes away, and every script waiting for a message box to close goes on.
void closeBox(eng::Object* box) {
  // Every way out through the three buttons passes here, so scripts go on after Yes, No and a
  // plain close alike. The box is hidden before the event is sent.
  box->setActive(false);
  if (SVM::ScriptManager* scripts = SVM::ScriptManager::existing())
    scripts->broadcastScriptEvent(SVM::EventForThreadToWait::WaitForMessageBoxClose, {});
}

}  // namespace

void Dialog_SimplyDialog::describe(eng::TypeBuilder<Dialog_SimplyDialog>& b) {
  eng::handleField(b, "txt_title", &Dialog_SimplyDialog::txt_title);
  eng::handleField(b, "txt_content", &Dialog_SimplyDialog::txt_content);
  eng::handleField(b, "bt_yes", &Dialog_SimplyDialog::bt_yes);
  eng::handleField(b, "bt_no", &Dialog_SimplyDialog::bt_no);
  b.field("bCalledFromServer", &Dialog_SimplyDialog::bCalledFromServer)
      .method("ON_YES", &Dialog_SimplyDialog::ON_YES)
      .method("ON_NO", &Dialog_SimplyDialog::ON_NO)
      .method("HIDE_WINDOW", &Dialog_SimplyDialog::HIDE_WINDOW);
}

void Dialog_SimplyDialog::onCreate() {
  singleton = this;
  // Registration comes before the box is hidden, so it can be opened through System_SimplyDialog
  // while inactive.
  System_SimplyDialog::dialog = this;
  object()->setActive(false);
}

void Dialog_SimplyDialog::onDestroy() {
  if (singleton == this) singleton = nullptr;
  if (System_SimplyDialog::dialog == this) System_SimplyDialog::dialog = nullptr;
}

void Dialog_SimplyDialog::setType(SimplyDialogType t) {
  // The buttons keep the state the previous dialog left them in.
  if (t == SimplyDialogType::Bad) return;
  const bool answers = t == SimplyDialogType::YesNo;
  for (const auto& button : {bt_yes, bt_no})
    if (eng::ui::Button* b = button.get()) b->object()->setActive(answers);
}

bool Dialog_SimplyDialog::IsVisibile() const { return object()->activeSelf(); }

void Dialog_SimplyDialog::Open(SimplyDialogType type, const std::string& title, const std::string& content,
                               bool fromServer, std::shared_ptr<ISimplyDialogListener> listener) {
  // Set on every Open, so an answer to a local dialog is not sent to the server because of an
  // earlier server dialog.
  bCalledFromServer = fromServer;
  setType(type);
  if (eng::ui::Text* t = txt_title.get()) t->setText(title);
  if (eng::ui::Text* t = txt_content.get()) t->setText(content);
  list = std::move(listener);
  object()->setActive(true);
}

void Dialog_SimplyDialog::tellServer(ClientGuiResult answer) const {
  if (bCalledFromServer && uiHooks.answerServerDialog) uiHooks.answerServerDialog(answer);
}

void Dialog_SimplyDialog::ON_YES() {
  tellServer(ClientGuiResult::Yes);
  // The local copy keeps the listener alive during its own callback, even if that callback
  // replaces the member.
  if (auto l = list) l->onPressedYes();
  closeBox(object());
}

void Dialog_SimplyDialog::ON_NO() {
  tellServer(ClientGuiResult::No);
  if (auto l = list) l->onPressedNo();
  closeBox(object());
}

void Dialog_SimplyDialog::HIDE_WINDOW() {
  // The server hears of a close as an answer of its own kind, distinct from No.
  tellServer(ClientGuiResult::Closed);
  closeBox(object());
}
