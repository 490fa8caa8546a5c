/*
 * Shares one hooks table, made on first use, and reads an empty player hook as no player.
 */
#include "script/scene_hooks.h"

namespace SVM {

ScriptSceneHooks& scriptSceneHooks() {
  static ScriptSceneHooks hooks;
  return hooks;
}

eng::Object* hookedLocalPlayer() {
  const ScriptSceneHooks& hooks = scriptSceneHooks();
  return hooks.localPlayerObject ? hooks.localPlayerObject() : nullptr;
}

}  // namespace SVM
