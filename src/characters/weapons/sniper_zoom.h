#pragma once
// SliderSniperZoom: the slider on the scope screen. Its value is the scope's
// field of view in whole degrees (at least 3), read by the HUD's camera code;
// its label shows the magnification, the slider's maximum over the value
// with one decimal and "x" ("10.0x" for 6 of 60).

#include "engine/handle.h"
#include "engine/object.h"

namespace eng::ui {
class Slider;
class Text;
}  // namespace eng::ui

class SliderSniperZoom : public eng::Component {
  ENG_TYPE(SliderSniperZoom, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SliderSniperZoom>& b);
  static constexpr float kMinimumFov = 3;

  static inline int currentFOV = 0;
  eng::Handle<eng::ui::Text> txt;  // none: no label
  eng::Handle<eng::ui::Slider> sl;

  void onStart() override;
  void onDestroy() override;
  void onValueChanged();
  // The zoom buttons: the slider's value plus f.
  void deltaValue(float f);

 private:
  int listener_ = 0;
};
