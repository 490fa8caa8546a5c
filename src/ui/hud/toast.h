#pragma once
// The toast panel of "Additive_UINotification": one line over everything, on
// screen for 0.2 s plus 0.15 s per UTF-16 unit of its text, then a 1 s fade
// in real time. A new toast replaces the one shown at once; there is no queue.
// Every toast the game sends while the toast service is loaded is also logged
// as "Toast: " + text.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

class UI_Notification : public eng::Component {
  ENG_TYPE(UI_Notification, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Notification>& b);

  eng::Handle<eng::ui::Text> txt_text;
  eng::Handle<eng::ui::Image> img_bg;  // its object also carries the panel's button
  eng::Handle<eng::Object> window;
  float reactionTimeSecs = 0.2f;

  void Show(const std::string& text);
  void Hide();
  // While a toast is shown (full opacity, a hide pending).
  bool isShown() const;

  void onCreate() override;

 private:
  void setBackgroundButtonEnabled(bool enabled);
};

// System_UINotification.Show: the text on the loaded service's panel, logged.
void showToastOnPanel(const std::string& text);
// Hides the toast at once when it is showing exactly this text (gameHooks.hideToastIfShowing).
void hideToastOnPanelIfShowing(const std::string& text);
