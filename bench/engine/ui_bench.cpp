// Cost of the UI toolkit per frame: a menu-sized canvas (lists laid out by
// groups, labels measured with the real font), pointer hit tests, text measuring.
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace eng;
using namespace eng::ui;

// 10 panels with a vertical group of 20 rows, each row a button with a label: 631 elements.
Object* buildMenu(Engine& engine) {
  // Twice 1280x720 halved and tripled again: the screen is 1.5 times the reference resolution on
  // both axes, so the scaler meets the same ratio by width and by height.
  Input::of(engine).setScreenSize(1920, 1080);
  Object* root = engine.createObject("Canvas");
  root->addComponent<Canvas>();
  auto* scaler = root->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  root->addComponent<GraphicRaycaster>();
  engine.createObject("EventSystem")->addComponent<EventSystem>();
  // Each pass creates 41 objects (the panel, 20 rows, 20 labels), so the loop puts 410 objects
  // under the canvas.
  for (int p = 0; p < 10; ++p) {
    Object* panel = engine.createObject("Panel", root);
    auto* rt = panel->addComponent<RectTransform>();
    // Anchors are fractions of the parent: panel 3 runs from 0.3 to 0.4 of the width over the full
    // height, so the ten strips cover the canvas side by side without overlapping.
    rt->setAnchors({p / 10.0f, 0}, {(p + 1) / 10.0f, 1});
    rt->setSizeDelta({0, 0});
    panel->addComponent<Image>();
    auto* group = panel->addComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    for (int r = 0; r < 20; ++r) {
      Object* row = engine.createObject("Row", panel);
      row->addComponent<RectTransform>();
      row->addComponent<Image>();
      row->addComponent<Button>();
      Object* label = engine.createObject("Label", row);
      label->addComponent<RectTransform>()->setInsets(4, 2, 4, 2);
      label->addComponent<Text>()->setText("Option number " + std::to_string(r));
    }
  }
  return root;
}

void BM_UiFrameWithMenuOf631Elements(benchmark::State& state) {
  Engine engine;
  buildMenu(engine);
  // One frame outside the loop keeps the menu's first-frame work out of the timing.
  engine.step(1.0f / 60.0f);
  Input& in = Input::of(engine);
  float x = 0;
  for (auto _ : state) {
    // The test reads the old x, so the pointer goes 0, 7, 14 up to 1904 and then back to 0. That
    // is a sweep of 273 frames across every panel, inside the 1920 wide screen.
    x = x > 1900 ? 0 : x + 7;
    // The move is injected before the step, so the frame being timed already works with the new
    // position.
    in.injectMouseMove({x, 500});  // hover hit tests every frame
    engine.step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_UiFrameWithMenuOf631Elements)->Unit(benchmark::kMicrosecond);

void BM_RaycastAllThroughMenu(benchmark::State& state) {
  Engine engine;
  buildMenu(engine);
  engine.step(1.0f / 60.0f);
  // No frame runs between the calls, so each one tests the same menu at the centre of the screen.
  for (auto _ : state) benchmark::DoNotOptimize(raycastAllUi(engine, {960, 540}));
}
BENCHMARK(BM_RaycastAllThroughMenu)->Unit(benchmark::kMicrosecond);

void BM_MeasureWrappedParagraph(benchmark::State& state) {
  auto font = Font::get("Arial.ttf");
  const std::string text =
      "Welcome! Collect resources (metal, wood, leaves), craft rope and hammer and build your own home on the island.";
  TextSettings s;
  s.fontSize = 18;
  s.wrapWidth = 300;
  // The text has over a hundred characters, far wider than 300 at this font size, so every call
  // goes through line breaking.
  for (auto _ : state) benchmark::DoNotOptimize(measureText(*font, text, s));
}
BENCHMARK(BM_MeasureWrappedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
