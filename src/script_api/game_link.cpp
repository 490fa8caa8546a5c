// The script engine's side of the core's hooks. The play scene's bootstrap
// starts each start script of a downloaded map by its function path, with no
// owner and no arguments; the script manager reports a path it cannot run.
#include "script_api/game_link.h"

#include "core/edition.h"
#include "core/game_hooks.h"
#include "script/preprocessor_tool.h"
#include "script/script_manager.h"

void installScriptGameLink() {
  SVM::ScriptParserPreprocessorTool::xmlName = CurrentProjectName::xmlName();
  gameHooks.runScriptOnSceneStart = [](const std::string& path) {
    if (SVM::ScriptManager* manager = SVM::ScriptManager::Singleton()) manager->runScriptFileOn({}, path);
  };
}
