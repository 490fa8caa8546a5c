/*
 * Boots three scenes by starting Core on the bootstrap's own object and then loading services by
 * name. Two of them load the Engine group first and, when destroyed, undo the boot through a
 * shared teardown. The name lists run in the order written, so a service's place in a list is also
 * its place in the load order.
 */
#include "core/test_bootstraps.h"

#include "core/core.h"
#include "core/scene_play.h"

#include "engine/random.h"

#include <initializer_list>

namespace {

void loadServices(std::initializer_list<const char*> names) {
  for (const char* name : names) Core::LoadSystemByName(name);
}

void bootWithEngineGroup(eng::Component* bootstrap) {
  Core::Start(bootstrap->object());
  Core::LoadAllSystemsByGroup(SystemGroup::Engine);
}

// Reverses the boot order: the services are unloaded while Core is still running, and Core stops
// last.
void tearDown() {
  Core::UnloadAllSystems();
  Core::Stop();
}

}  // namespace

void Scene_OmahaMap::onCreate() {
  bootWithEngineGroup(this);
  loadServices({"System_Interaction", "System_Water", "System_LoadScreen", "System_PauseMenu", "System_Settings",
                "System_Crafting", "System_Items", "System_Inventory", "System_UIItems", "System_HUD",
                "System_InputController", "System_Characters", "System_Clouds", "System_GameSummary"});
  // The match settings are set between the two lists, so they are in place before System_AI and
  // System_MainPlay load. The team is drawn as 0 or 1, both ends included.
  Scene_Play::prefs_singleplayer_num_opponents = 15;
  Scene_Play::prefs_singleplayer_gamemode_id = AIGameMode::DefendBeach;
  Scene_Play::prefs_singleplayer_gamemode_team_id = eng::random().rangeIntInclusive(0, 1);
  loadServices({"System_AI", "System_MainPlay"});
}

void Scene_OmahaMap::onDestroy() { tearDown(); }

void Scene_TestVeh::onCreate() {
  // Starts Core without the Engine group, so this bootstrap does not ask for that group's
  // services, TimerManager among them.
  Core::Start(object());
  loadServices({"System_Settings", "System_DbgTxt", "System_Vehicle"});
}

void Scene_TestForMiniGames::onCreate() {
  bootWithEngineGroup(this);
  loadServices({"System_Interaction", "System_Water", "System_LoadScreen", "System_GameZone", "System_PauseMenu",
                "System_Settings", "System_Crafting", "System_Items", "System_Inventory", "System_UIItems",
                "System_HUD", "System_InputController", "System_Characters", "System_AirDrop", "System_Clouds",
                "System_GameSummary", "System_MainPlay"});
}

void Scene_TestForMiniGames::onDestroy() { tearDown(); }
