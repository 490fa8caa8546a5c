#pragma once
// The HUD's additive scenes under a running core: the game's scenes, the
// HUD, toast, loading-screen, interaction and item-window scenes from their
// files, a 1280x720 screen, a main camera, and a local player made of plain
// values that a test sets. The tear-down leaves no hook, service or setting
// behind.

#include "core/game_fixture.h"
#include "core/networked_game_settings.h"
#include "core/running_game.h"
#include "ui/hud/hud_services.h"
#include "ui/hud/local_player.h"
#include "ui/hud/ui_hooks.h"
#include "ui/input/ui_input.h"

#include "script/scene_hooks.h"
#include "world/doors.h"
#include "world/world_preparation.h"

#include "engine/input/input.h"
#include "engine/scene_data/camera.h"

#include <optional>

namespace ui_test {

// The local player as the HUD sees it.
struct FakePlayer {
  glm::vec3 position{0.0f};
  float yaw = 0;
  AITeam team = AITeam::Blues;
  bool inVehicle = false;
  bool sprinting = false;
  bool usingScope = false;
  float scopeFov = 20;
  bool aimingInFpp = false;
  bool cameraCollides = false;
  bool switchingWeapon = false;
  float healthGiven = 0;
  int chatTyping = 0;
};

class HudFixture : public game_test::GameFixture {
 protected:
  HudFixture() {
    input.setScreenSize(1280, 720);
    installUiInput();
    declareHudServices();
    registerHudScenes(engine);
    Core::Start(engine.createObject("Root"));
  }
  ~HudFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    uiHooks() = {};
    LocalPlayerHooks::reset();
    WorldPreparationHooks::resetAll();
    doorHooks() = {};
    SVM::scriptSceneHooks() = {};
    RunningGame::reset();
    NetworkedGameSettings::reset();
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  }

  // Loads the service and steps until its additive scene has come in.
  template <class S>
  S* load() {
    Core::LoadSystem<S>();
    settle();
    return S::singleton;
  }
  void settle() {
    for (int i = 0; i < 10 && Core::singleton && !Core::singleton->additiveLoadingScenes().empty(); ++i) frame();
    frame();
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }

  eng::Camera* addMainCamera(const glm::vec3& at = glm::vec3(0.0f), const glm::vec3& euler = glm::vec3(0.0f)) {
    eng::Object* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    o->setPosition(at);
    o->setLocalEulerAngles(euler);
    return o->addComponent<eng::Camera>();
  }

  // The player exists from here on with the values of `player`.
  void addPlayer() {
    FakePlayer* p = &player;
    LocalPlayerHooks::position = [p] { return std::optional<glm::vec3>(p->position); };
    LocalPlayerHooks::yaw = [p] { return p->yaw; };
    LocalPlayerHooks::team = [p] { return p->team; };
    LocalPlayerHooks::inVehicle = [p] { return p->inVehicle; };
    LocalPlayerHooks::inVehicleOrTurretOrProp = [p] { return p->inVehicle; };
    LocalPlayerHooks::isSprinting = [p] { return p->sprinting; };
    LocalPlayerHooks::isUsingScope = [p] { return p->usingScope; };
    LocalPlayerHooks::scopeFov = [p] { return p->scopeFov; };
    LocalPlayerHooks::isUsingAimInFPPMode = [p] { return p->aimingInFpp; };
    LocalPlayerHooks::cameraHasCollision = [p] { return p->cameraCollides; };
    LocalPlayerHooks::isCurrentlySwitchingWeapon = [p] { return p->switchingWeapon; };
    LocalPlayerHooks::addHealth = [p](float h) { p->healthGiven += h; };
    LocalPlayerHooks::onChatTextModified = [p] { ++p->chatTyping; };
  }

  FakePlayer player;
  eng::Input& input = eng::Input::of(engine);
};

}  // namespace ui_test
