// The base-save service and its scene: System_DataSystem takes the core's
// stand-in's place, "Additive_DataSystem" holds the DataSystem component, and
// the core, the world and the user interface reach the saves through the
// calls installed here.

#include "survival/base_save_services.h"

#include "survival/base_save_stations.h"
#include "survival/base_windows.h"
#include "survival/data_system.h"

#include "core/core_hooks.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/menu/system_main_menu.h"
#include "ui/ui_hooks.h"
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/scene.h"

// Fills the hook slots of the core, the world and the user interface with lambdas that forward to
// DataSystem and the two base windows, then, in a second function, sets up the scenes that create
// those objects. The lambdas look up the window singletons when called, so hooks can be installed
// before a window exists. The static map name in DataSystem is shared by several of them.
void declareBaseSaveServices() {
  eng::typeOf<DataSystem>();
  registerBaseWindowTypes();
  SystemClasses::Declare<System_DataSystem>();
  installBaseSaveStations();
  CoreHooks::saveCurrentBase = [] { DataSystem::Wrapper_SaveCurrent(); };
  CoreHooks::currentSaveName = [] { return DataSystem::curMapName; };
  // currentSaveName reads this same string, so it answers with an empty name after this call.
  gameHooks.clearCurrentSaveName = [] { DataSystem::curMapName.clear(); };
  gameHooks.getSavesAll = []() -> std::optional<std::vector<std::string>> { return DataSystem::getSavesAll(); };
  gameHooks.openLoadBaseWindow = [] {
    if (UI_LoadBase::singleton) UI_LoadBase::singleton->Show();
  };
  WorldPreparationHooks::lastMapSource = [] { return DataSystem::lastMapSource; };
  uiHooks.isFirstTimePlayingInCurBase = [] { return DataSystem::Wrapper_IsFirstTimePlayingInCurBase(); };
  uiHooks.saveMapChanges = [] { DataSystem::Wrapper_SaveMapChanges(); };
  uiHooks.saveExists = [](const std::string& name) { return DataSystem::isMapExisting(name); };
  uiHooks.fullSavePath = [](const std::string& name) { return DataSystem::getFullSavePath(name); };
  uiHooks.loadSave = [](const std::string& name, AIGameMode mode, RaftGameStyle style, bool useMode) {
    DataSystem::Wrapper_Load(name, mode, style, useMode);
  };
  uiHooks.createSave = [](const std::string& file, const std::string& scene, AIGameMode mode, RaftGameStyle style) {
    DataSystem::Wrapper_Create(file, scene, mode, style);
  };
  uiHooks.showNewBaseWindow = [] {
    // False tells the caller that there was no window to show.
    if (!UI_NewBase::singleton) return false;
    UI_NewBase::singleton->Show();
    return true;
  };
  uiHooks.showLoadBaseWindow = [] {
    if (!UI_LoadBase::singleton) return false;
    UI_LoadBase::singleton->Show();
    return true;
  };
  // The base windows leave the game running; the pointer is free over them.
  inputControllerHooks().baseWindowOpen = [] {
    // The handle is tested before it is dereferenced, so one without an object counts as not
    // shown.
    const auto shown = [](const eng::Handle<eng::Object>& w) { return w && w->activeInHierarchy(); };
    return (UI_LoadBase::singleton && shown(UI_LoadBase::singleton->window)) ||
           (UI_NewBase::singleton && shown(UI_NewBase::singleton->window));
  };
  uiHooks.hideBaseWindows = [] {
    if (!UI_NewBase::singleton) return false;
    UI_NewBase::singleton->Hide();
    if (UI_LoadBase::singleton) UI_LoadBase::singleton->Hide();
    return true;
  };
}

namespace {

// Belongs with g_menuListener, whose id is used only on this engine; null means there is no
// listener to remove.
eng::Engine* g_menuEngine = nullptr;
int g_menuListener = 0;

}  // namespace

void registerBaseSaveScenes(eng::Engine& engine) {
  // A repeated call on the same engine skips the registration, while the menu listener below is
  // replaced.
  if (!engine.hasScene(System_DataSystem::kScene))
    engine.registerScene(System_DataSystem::kScene, [](eng::Engine& e, eng::Scene&) {
      e.createObject("DataSystem")->addComponent<DataSystem>();
      buildBaseWindows(e);
    });
  // The main menu's base pages, the bonus base and the rename button open the
  // same windows in the menu scene.
  if (g_menuEngine) g_menuEngine->removeSceneListener(g_menuListener);
  // Set only after the removal above, which needs the previous engine together with its own
  // listener id.
  g_menuEngine = &engine;
  g_menuListener = engine.onSceneLoaded([&engine](eng::Scene& scene, eng::LoadMode) {
    // Calling front() on an empty list is undefined, so the roots are checked first.
    if (scene.name() == System_MainMenu::kMenuScene && !scene.roots().empty())
      buildBaseWindows(engine, scene.roots().front());
  });
  engine.onShutdown([&engine] {
    // Keeps a later registration from calling into an engine that is gone. If A registers and then
    // B, A's shutdown finds B stored here and leaves it.
    if (g_menuEngine == &engine) g_menuEngine = nullptr;
  });
}
