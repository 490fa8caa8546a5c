#pragma once
// Two small windows of the main menu: the password question of a room on
// the join page (the entered text goes back to the room row that asked) and
// the credits.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng::ui {
class InputField;
}
class UI_ServerItem;

class Dialog_Passwd : public eng::Component {
  ENG_TYPE(Dialog_Passwd, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_Passwd>& b);
  // Stays set until the next password dialog is created.
  static inline eng::Handle<Dialog_Passwd> singleton;

  eng::Handle<eng::Object> window;
  eng::Handle<eng::ui::InputField> field_passwd;
  eng::Handle<UI_ServerItem> owner;

  void SetVisible(bool state, UI_ServerItem* asking);
  void OnPassword();

  void onCreate() override;
};

class Dialog_Credits : public eng::Component {
  ENG_TYPE(Dialog_Credits, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_Credits>& b);
  void Close();
};
