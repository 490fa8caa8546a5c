// Graphic colour and fades, images and the outline effect.
#include "engine/ui/graphic.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/describe_helpers.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

void Graphic::describe(TypeBuilder<Graphic>& b) {
  colorProperty(b, "color", &Graphic::color, &Graphic::setColor);
  b.field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return findComponent<RectTransform>(object()); }

// The lookup covers the object's parents, so a nested graphic finds the canvas it sits under.
Canvas* Graphic::canvas() const { return object() ? object()->getComponentInParent<Canvas>() : nullptr; }

// Setting the duration to 0 also cancels a running fade, since stepFade() then returns at once.
void Graphic::setFadeAlpha(float a) {
  fadeAlpha_ = clamp01(a);
  fadeDuration_ = 0;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  alpha = clamp01(alpha);
  // The negated test sends a NaN duration down the immediate path as well, keeping it out of the
  // division in stepFade().
  if (!(duration > 0)) {
    setFadeAlpha(alpha);
    return;
  }
  fadeFrom_ = fadeAlpha_;
  fadeTo_ = alpha;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeUnscaled_ = ignoreTimeScale;
  // Registration with the UI system is what gets the fade stepped, and it needs an object to reach
  // the engine.
  if (object()) UiSystem::of(object()->engine()).addFade(this);
}

// Interpolates from the stored start rather than adding to the current alpha, so uneven frame
// times do not build up error. A fade from 1 to 0 over 2 seconds stands at 0.75 after 0.5 seconds.
void Graphic::stepFade(float scaledDt, float unscaledDt) {
  if (fadeDuration_ <= 0) return;
  fadeElapsed_ += fadeUnscaled_ ? unscaledDt : scaledDt;
  const float t = clamp01(fadeElapsed_ / fadeDuration_);
  fadeAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
  // Clamping t makes the last step land on the target; the zero duration then marks the fade as
  // finished for fading().
  if (t >= 1) fadeDuration_ = 0;
}

float Graphic::visibleAlpha() const { return color_.a * fadeAlpha_ * groupAlpha(object()); }

// Tests geometry only: raycastTarget and alpha are not looked at here. Without a rect transform
// nothing is hit.
bool Graphic::hitTest(Vec2 screenPoint, const ScreenCamera* camera, const Rect* ownRect) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  return ownRect ? rt->containsScreenPoint(screenPoint, camera, *ownRect) : rt->containsScreenPoint(screenPoint, camera);
}

// --- images -----------------------------------------------------------------------

std::function<Vec2(const Sprite&)> Image::spriteSize;

void Image::describe(TypeBuilder<Image>& b) {
  b.field("type", &Image::type);
  b.field("fillMethod", &Image::fillMethod);
  b.field("fillOrigin", &Image::fillOrigin);
  b.field("fillClockwise", &Image::fillClockwise);
  b.field("preserveAspect", &Image::preserveAspect);
  b.field("fillCenter", &Image::fillCenter);
  // Goes through the setter so that values set by property are clamped to 0..1 too.
  b.property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                    [](Image& i, const float& v) { i.setFillAmount(v); });
}

// Gives 0 while either the sprite or the size callback is missing, since calling an empty
// std::function would throw.
float Image::preferredWidth() const { return sprite && spriteSize ? spriteSize(*sprite).x : 0.0f; }
float Image::preferredHeight() const { return sprite && spriteSize ? spriteSize(*sprite).y : 0.0f; }

void RawImage::describe(TypeBuilder<RawImage>&) {}

void Outline::describe(TypeBuilder<Outline>& b) {
  colorField(b, "effectColor", &Outline::effectColor);
  vec2Field(b, "effectDistance", &Outline::effectDistance);
  b.field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace eng::ui
