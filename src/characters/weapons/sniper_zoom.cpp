/*
 * Turns the scope slider's value into one field of view shared by all instances, and into the
 * label's text. deltaValue only moves the slider; the listener added in onStart recomputes both
 * results when the slider reports a change.
 */
#include "characters/weapons/sniper_zoom.h"

#include "engine/log.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

void SliderSniperZoom::describe(eng::TypeBuilder<SliderSniperZoom>& b) {
  b.staticField("currentFOV", &SliderSniperZoom::currentFOV);
  b.method("onValueChanged", &SliderSniperZoom::onValueChanged);
  b.method("deltaValue", 1, [](SliderSniperZoom& z, std::span<const eng::Variant> args) -> eng::Variant {
    if (!args.empty())
      if (const auto* f = std::get_if<float>(&args[0])) z.deltaValue(*f);
    return {};
  });
}

void SliderSniperZoom::onStart() {
  sl = getComponent<eng::ui::Slider>();
  eng::ui::Slider* slider = sl.get();
  if (!slider) {
    eng::logWarning("SliderSniperZoom on {} has no slider; the scope keeps its view", object()->name());
    return;
  }
  slider->setMinValue(kMinimumFov);
  // The listener captures a handle instead of this, so a call after the component is gone finds
  // null and does nothing.
  eng::Handle<SliderSniperZoom> self(this);
  listener_ = slider->onValueChanged.addListener([self](float) {
    if (SliderSniperZoom* z = self.get()) z->onValueChanged();
  });
  // Run once directly, so that the shared value and the label are right before the first change.
  onValueChanged();
}

void SliderSniperZoom::onDestroy() {
  if (eng::ui::Slider* slider = sl.get(); slider && listener_) slider->onValueChanged.removeListener(listener_);
}

void SliderSniperZoom::onValueChanged() {
  const eng::ui::Slider* slider = sl.get();
  if (!slider) return;
  // The cast drops the fraction, so 6.9 counts as 6. The label divides by this whole number, hence
  // the check for a value above 0.
  currentFOV = static_cast<int>(slider->value());
  if (eng::ui::Text* label = txt.get(); label && currentFOV > 0)
    label->setText(fmt::format("{:.1f}x", slider->maxValue() / static_cast<float>(currentFOV)));
}

void SliderSniperZoom::deltaValue(float f) {
  if (eng::ui::Slider* slider = sl.get()) slider->setValue(slider->value() + f);
}
