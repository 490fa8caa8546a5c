/*
 * Brings up the menu's services around a menu game mode, then announces the menu's arrival from a
 * routine spread over frames. Creation does the service and settings work in a fixed order; the
 * lookup starts only in onStart and needs a configured host.
 */
#include "core/scene_main_menu.h"

#include "core/core.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/io/dns.h"
#include "engine/log.h"

void Scene_MainMenu::onCreate() {
  Core::SetScriptExecutionOrder(this, Core::ScriptExecutionOrder_MainScenes);
  Core::Start(object());
  Core::LoadAllSystemsByGroup(SystemGroup::Engine);
  for (const char* name : {"System_Upgrades", "System_Settings", "System_Characters", "System_Garage", "System_Water",
                           "System_Gold", "System_MainMenu", "System_LoadScreen", "System_Clouds",
                           "System_SimplyDialog", "System_UIBase"})
    Core::LoadSystemByName(name);
  // Both mode fields are set before the AI and game-mode services load, so code run by that
  // loading finds the menu mode.
  RunningGame::aiGameMode = AIGameMode::MainMenu;
  Scene_Play::prefs_singleplayer_gamemode_id = AIGameMode::MainMenu;
  Core::LoadSystemByName("System_AI");
  Core::LoadSystemByName("System_GameMode_BR");
  if (gameHooks.clearCurrentSaveName) gameHooks.clearCurrentSaveName();
  Scene_Play::clearAllNewGamePrefs(AIGameMode::MainMenu);
  // The reset above turns both weapons off, so these two lines must follow it.
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = 1;
  Scene_Play::prefs_singleplayer_gamemode_allow_flamers = 1;
}

void Scene_MainMenu::onStart() { startRoutine(GetIPForCrossPromo(), "GetIPForCrossPromo"); }

void Scene_MainMenu::onDestroy() { Core::Stop(); }

eng::Routine Scene_MainMenu::GetIPForCrossPromo() {
  const std::string host = GameConfig::value(GameConfig::kPromoHost);
  if (host.empty()) co_return;  // no promotion host configured
  eng::DnsLookup lookup;
  lookup.start(host);
  // Each pass gives up the frame before polling again; a lookup that ends without addresses sends
  // nothing.
  while (!lookup.isDone()) {
    co_await eng::nextFrame();
    lookup.poll();
  }
  if (lookup.addresses().empty()) co_return;
  const std::string address = lookup.addresses().front().address();
  if (gameHooks.sendPromo) gameHooks.sendPromo("MainMenuLoaded", address);
}
