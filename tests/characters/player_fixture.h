#pragma once
// The local player's controller on the built-in figure, over the body tests'
// headless engine and floor: a main camera, input values and the blocking
// window played through the controller's hooks as the input controller
// would give them, and the calls it makes upward recorded.

#include "body_fixture.h"

#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"

#include "core/game_hooks.h"
#include "core/settings.h"
#include "core/settings_appliers.h"
#include "core/simply_data.h"

#include "engine/scene_data/camera.h"

namespace body_test {

class PlayerFixture : public BodyTest {
 protected:
  PlayerFixture() {
    camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    cam = camera->addComponent<eng::Camera>();
    PlayerControlsHooks::inputControllerExists = [this] { return controllerPresent; };
    PlayerControlsHooks::isAnyGUIBlockingInput = [this] { return windowOpen; };
    PlayerControlsHooks::axes = [this] { return axes; };
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
  }
  ~PlayerFixture() override {
    resetAllPlayerHooks();
    gameHooks = {};
    PlayerCharacter::bCameraHasCollision = false;
  }

  // The local player's body with its real controller, after its first frame.
  PlayerCharacter* spawn(const glm::vec3& at = {0, 0.1f, 0}) {
    Character* body = CharacterFigure::assembleFigureBody(engine, at, true);
    EXPECT_NE(body, nullptr);
    if (!body) return nullptr;
    PlayerCharacter* pc = body->object()->addComponent<PlayerCharacter>();
    frame();
    return pc;
  }
  // A static box on the default layer (or another), centred at c.
  eng::Object* box(const glm::vec3& c, const glm::vec3& size, int layer = 0) {
    eng::Object* o = engine.createObject("Box");
    o->setLayer(layer);
    o->setPosition(c);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
  }
  static void aimAssistSetting(int on) { System_SimplyData::SetInt(System_Settings::kAimAssist, on); }

  eng::Object* camera = nullptr;
  eng::Camera* cam = nullptr;
  bool controllerPresent = true;
  bool windowOpen = false;
  PlayerAxes axes;
  std::vector<std::string> toasts;
};

}  // namespace body_test
