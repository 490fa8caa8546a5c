#pragma once
// A HUD-like screen for the touch controls: a 1280x720 screen with an overlay
// canvas and an event system, the look surface over the whole screen behind
// the controls (its presses count on the screen tracker), the core with the
// input action service, and fingers driven frame by frame.

#include "core/core.h"
#include "core/networked_game_settings.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_input_action.h"
#include "ui/input/input_screen.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace ui_test {

using eng::Vec2;

// What a touch control last wrote into a slot, and into a pair of them.
inline float slot(CustomInputCode c) { return System_InputAction::customInputs[static_cast<int>(c)]; }
inline Vec2 slots(CustomInputCode x, CustomInputCode y) { return {slot(x), slot(y)}; }

class TouchFixture : public ::testing::Test {
 protected:
  TouchFixture() {
    input.setScreenSize(1280, 720);
    canvasObject = engine.createObject("Canvas");
    canvasObject->addComponent<eng::ui::Canvas>();
    canvasObject->addComponent<eng::ui::GraphicRaycaster>();
    Core::Start(engine.createObject("Root"));  // it removes stray event systems: the HUD's comes later
    Core::LoadSystem<System_InputAction>();
    engine.createObject("EventSystem")->addComponent<eng::ui::EventSystem>();
  }
  ~TouchFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    Input_Screen::bAllowHackedScreenInput = false;
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
    RunningGame::reset();
    NetworkedGameSettings::reset();
  }

  void frame() { engine.step(1.0f / 60.0f); }

  // An element with an image that takes hits, centred at `center` (pixels from the bottom left).
  eng::Object* box(const char* name, Vec2 center, Vec2 size, eng::Object* parent = nullptr) {
    eng::Object* o = engine.createObject(name, parent ? parent : canvasObject);
    auto* rt = o->addComponent<eng::ui::RectTransform>();
    if (parent) {
      rt->setAnchoredPosition(center);
    } else {
      rt->setAnchors(Vec2(0.0f), Vec2(0.0f));
      rt->setAnchoredPosition(center);
    }
    rt->setSizeDelta(size);
    o->addComponent<eng::ui::Image>();
    return o;
  }

  // The tracker on a look surface that covers the screen.
  Input_Screen* lookSurface() {
    eng::Object* surface = box("LookSurface", {640, 360}, {1280, 720});
    auto* screen = surface->addComponent<Input_Screen>();
    auto* trigger = surface->addComponent<eng::ui::EventTrigger>();
    trigger->add(eng::ui::EventTriggerType::PointerDown, [screen](eng::ui::PointerEventData&) { screen->OnDown(); });
    trigger->add(eng::ui::EventTriggerType::PointerUp, [screen](eng::ui::PointerEventData&) { screen->OnUp(); });
    return screen;
  }

  void touchBegin(int finger, Vec2 at) {
    input.injectTouchBegin(finger, at);
    frame();
  }
  void touchMove(int finger, Vec2 to) {
    input.injectTouchMove(finger, to);
    frame();
  }
  void touchEnd(int finger, Vec2 at) {
    input.injectTouchEnd(finger, at);
    frame();
  }

  eng::LogCapture log;
  eng::Engine engine;
  eng::Input& input = eng::Input::of(engine);
  eng::Object* canvasObject = nullptr;
};

}  // namespace ui_test
