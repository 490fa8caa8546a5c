#pragma once
// Drawn UI elements: the graphic base (colour, raycast target, alpha fade),
// images (sprite, simple/sliced/tiled/filled, fill amount), raw images
// (texture) and the outline effect. Nothing is drawn here: the renderer reads
// these values.

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <functional>
#include <memory>

namespace eng {
class Texture;
class Sprite;
}  // namespace eng

namespace eng::ui {

class Canvas;

class Graphic : public Component, public ILayoutElement {
  ENG_TYPE(Graphic, Component)
 public:
  static void describe(TypeBuilder<Graphic>& b);

  Color color() const { return color_; }
  virtual void setColor(const Color& c) { color_ = c; }
  // Pointer hits land on this graphic (and so on its object and its parents).
  bool raycastTarget = true;

  // The fade alpha (1 unless a fade ran), applied on top of the colour's alpha.
  float fadeAlpha() const { return fadeAlpha_; }
  void setFadeAlpha(float a);
  // Fades the fade alpha to `alpha` over `duration` seconds, on unscaled time
  // when ignoreTimeScale is set. A duration of 0 or less sets it at once.
  // A new fade replaces a running one, starting from the current alpha.
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  bool fading() const { return fadeDuration_ > 0; }
  // Colour alpha x fade alpha x canvas-group alpha: what the renderer shows.
  float visibleAlpha() const;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Whether a pointer at the screen point hits this graphic. `ownRect`: its
  // rect transform's rect(), when the caller has it at hand (the hit walk).
  virtual bool hitTest(Vec2 screenPoint, const ScreenCamera* camera, const Rect* ownRect = nullptr) const;

  // Layout input: no minimum, no stretch; the preferred size is the content's.
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override { return 0; }
  float preferredHeight() const override { return 0; }

  void onCreate() override { ensureRectTransform(object()); }

  // Advances a running fade; the UI system calls it once per frame.
  void stepFade(float scaledDt, float unscaledDt);

 private:
  Color color_ = Color::white;
  float fadeAlpha_ = 1;
  float fadeFrom_ = 1, fadeTo_ = 1, fadeDuration_ = 0, fadeElapsed_ = 0;
  bool fadeUnscaled_ = false;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
  ENG_TYPE(Image, Graphic)
 public:
  static void describe(TypeBuilder<Image>& b);

  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced images: draw the middle
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v) { fillAmount_ = clamp01(v); }

  // The size of a sprite in pixels; the scene-data layer sets it (until then
  // images have no preferred size).
  static std::function<Vec2(const Sprite&)> spriteSize;
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
  ENG_TYPE(RawImage, Graphic)
 public:
  static void describe(TypeBuilder<RawImage>& b);
  std::shared_ptr<Texture> texture;  // a 2-D texture or a render target
  Rect uvRect{0, 0, 1, 1};
};

// Draws the graphic of its object again, shifted by the distance in each of the
// four diagonal directions, in the effect colour.
class Outline : public Component {
  ENG_TYPE(Outline, Component)
 public:
  static void describe(TypeBuilder<Outline>& b);
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vec2 effectDistance{1.0f, -1.0f};
  bool useGraphicAlpha = true;
};

}  // namespace eng::ui
