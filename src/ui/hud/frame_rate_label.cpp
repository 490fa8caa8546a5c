/*
 * Averages speed and CPU cost over short spans and draws them on a canvas of its own. The game
 * loop adds CPU time through report while update counts frames and real time; once the span is
 * full, update writes the text and clears all three sums.
 */
#include "ui/hud/frame_rate_label.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

FrameRateLabel* FrameRateLabel::show(eng::Engine& engine) {
  eng::Object* canvasObject = engine.createObject("FrameRateCanvas");
  engine.markPersistent(canvasObject);
  auto* canvas = canvasObject->addComponent<eng::ui::Canvas>();
  canvas->renderMode = eng::ui::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = 32000;  // over every other canvas
  eng::Object* textObject = engine.createObject("FrameRate");
  textObject->setParent(canvasObject, false);
  auto* rect = eng::ui::ensureRectTransform(textObject);
  rect->setAnchors({0.5f, 0}, {0.5f, 0});
  rect->setPivot({0.5f, 0});
  rect->setAnchoredPosition({0, 6});
  rect->setSizeDelta({360, 24});
  auto* text = textObject->addComponent<eng::ui::Text>();
  text->fontSize = 16;
  text->alignment = eng::ui::TextAnchor::LowerCenter;
  text->setColor(eng::Color::white);
  auto* label = canvasObject->addComponent<FrameRateLabel>();
  label->text_ = eng::Handle<eng::ui::Text>(text);
  return label;
}

void FrameRateLabel::report(double cpuMs) { cpuMs_ += cpuMs; }

void FrameRateLabel::update() {
  ++frames_;
  seconds_ += object()->engine().time().unscaledDeltaTime;
  if (seconds_ < kRefreshSeconds) return;
  // 30 frames in 0.5 s with 63 ms of CPU time give 60 fps and 2.10 ms; frames_ is at least 1 here,
  // so the division holds.
  shown_ = fmt::format("{:.0f} fps, CPU {:.2f} ms a frame", frames_ / seconds_, cpuMs_ / frames_);
  if (eng::ui::Text* t = text_.get()) t->setText(shown_);
  frames_ = 0;
  seconds_ = 0;
  cpuMs_ = 0;
}
