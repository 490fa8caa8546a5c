// The scene-file fields of the cinematic bar and the hint arrow. The bar's
// skip button calls the bar's onClickedNext by name from its click list, so
// a tap wakes every script waiting for the skip.
#include "ui/hud/cinematic_windows.h"

#include "script/cinematic_bot_bar.h"
#include "script/hint_arrow.h"

#include "engine/scene_file/attributes.h"
#include "engine/ui/ui.h"

namespace sf = eng::scene_file;

void registerCinematicWindowAttributes() {
  static const bool done = [] {
    using Bar = SVM::UICanvasCinematicBotBar;
    using Arrow = SVM::UICanvasHintArrow;
    sf::addComponentAttribute("txt", &Bar::txt);
    sf::addComponentAttribute("btnNext", &Bar::btnNext);
    sf::addObjectAttribute("hider_joysticks", &Bar::hider_joysticks);
    sf::addObjectAttribute("hider_hud", &Bar::hider_hud);
    sf::addObjectAttribute("hider_chat", &Bar::hider_chat);
    sf::addObjectAttribute("hider_OtherInputs", &Bar::hider_OtherInputs);
    sf::addComponentAttribute("canvas", &Arrow::canvas);
    sf::addComponentAttribute("arrow", &Arrow::arrow);
    sf::addComponentAttribute("hintText", &Arrow::hintText);
    sf::addObjectAttribute("hiderForCinematic", &Arrow::hiderForCinematic);
    return true;
  }();
  (void)done;
}
