#pragma once
// Starts a map script when its scene object is loaded (or on its first active
// frame), optionally after a delay. An editor-only copy removes its object
// instead of running.

#include "engine/object.h"
#include "script/script_manager.h"

#include <optional>
#include <string>

namespace SVM {

enum class RunScriptMode : int { OnAwake = 0, OnStart = 1 };

class RunScriptOnAwake : public eng::Component {
  ENG_TYPE(RunScriptOnAwake, eng::Component)

 public:
  static void describe(eng::TypeBuilder<RunScriptOnAwake>& b);

  void onCreate() override;
  void onStart() override;
  // Editor button: runs the script at once.
  void fTestRunNow() { doRunNowInternal(); }
  // The run itself, also called by name after the delay.
  void doRunNowInternal();

  // The edition fields are kept for the scene data; they change nothing.
  bool bNeedsProjectName = false;
  int requiredProjectName = 0;
  RunScriptMode mode = RunScriptMode::OnAwake;
  bool bRemoveOutsideEditor = false;
  std::string fileName;
  // Script text embedded in the scene; used instead of fileName when set.
  std::optional<ScriptTextAsset> fileAsset;
  std::string fileFunction;
  float extraDelay = 0.0f;
  bool testRunNow = false;

 private:
  void runStep();
};

}  // namespace SVM
