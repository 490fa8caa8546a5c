#pragma once
// The bar at the bottom of the screen during a cinematic: a line of text and
// a skip button. While it shows, the joysticks, the HUD, the chat and the
// other input controls are hidden. Its script-facing operations are static
// and do nothing while no bar window is loaded.

#include "engine/object.h"

#include <string>

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

namespace SVM {

class UICanvasCinematicBotBar : public eng::Component {
  ENG_TYPE(UICanvasCinematicBotBar, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UICanvasCinematicBotBar>& b);
  // The loaded bar window, or null.
  static UICanvasCinematicBotBar* Singleton();

  static void setTextSafe(const std::string& text);
  // Hides the four controls when shown, shows them when hidden.
  static void setActiveSafe(bool active);
  static void setSkipButtonVisibleSafe(bool visible);

  // The skip button's click: wakes every thread waiting for the skip. It does
  // not hide the bar; the script ends the cinematic.
  void onClickedNext();
  // Takes the button as the skip button and listens to its clicks.
  void setSkipButton(eng::ui::Button* button);

  // Publishes itself and starts hidden.
  void onCreate() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Text> txt;
  eng::Handle<eng::ui::Button> btnNext;
  eng::Handle<eng::Object> hider_joysticks;
  eng::Handle<eng::Object> hider_hud;
  eng::Handle<eng::Object> hider_chat;
  eng::Handle<eng::Object> hider_OtherInputs;
};

}  // namespace SVM
