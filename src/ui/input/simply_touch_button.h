#pragma once
// The plain touch button: 1 in its slot while pressed, 0 once released,
// hidden or removed. A button may let look through while held. Each time it
// shows it decides whether it belongs to the game being played (the shop,
// crafting and upgrade buttons only in a survival style, unless the game
// server rules on crafting; the flashlight button never).

#include "core/custom_input_code.h"

#include "engine/object.h"
#include "engine/ui/pointer_events.h"

class SimplyTouchButton : public eng::Component,
                          public eng::ui::IPointerDownHandler,
                          public eng::ui::IPointerUpHandler,
                          public eng::ui::IPointerEnterHandler,
                          public eng::ui::IPointerExitHandler {
  ENG_TYPE(SimplyTouchButton, eng::Component)
 public:
  static void describe(eng::TypeBuilder<SimplyTouchButton>& b);

  // The button coded Touch_buttonCrafting; the network client's crafting switch reads it.
  static inline eng::Handle<SimplyTouchButton> SingletonCrafting;

  CustomInputCode keyInputCode = CustomInputCode::Touch_buttonShoot;
  bool supportMouseLook = false;

  void onPointerDown(eng::ui::PointerEventData&) override;
  void onPointerUp(eng::ui::PointerEventData&) override { release(); }
  void onPointerEnter(eng::ui::PointerEventData&) override {}
  void onPointerExit(eng::ui::PointerEventData&) override {}

  void onCreate() override;
  void onEnable() override;
  void onDisable() override { release(); }
  void onDestroy() override;

 private:
  void release();
};
