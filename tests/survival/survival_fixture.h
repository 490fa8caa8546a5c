#pragma once
// The survival items' services under a running core: a fresh preference
// store in a temporary folder, the item table, crafting, the inventory and
// gold loaded, toasts recorded, the log captured, and a tear-down that
// leaves no service, hook, setting or table entry behind.

#include "characters/body_fixture.h"
#include "characters/weapons/weapon_content.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "survival/crafting.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/pickup_templates.h"
#include "survival/survival_hooks.h"
#include "survival/survival_services.h"
#include "ui/ui_hooks.h"
#include "world/content_seams.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_file/scene_file.h"
#include "engine/random.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace survival_test {

class SurvivalTest : public ::testing::Test {
 protected:
  SurvivalTest() {
    eng::openPrefs(prefsDir.path());
    eng::random().seed(7);
    declareSurvivalServices();
    registerSurvivalServiceScenes(engine);
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Crafting>();
    Core::LoadSystem<System_Items>();
    Core::LoadSystem<System_Inventory>();
    Core::LoadSystem<System_Gold>();
    frame();
    frame();
  }
  ~SurvivalTest() override {
    Core::UnloadAllSystems();
    Core::Stop();
    survivalHooks() = {};
    gameHooks = {};
    uiHooks = {};
    SurvivalItemSeams::resetAll();
    System_Inventory::eventHandlers.Clear();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    RunningGame::reset();
    UI_GoldWindow::lastRewardedAdTime = 0;
    UI_GoldWindow::isWaitingForRewardAdResult = false;
    IPlayerCharacter::Singleton.reset();
    resetAllCharacterHooks();
    System_Items::clearAllEntriesForTests();
    eng::prefs().close();
  }

  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  System_Inventory& inventory() { return *System_Inventory::singleton; }
  // The item manager with every built-in template, as "Additive_RaftItems" has it.
  ItemManager& itemManager() {
    if (!ItemManager::Singleton) buildRaftItemsScene(engine);
    return *ItemManager::Singleton;
  }
  // "count type slot" of every slot, in list order.
  std::vector<std::string> slotTexts() const {
    std::vector<std::string> out;
    for (const SlotRef& s : System_Inventory::singleton->slots)
      out.push_back(std::to_string(s->count) + " " + itemTypeName(s->type) + " " + slotTypeName(s->slotType));
    return out;
  }
  // Fills the backpack with single axes up to its limit.
  void fillBackpack() {
    while (inventory().hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1))
      inventory().addItem(ItemType::Axe, 1, true, true);
  }
  // The local player's body from the built-in figure, with a fake controller.
  Character* player(const glm::vec3& at, AITeam team = AITeam::Blues) {
    Character* ch = CharacterFigure::assembleFigureBody(engine, at, true);
    auto* pc = ch->object()->addComponent<body_test::FakePlayer>();
    ch->myPC = pc;
    IPlayerCharacter::Singleton = pc;
    ch->team = team;
    return ch;
  }
  // The floor, a main camera behind the origin and the built-in weapon table.
  void weaponWorld() {
    floor();
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1.6f, -6});
    cam->addComponent<eng::Camera>();
    weaponsFile()->instantiate(engine);
  }
  // A wide static floor whose top is at height 0.
  eng::Object* floor() {
    eng::Object* o = engine.createObject("Floor");
    o->setPosition({0, -0.5f, 0});
    o->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
    return o;
  }
  bool toasted(const std::string& text) const {
    for (const auto& t : toasts)
      if (t == text) return true;
    return false;
  }

  testing_support::TempDir prefsDir;
  eng::LogCapture log;
  eng::Engine engine;
  std::vector<std::string> toasts;
};

}  // namespace survival_test
