/*
 * Turns the static new-game settings into a running game and later takes it down again. Creation
 * reads the settings once to choose the map, the running mode and the services, then lists the
 * packages; onStart runs the steps left for afterwards. Other layers are reached through hooks
 * that may be empty, so calls to them are guarded, and map changes and the return to the menu fall
 * back to plain scene loads.
 */
#include "core/scene_play.h"

#include "core/core.h"
#include "core/core_hooks.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "core/settings.h"

#include "engine/scene_data/audio.h"

#include <initializer_list>

namespace {

void loadServices(std::initializer_list<const char*> names) {
  for (const char* name : names) Core::LoadSystemByName(name);
}

// Without the hook, "FirstIsland" is loaded as the scene "Additive_FirstIsland" beside the current
// one.
void changeMap(const std::string& map) {
  if (gameHooks.changeMap) gameHooks.changeMap(map);
  else Core::LoadScene("Additive_" + map, eng::LoadMode::Additive);
}

void hideItemWindow(ItemWindow window) {
  if (gameHooks.hideItemWindow) gameHooks.hideItemWindow(window);
}

void hideSettingsWindow() {
  if (System_Settings::singleton) System_Settings::singleton->HideSettingsWindow();
}

// Calling an empty std::function throws, so hooks without arguments go through this check.
void call(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

void Scene_Play::onCreate() {
  Core::SetScriptExecutionOrder(this, Core::ScriptExecutionOrder_MainScenes);
  Core::Start(object());
  eng::AudioListener::setVolume(object()->engine(), 1.0f);
  Core::LoadAllSystemsByGroup(SystemGroup::Engine);
  loadServices({"System_Interaction", "System_Upgrades", "System_Maps"});

  // This is a reference to the setting and not a copy, so a change of requestedMapName during
  // creation would also reach the tests below.
  const std::string& map = requestedMapName;
  if (!map.empty() && !bLoadMapAsMainScene) changeMap(map);
  // Without the hook there is no definition: no start scripts run, and the package list gets only
  // the packages marked to run at start.
  const std::optional<CatalogueMap> mapDef =
      gameHooks.findMapOnlyDownloaded ? gameHooks.findMapOnlyDownloaded(map) : std::nullopt;
  if (mapDef && mapDef->runScriptOnSceneStart && gameHooks.runScriptOnSceneStart)
    for (const std::string& path : *mapDef->runScriptOnSceneStart) gameHooks.runScriptOnSceneStart(path);

  const AIGameMode mode = prefs_singleplayer_gamemode_id;
  // The running mode is the chosen one from here on (the menu had set its
  // own); the game mode's service sets it again when it starts.
  RunningGame::aiGameMode = mode;
  if (mode != AIGameMode::BaseBuilding && map != "TankLand" && map != "TeamArena2") loadServices({"System_Water"});
  loadServices({"System_LoadScreen"});
  // Any one of these conditions leaves the zone out. Deathmatch on "FirstIsland" without a
  // survival style loads it; the same mode on "RandomIsland-5" does not.
  const bool noZone = mode == AIGameMode::BaseBuilding || mode == AIGameMode::ParachutesAttack ||
                      Scene_Play::isGeneratedIslandName(map) || map == "TeamArena2" || map == "Metro1" || isAnyRaftGameStyle();
  if (!noZone) loadServices({"System_GameZone"});
  loadServices({"System_PauseMenu", "System_Settings", "System_Crafting", "System_Items", "System_Inventory",
                "System_UIItems", "System_Gold", "System_HUD", "System_InputController", "System_Characters",
                "System_AirDrop", "System_Clouds", "System_GameSummary", "System_Vehicle", "System_AI",
                "System_MainPlay", "System_GameMode_BR", "System_Building", "System_Constructing",
                "System_LifeSystem", "System_DataSystem"});
  if (pref_wantedRaftGameStyle != RaftGameStyle::None) loadServices({"System_EnemyBoatsManager", "System_TimeOfDay"});
  loadServices({"System_UIBase"});

  buildPackageList(mapDef);
}

void Scene_Play::onStart() {
  // The method is invoked by its text name, which describe() registers in the header, so renaming
  // it means changing both.
  if (gameHooks.exportMapsMode && gameHooks.exportMapsMode()) invoke("autoleave", 60.0f);
  if (System_Settings::is1Play && isAnyRaftGameStyle())
    System_UINotification::SafeShow("Tap on Pause button (II) to find help - how to play? ");
  call(CoreHooks::ensureContentManager);
  call(gameHooks.fixAllSceneMaterials);
}

// Services are unloaded before the registry they are held in stops.
void Scene_Play::onDestroy() {
  Core::UnloadAllSystems();
  Core::Stop();
}

void Scene_Play::autoleave() { LeaveToMainMenu(); }

void Scene_Play::LeaveToMainMenu() {
  call(gameHooks.hideBottomBanner);
  call(gameHooks.netGoToMenu);
  // Clearing comes after the network hook, so a message left by that hook is dropped too and the
  // menu opens without a toast.
  Scene_MainMenu::startingMessage.clear();
  call(gameHooks.showLoadScreen);
  // The fallback loads in Single mode, which replaces the open scenes where the map loads add to
  // them.
  if (gameHooks.resetBundlesManagerAndGoToMainMenu) gameHooks.resetBundlesManagerAndGoToMainMenu();
  else Core::LoadScene("MainMenu", eng::LoadMode::Single);
  call(gameHooks.clearLoadedMap);
}

// Unlike CloseAllImportantGUIs, this leaves the pause menu and the summaries alone, since it
// clears the screen for the pause menu itself.
void Scene_Play::CloseAllWindowsForPause() {
  hideItemWindow(ItemWindow::Trade);
  hideItemWindow(ItemWindow::Crafting);
  hideItemWindow(ItemWindow::Inventory);
  hideItemWindow(ItemWindow::Extras);
  call(gameHooks.hideUpgradesWindow);
  hideSettingsWindow();
}

// The pause menu and both summaries go as well, and upgrades are hidden through the panel hook,
// not the window hook used above.
void Scene_Play::CloseAllImportantGUIs() {
  hideItemWindow(ItemWindow::Trade);
  hideItemWindow(ItemWindow::Crafting);
  hideItemWindow(ItemWindow::Inventory);
  call(gameHooks.hidePauseMenu);
  hideSettingsWindow();
  call(gameHooks.hideGameSummary);
  call(gameHooks.hidePlayerSummary);
  hideItemWindow(ItemWindow::Extras);
  call(gameHooks.hideUpgradesPanel);
}
