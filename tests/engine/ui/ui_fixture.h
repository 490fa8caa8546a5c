#pragma once
// A fresh engine with a screen, an overlay canvas and an event system, plus
// helpers that build elements and drive the mouse frame by frame.

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace ui_test {

using namespace eng;
using namespace eng::ui;

class UiFixture : public ::testing::Test {
 protected:
  Engine engine;
  Input& input = Input::of(engine);
  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;

  void SetUp() override {
    input.setScreenSize(800, 600);
    makeCanvas();
    engine.createObject("EventSystem")->addComponent<EventSystem>();
  }

  void makeCanvas() {
    canvasObject = engine.createObject("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
    scaler = canvasObject->addComponent<CanvasScaler>();
    canvasObject->addComponent<GraphicRaycaster>();
  }

  void frame() { engine.step(1.0f / 60.0f); }

  // An element under parent (the canvas when null) with an image that takes hits.
  Object* element(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size,
                  Object* parent = nullptr) {
    Object* o = engine.createObject(name, parent ? parent : canvasObject);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors(anchorMin, anchorMax);
    rt->setPivot(pivot);
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
    return o;
  }
  Object* box(const char* name, Vec2 center, Vec2 size, Object* parent = nullptr) {
    Object* o = element(name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), center, size, parent);
    o->addComponent<Image>();
    return o;
  }

  Vec2 screenCenterOf(Object* o) { return o->getComponent<RectTransform>()->screenRect().center(); }

  void moveMouse(Vec2 p) {
    input.injectMouseMove(p);
    frame();
  }
  void press(Vec2 p) {
    input.injectMouseMove(p);
    input.injectMouseButton(0, true);
    frame();
  }
  void release(Vec2 p) {
    input.injectMouseMove(p);
    input.injectMouseButton(0, false);
    frame();
  }
  void click(Vec2 p) {
    press(p);
    release(p);
  }
};

}  // namespace ui_test
