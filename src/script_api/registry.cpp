/*
 * Joins the list of script built-ins to the functions that carry them out. The family adders fill
 * one handler table, keyed by handler name, which is built on first use and constant afterwards.
 * Registration walks the list, finds each entry's handler in that table and registers it with the
 * script API under the entry's own name. The property tables are installed before this walk, and a
 * bad entry is logged and skipped without stopping the rest.
 */
#include "script_api/registry.h"

#include "engine/log.h"
#include "script_api/args.h"
#include "script_api/game_link.h"
#include "script_api/property_dispatch.h"

#include <mutex>
#include <string>

namespace SVM::FunctionAccessors {

const char* familyName(Family family) {
  switch (family) {
    case Family::Registry: return "registry";
    case Family::Lib: return "lib";
    case Family::Objects: return "object finding and creating";
    case Family::Transforms: return "transform and hierarchy";
    case Family::Components: return "component, collider and material";
    case Family::Reflection: return "reflection, property and message";
    case Family::Menus: return "menu";
    case Family::Canvases: return "canvas and UI element";
    case Family::Layout: return "rect transform and layout";
    case Family::HudMessages: return "HUD message, hint and dialog";
    case Family::CameraInput: return "camera, screen and input";
    case Family::Downloads: return "download, bundle, ads and cross-promotion";
    case Family::World: return "world";
    case Family::Characters: return "character, player and team";
    case Family::Bots: return "bot";
    case Family::GameFlow: return "game-flow";
    case Family::Events: return "event and callback";
    case Family::Globals: return "global-variable and data-table";
    case Family::Items: return "item, inventory, crafting and gold";
    case Family::Combat: return "combat and vehicle";
    case Family::Platform: return "platform, preference and file";
    case Family::Network: return "network";
  }
  // Reached for a value outside the cases above, such as one cast from a number.
  return "unknown";
}

namespace {

// Returns null in every case; the checks affect just which warning is logged.
ValueRef Function_setFunctionAlias(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_setFunctionAlias: NULL object given");
    return {};
  }
  if (!args[0] || !args[1]) {
    eng::logWarning("Function_setFunctionAlias: NULL str given");
    return {};
  }
  // Both names are read and nothing else happens: the table never changes.
  (void)getStringValueSafe(args[0]);
  (void)getStringValueSafe(args[1]);
  return {};
}

}  // namespace

// Assignment by key replaces a handler already stored under that name, without a message.
void addRegistryHandlers(HandlerTable& table) { table["Function_setFunctionAlias"] = &Function_setFunctionAlias; }

const HandlerTable& builtHandlers() {
  // The static initialiser runs once, even if several threads arrive together, and later calls get
  // a reference to the same table.
  static const HandlerTable table = [] {
    HandlerTable t;
    addRegistryHandlers(t);
    addFlowHandlers(t);
    addMathTextHandlers(t);
    addArrayHandlers(t);
    addStreamLogHandlers(t);
    addObjectHandlers(t);
    addTransformHandlers(t);
    addComponentHandlers(t);
    addReflectionHandlers(t);
    addCanvasHandlers(t);
    addLayoutHandlers(t);
    addHudMessageHandlers(t);
    addCameraInputHandlers(t);
    addDownloadHandlers(t);
    addCharacterHandlers(t);
    addBotHandlers(t);
    addGameFlowHandlers(t);
    addEventHandlers(t);
    addGlobalHandlers(t);
    addItemHandlers(t);
    addCombatHandlers(t);
    addPlatformHandlers(t);
    addNetworkHandlers(t);
    addStubHandlers(t);
    return t;
  }();
  return table;
}

}  // namespace SVM::FunctionAccessors

void registerScriptBuiltins() {
  // Outside the once block, so the link is installed again on each call while the registration
  // below is not repeated.
  installScriptGameLink();
  static std::once_flag once;
  std::call_once(once, [] {
    using namespace SVM::FunctionAccessors;
    SVM::installPropertyTables();
    auto& api = SVM::FunctionAccessors::api();
    const HandlerTable& built = builtHandlers();
    for (const FunctionAccessor& entry : list()) {
      // The first registration of a name wins, whether it came from an earlier entry or was in the
      // API before this loop.
      if (api.hasFunction(entry.name)) {
        eng::logError("built-in {} is already registered; the second registration is refused", entry.name);
        continue;
      }
      // The lookup uses the handler name, not the script name, so several script names can share
      // one handler.
      const auto it = built.find(entry.handler);
      if (it == built.end()) {
        eng::logError("built-in {} has no handler {}", entry.name, entry.handler);
        continue;
      }
      api.registerFunction(std::string(entry.name), it->second);
    }
  });
}
