#pragma once
// The two global variable stores: map globals, which live with the scene
// that was active when they were first used, and session globals, which live
// for the whole run. Scripts reach them through built-ins only. Both also
// serve as evaluation contexts (catalogue conditions read session globals).

#include "script/ast_input.h"
#include "script/scene_access.h"
#include "script/variable_list.h"

#include <memory>
#include <string>
#include <string_view>

namespace SVM {

// What the two stores share as evaluation contexts.
class GlobalVariableStore : public ASTInput, public ScriptConstantResolver {
 public:
  ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                           SVMFunctionCallType& callType) override;
  ValueRef getVariable(std::string_view name) override { return vars.getVariableInternal(name); }
  ValueRef resolveVariable(const ValueRef& value) override;
  ValueRef resolveName(std::string_view name) override { return getVariable(name); }
  void setDelayedReturnTarget(const ValueRef&) override {}
  void processASTError() override;
  // Resolves nothing: empty text, kind Null.
  std::string resolveConstant(std::string_view name, ValueType& kind) override;

  ASTVariableList vars;

 protected:
  explicit GlobalVariableStore(const char* storeName) : storeName_(storeName) {}

 private:
  const char* storeName_;
};

// Flags the game reads often, copied from map globals when they are set.
class GlobalsCache {
 public:
  void onGlobalSet(std::string_view name, const ValueRef& value);
  bool bDisableFriendlyFire_WithinSelfTeam() const { return internal_bDisableFriendlyFire_WithinSelfTeam; }
  bool bDisableFriendlyFire_ForFriendlyTeam() const { return internal_bDisableFriendlyFire_ForFriendlyTeam; }

  bool internal_bDisableFriendlyFire_WithinSelfTeam = false;
  bool internal_bDisableFriendlyFire_ForFriendlyTeam = false;
};

class MapGlobalVariables : public GlobalVariableStore {
 public:
  static constexpr const char* kHostObjectName = "SVMGlobalMapVariables_RemovedOnSceneChange";

  // The store, made on first use on a new object of the active scene.
  static MapGlobalVariables& Singleton();
  // The store when one exists, without making it.
  static MapGlobalVariables* existing();
  // The scene holding the store's object was unloaded: the store and every
  // map global go with it; the next use makes a new, empty store.
  static void onHostSceneUnloaded();

  void setVariable(std::string_view name, const ValueRef& value) override;

  GlobalsCache globalsCache;
  ObjectId hostObject;

  MapGlobalVariables();
};

class SessionGlobalVariables : public GlobalVariableStore {
 public:
  // The store, made on first use and kept until the application ends.
  static SessionGlobalVariables& Singleton();

  // Writes the typed copy first when the name is one of the typed fields
  // (exact case), then the list.
  void setVariable(std::string_view name, const ValueRef& value) override;
  void setVariable(std::string_view name, std::string_view text);

  bool getSessionGlobalBoolean(std::string_view name, bool fallback) const;
  int getSessionGlobalInteger(std::string_view name, int fallback) const;
  // On the existing store only; without one the default, or nothing.
  static bool getSessionGlobalBooleanSafe(std::string_view name, bool fallback);
  static int getSessionGlobalIntegerSafe(std::string_view name, int fallback);
  static void setSessionGlobalSafe(std::string_view name, std::string_view text);

  // Typed fields of the existing store, or their defaults without one.
  static int getFast_DisableBloodEffects();
  static int getFast_DisableAllHitEffects();
  static float getFast_FirstPersonCameraLookSensitivityMult();
  static float getFast_ThirdPersonCameraLookSensitivityMult();
  static float getFast_FirstPersonCameraLookSensitivityMult_AimOnly();
  static float getFast_ThirdPersonCameraLookSensitivityMult_AimOnly();
  static float getFast_ScaleFor2DProjectionHints();
  static float getFast_ScaleFor2DProjectionHints_GlobalGUIScaleFactor();

  int DisableBloodEffects = 0;
  int DisableAllHitEffects = 0;
  float FirstPersonCameraLookSensitivityMult = 1.0f;
  float ThirdPersonCameraLookSensitivityMult = 1.0f;
  float FirstPersonCameraLookSensitivityMult_AimOnly = 1.0f;
  float ThirdPersonCameraLookSensitivityMult_AimOnly = 1.0f;
  float ScaleFor2DProjectionHints = 1.0f;
  float ScaleFor2DProjectionHints_GlobalGUIScaleFactor = 0.0f;

  SessionGlobalVariables();
};

}  // namespace SVM
