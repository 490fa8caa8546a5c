/*
 * Runs a configured script from the creation or the start callback, whichever the mode selects.
 * Both lead to runStep, which either destroys the object or goes on to doRunNowInternal, at once
 * or after the delay. A direct call to doRunNowInternal skips the removal check and the delay.
 */
#include "script/run_script_on_awake.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "script/svm_object.h"

namespace SVM {

void RunScriptOnAwake::describe(eng::TypeBuilder<RunScriptOnAwake>& b) {
  b.field("bNeedsProjectName", &RunScriptOnAwake::bNeedsProjectName)
      .field("requiredProjectName", &RunScriptOnAwake::requiredProjectName)
      .field("mode", &RunScriptOnAwake::mode)
      .field("bRemoveOutsideEditor", &RunScriptOnAwake::bRemoveOutsideEditor)
      .field("fileName", &RunScriptOnAwake::fileName)
      .field("fileFunction", &RunScriptOnAwake::fileFunction)
      .field("extraDelay", &RunScriptOnAwake::extraDelay)
      .field("testRunNow", &RunScriptOnAwake::testRunNow)
      .method("doRunNowInternal", &RunScriptOnAwake::doRunNowInternal);
}

void RunScriptOnAwake::onCreate() {
  if (mode == RunScriptMode::OnAwake) runStep();
}

void RunScriptOnAwake::onStart() {
  if (mode == RunScriptMode::OnStart) runStep();
}

void RunScriptOnAwake::runStep() {
  if (bRemoveOutsideEditor) {
    eng::logInfo("RunScriptOnAwake: Ignoring editor script {} from {}", fileName, fileFunction);
    // Nothing may be scheduled after this, because the object that carries the component is being
    // destroyed.
    object()->engine().destroy(object());
    return;
  }
  // A zero or negative delay runs the script within the callback itself.
  if (extraDelay > 0.0f) invoke("doRunNowInternal", extraDelay);
  else doRunNowInternal();
}

void RunScriptOnAwake::doRunNowInternal() {
  const eng::Scene* scene = object()->scene();
  eng::logInfo("RunScriptOnAwake [scene {}]: Loading script {} with function name {}", scene ? scene->name() : "",
               fileAsset ? fileAsset->name : fileName, fileFunction);
  ScriptManager* manager = ScriptManager::Singleton();
  // Without a script manager the run is dropped, though the log line above has already been
  // written.
  if (!manager) return;
  if (fileAsset) manager->runScriptFileOn(idOf(object()), *fileAsset, fileFunction);
  else manager->runScriptFileOn(idOf(object()), fileName, fileFunction, {}, false);
}

}  // namespace SVM
