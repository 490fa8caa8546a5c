// The scripts the catalogue attaches to maps and to named game events: at a
// match start the map's script text assets and its linked scripts receive
// "OnMapStarted"; every posted event runs the catalogue handlers of its name,
// in catalogue order, each one stepped once before the next starts.
#include "content/bundles_manager.h"

#include "engine/log.h"
#include "script/global_variables.h"
#include "script/parse_ast.h"
#include "script/script_ast.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_value.h"

namespace {
constexpr std::string_view kMapStartedFunction = "OnMapStarted";
}  // namespace

bool LinkMapScript::isConditionMet() {
  if (!condition || condition->empty()) return true;
  SVM::SessionGlobalVariables& globals = SVM::SessionGlobalVariables::Singleton();
  // Only the tree is kept, not the answer: each call evaluates it against the current globals, so
  // the same link can pass at one match start and fail at the next.
  if (!conditionParsed) {
    SVM::ParseAST parser;
    std::unique_ptr<SVM::ScriptAST> tree = parser.parseAST(*condition, &globals);
    if (!tree) {
      eng::logWarning("Script XML {} has condition which failed to parse, check {}", scriptPath, *condition);
      return false;
    }
    conditionParsed = std::move(tree);
  }
  const SVM::ValueRef value = conditionParsed->evaluateAST(globals);
  // An expression that yields no value counts as false.
  return value && value->isTrue();
}

// Text assets of the lighting bundle run first, then the linked scripts. Without a script manager
// neither runs.
void BundlesManager::runSceneStartScripts(std::string_view requestedMapName) {
  const std::shared_ptr<MapWrapper> map = findMap_onlyDownloaded(requestedMapName);
  if (!map) {
    eng::logInfo("Map {} has no xml entry", requestedMapName);
    return;
  }
  const std::string sceneName = map->sceneName.value_or("");
  SVM::ScriptManager* scripts = SVM::ScriptManager::Singleton();
  if (!scripts) return;
  BundleWrapper* record =
      map->package_lighting && !map->package_lighting->empty() ? registerBundle(*map->package_lighting) : nullptr;
  // A missing lighting bundle costs only the text assets; the linked scripts below do not depend
  // on it and still run.
  if (!record || !record->bundle) {
    eng::logInfo("Map {} has no package for assets", sceneName);
  } else {
    const auto texts = record->bundle->textAssets();
    eng::logInfo("Map {} hhas {} text assets", sceneName, texts.size());
    for (const auto& text : texts) scripts->runScriptFileOn(SVM::ObjectId{}, record->scriptAssetOf(text), kMapStartedFunction);
  }
  if (!map->linkMapScript) return;
  // Taken by reference so that the tree isConditionMet() parses stays in the map entry for the
  // next start.
  for (LinkMapScript& link : *map->linkMapScript) {
    if (!link.isConditionMet()) continue;
    scripts->runScriptFileOn(SVM::ObjectId{}, link.scriptPath + "::" + std::string(kMapStartedFunction),
                             std::span<const std::string>(), true);
  }
}

// --- catalogue event handlers -------------------------------------------------------------

int EventHandlerInternal::runScript(SVM::ObjectId self, std::span<const SVM::ValueRef> args, int argsOffset) {
  if (!script_parsed) {
    SVM::ScriptManager* scripts = SVM::ScriptManager::Singleton();
    if (!scripts) return 0;
    // With eventName "OnKill" and totalParsed at 3 the file is "GameXMLScript_OnKill_Handler3".
    // The counter moves on before compiling, so a failed attempt uses up its number and a retry
    // gets a new name.
    const std::string fileName = "GameXMLScript_" + eventName + "_Handler" + std::to_string(totalParsed);
    ++totalParsed;
    script_parsed = scripts->createFile(script, fileName);
    if (!script_parsed) return 0;
  }
  script_parsed->startFirstFunctionOn(self, true, args, argsOffset);
  return 1;
}

int BundlesManager::processGenericEvent(EventHandlerInternal& ehw, SVM::ObjectId self,
                                        std::span<const SVM::ValueRef> args, int argsOffset) {
  if (!ehw.checkCondition()) return 0;
  return ehw.runScript(self, args, argsOffset);
}

// Returns how many handlers started. Several handlers of one entry may share an event name, and
// each of them runs, in the order they are stored.
int BundlesManager::processGenericEvent(EventHandlerWrapper& ehw, SVM::ObjectId self, std::string_view action,
                                        std::span<const SVM::ValueRef> args, int argsOffset) {
  int started = 0;
  for (EventHandlerInternal& handler : ehw.handlers)
    if (handler.eventName == action) started += processGenericEvent(handler, self, args, argsOffset);
  return started;
}

void BundlesManager::postGenericEvent(std::string_view action, SVM::ObjectId self, std::span<const SVM::ValueRef> args,
                                      int argsOffset) {
  // A handler may post events itself, and a fetch may replace the lists meanwhile.
  const auto handlers = allAvailableHandlers;
  // The copied list holds shared pointers, so every entry stays alive until its handlers have run,
  // even if the manager's own list is replaced. The entries themselves are not copied, so a script
  // compiled here is found again at the next event.
  for (const auto& wrapper : handlers) processGenericEvent(*wrapper, self, action, args, argsOffset);
}
