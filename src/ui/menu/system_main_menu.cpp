/*
 * Brings the menu scene in and out and passes page changes on to listeners. Load publishes the
 * singleton and handler list first, because UI_MainMenu::onCreate registers through one and
 * reports its first page through the other. OnReady then acts on requests left in Scene_MainMenu.
 */
#include "ui/menu/system_main_menu.h"

#include "core/core.h"
#include "core/scene_main_menu.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

void System_MainMenu::Load() {
  ISystem::Load();
  eventHandlers = std::make_unique<EventHandlers<IListener_MainMenu>>();
  singleton = this;
  menuSceneName = kMenuScene;
  Core::LoadScene(menuSceneName, eng::LoadMode::Additive);
  eng::Engine& engine = eng::Engine::current();
  eng::logInfo("System_MainMenu:Load={}", engine.time().frameCount);
  eng::Input& input = eng::Input::of(engine);
  input.setCursorLockState(eng::CursorLockMode::None);
  input.setCursorVisible(true);
}

void System_MainMenu::OnReady() {
  ISystem::OnReady();
  System_Water::SetWaterLevel(-1.9f);
  // Both requests are one-shot: each flag is cleared before it is acted on, so a later visit to
  // the menu does not repeat it.
  if (Scene_MainMenu::onStartConnectTo && Scene_MainMenu::bOnStartConnectTo) {
    Scene_MainMenu::bOnStartConnectTo = false;
    eng::logInfo("main menu: connecting again to the room the game left");
    if (uiHooks.beginConnectingStartRoom) uiHooks.beginConnectingStartRoom("");
  }
  if (Scene_MainMenu::bOnStartOpenCampaign) {
    Scene_MainMenu::bOnStartOpenCampaign = false;
    if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->simulateCampaignClick();
  }
}

void System_MainMenu::Unload() {
  ISystem::Unload();
  Core::UnloadScene(menuSceneName);
  singleton = nullptr;
  eventHandlers.reset();
}

void System_MainMenu::Trigger_OnMainMenuContentChanged(IContent* newContent) {
  // Without a handler list, before Load or after Unload, the change is dropped.
  if (eventHandlers) eventHandlers->Notify([&](IListener_MainMenu& l) { l.OnMainMenuContentChanged(newContent); });
}
