#pragma once
// The HUD's additive scenes under a running core: the game's scenes, the
// HUD, toast, loading-screen, interaction and item-window scenes from their
// files, a 1280x720 screen, a main camera, and a local player: a body of the
// built-in figure with a controller whose answers a test sets, and a slot
// widget for the windows that list items. The tear-down leaves no hook,
// service or setting behind.

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/character_seats.h"
#include "characters/body/figure.h"
#include "core/game_fixture.h"
#include "core/networked_game_settings.h"
#include "core/running_game.h"
#include "ui/hud/local_player.h"
#include "ui/input/ui_input.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "ui/windows/item_box_view.h"

#include "script/scene_hooks.h"
#include "world/doors.h"
#include "world/world_preparation.h"

#include "engine/input/input.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <optional>

namespace ui_test {

// What the local player's controller and weapons answer (the body is real).
struct PlayerState {
  bool usingScope = false;
  float scopeFov = 20;
  bool aimingInFpp = false;
  bool cameraCollides = false;
  bool switchingWeapon = false;
  bool friendly = true;
  int chatTyping = 0;
};

// The local player's controller as the HUD reaches it.
class HudPlayerController : public IPlayerCharacter {
  ENG_TYPE(HudPlayerController, IPlayerCharacter)
 public:
  PlayerState* state = nullptr;
  void updatePlayerCam() override {}
  void onActiveWeaponStateChange() override {}
  void startSpectator() override {}
  void onPlayerDeath(ItemType, bool) override {}
  void setFirstPersonView(bool) override {}
  void onScopeAimChanged() override {}
  bool isFriendly(Character*) const override { return state && state->friendly; }
  void sendAllItemsDropToServer() override {}
  void giveStartingItems_anyWeapon() override {}
  void giveStartingItems_pistol() override {}
};

// The slot widget as the shop and the build window drive it (the game's is
// the survival layer's): what it last showed, and whether it may be dragged.
class TestItemBox : public ItemBoxView {
  ENG_TYPE(TestItemBox, ItemBoxView)
 public:
  std::string shownName, shownCount;
  eng::Color background = eng::Color::clear;
  bool draggable = true;
  void UpdateData() override {
    const std::optional<UiItemInfo> info = ui_calls::itemInfo(itemType);
    shownName = info ? info->name : itemTypeName(itemType);
    shownCount = type == UI_ItemBoxType::CraftingIngredients ? std::to_string(requiredCountToCraft) : "";
  }
  void UpdateColor() override { background = originalColor; }
  void UpdateIconColor(const eng::Color&) override {}
  void removeDragging() override { draggable = false; }
};

// A hidden template of one slot widget with its button and event trigger.
inline eng::Object* makeItemBoxTemplate(eng::Engine& engine) {
  eng::Object* box = engine.createObject("TestItemBox");
  box->addComponent<eng::ui::RectTransform>();
  box->addComponent<eng::ui::Image>();
  box->addComponent<eng::ui::Button>();
  box->addComponent<eng::ui::EventTrigger>();
  box->addComponent<TestItemBox>();
  box->setActive(false);
  return box;
}

// A seat to put the player in.
class HudTestVehicle : public IVehicle {
  ENG_TYPE(HudTestVehicle, IVehicle)
 public:
  void applyDamage_offline(Character*, float, ItemType) override {}
  float getHealthFrac() const override { return 1; }
  glm::vec3 GetNearVehiclePositionForSeat(int) const override { return object()->position(); }
  glm::vec3 GetSeatLocalPosition(int) const override { return glm::vec3(0.0f); }
  glm::vec3 GetTankTurretCommanderLocalPos() const override { return glm::vec3(0.0f); }
  bool isArmed() const override { return false; }
  void repairTank() override {}
};

class HudFixture : public game_test::GameFixture {
 protected:
  HudFixture() {
    input.setScreenSize(1280, 720);
    installUiInput();
    declareUiServices();
    registerUiScenes(engine);
    Core::Start(engine.createObject("Root"));
  }
  ~HudFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    uiHooks = {};
    LocalPlayerHooks::reset();
    IPlayerCharacter::Singleton.reset();
    resetAllCharacterHooks();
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

  // The local player from here on: a body of the built-in figure (bot-style,
  // so it stays where it is put) driven by a controller that answers from
  // `player`.
  Character* addPlayer(const glm::vec3& at = glm::vec3(0.0f), AITeam team = AITeam::Blues) {
    Character* ch = CharacterFigure::assembleFigureBody(engine, at, false);
    auto* pc = ch->object()->addComponent<HudPlayerController>();
    pc->state = &player;
    ch->myPC = pc;
    ch->team = team;
    IPlayerCharacter::Singleton = pc;
    PlayerState* p = &player;
    LocalPlayerHooks::isUsingScope = [p] { return p->usingScope; };
    LocalPlayerHooks::scopeFov = [p] { return p->scopeFov; };
    LocalPlayerHooks::isUsingAimInFPPMode = [p] { return p->aimingInFpp; };
    LocalPlayerHooks::cameraHasCollision = [p] { return p->cameraCollides; };
    LocalPlayerHooks::isCurrentlySwitchingWeapon = [p] { return p->switchingWeapon; };
    LocalPlayerHooks::onChatTextModified = [p] { ++p->chatTyping; };
    return ch;
  }
  void removePlayer() {
    if (Character* ch = local_player::body()) engine.destroyImmediate(ch->object());
    IPlayerCharacter::Singleton.reset();
    LocalPlayerHooks::reset();
  }
  // The player's body where it is asked to stand, heading `yaw` degrees.
  static void place(Character* ch, const glm::vec3& at, float yaw = 0) {
    ch->object()->setPosition(at);
    ch->setAngles({0, yaw, 0});
  }
  // Seats the body in a vehicle (none: out of it).
  void seat(Character* ch, bool inVehicle) {
    if (!vehicle) vehicle = engine.createObject("Vehicle")->addComponent<HudTestVehicle>();
    ch->currentVehicle = inVehicle ? eng::Handle<IVehicle>(vehicle) : eng::Handle<IVehicle>();
  }

  PlayerState player;
  HudTestVehicle* vehicle = nullptr;
  eng::Input& input = eng::Input::of(engine);
};

}  // namespace ui_test
