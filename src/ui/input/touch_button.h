#pragma once
// The pressure button: while pressed it writes its press value into its slot
// every frame; releasing, hiding or removing it ends the press and writes 0.
// The press value is 1 on this platform (phones that report finger pressure
// would give the pressure of the touch that pressed it).

#include "core/custom_input_code.h"

#include "engine/object.h"
#include "engine/ui/pointer_events.h"

#include <optional>

class TouchButton : public eng::Component,
                    public eng::ui::IPointerDownHandler,
                    public eng::ui::IPointerUpHandler,
                    public eng::ui::IPointerEnterHandler,
                    public eng::ui::IPointerExitHandler {
  ENG_TYPE(TouchButton, eng::Component)
 public:
  static void describe(eng::TypeBuilder<TouchButton>& b);

  CustomInputCode keyInputCode = CustomInputCode::Touch_buttonShoot;
  bool isDown = false;
  // The pointer record of the press in progress; none while up.
  std::optional<eng::ui::PointerEventData> downEventData;

  void onPointerDown(eng::ui::PointerEventData& e) override;
  void onPointerUp(eng::ui::PointerEventData&) override { endPress(); }
  void onPointerEnter(eng::ui::PointerEventData&) override {}
  void onPointerExit(eng::ui::PointerEventData&) override {}

  void update() override;
  void onDisable() override { endPress(); }
  void onDestroy() override { endPress(); }

 private:
  float pressValue() const;
  void endPress();
};
