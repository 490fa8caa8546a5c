/*
 * Asks for a room's password and passes the answer to the row that asked, and closes the credits.
 * SetVisible stores the asking row, and OnPassword later reads it back.
 */
#include "ui/dialogs/small_dialogs.h"

#include "ui/menu/content_join_game.h"
#include "ui/menu/widget_helpers.h"

#include "engine/handle_fields.h"

void Dialog_Passwd::describe(eng::TypeBuilder<Dialog_Passwd>& b) {
  eng::handleField(b, "window", &Dialog_Passwd::window);
  eng::handleField(b, "field_passwd", &Dialog_Passwd::field_passwd);
  b.method("OnPassword", &Dialog_Passwd::OnPassword);
}

void Dialog_Passwd::onCreate() { singleton = this; }

void Dialog_Passwd::SetVisible(bool state, UI_ServerItem* asking) {
  menu_widgets::setField(field_passwd, "");
  owner = asking;
  menu_widgets::show(window, state);
}

void Dialog_Passwd::OnPassword() {
  // The text and the row are both taken first, because SetVisible empties the field and replaces
  // the owner.
  const std::string password = menu_widgets::textOf(field_passwd);
  UI_ServerItem* room = owner.get();
  // Forgotten before the room hears it, so a room that asks again is remembered.
  SetVisible(false, nullptr);
  if (room) room->TryConnect(password);
}

void Dialog_Credits::describe(eng::TypeBuilder<Dialog_Credits>& b) { b.method("Close", &Dialog_Credits::Close); }

void Dialog_Credits::Close() { object()->setActive(false); }
