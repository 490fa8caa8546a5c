/*
 * Keeps script globals in two stores with different lifetimes. The map store is owned here, made
 * on demand and destroyed when its host scene unloads; the session store is made once and stays.
 * Each setVariable writes the name list and also copies certain names into typed fields, so game
 * code can read those without a lookup by name. Such copies follow only writes made through
 * setVariable, not direct changes to the public list.
 */
#include "script/global_variables.h"

#include "engine/log.h"
#include "script/builtins.h"
#include "script/engine_binding.h"
#include "script/script_text.h"
#include "script/script_value.h"

namespace SVM {

namespace {
std::unique_ptr<MapGlobalVariables> g_mapGlobals;
// Set when the session store is made and null before that, so the static readers can tell whether
// it exists without creating it.
SessionGlobalVariables* g_sessionGlobals = nullptr;
}  // namespace

ValueRef GlobalVariableStore::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                              SVMFunctionCallType& callType) {
  ValueRef result = defaultFunctionCallHandler(name, values, callType);
  // The store's name goes into the message because both stores share this code.
  if (callType == SVMFunctionCallType::Failed) eng::logError("{}: Failed to find function {}", storeName_, name);
  return result;
}

ValueRef GlobalVariableStore::resolveVariable(const ValueRef& value) {
  // Only one step is followed; a stored value that is itself a variable reference comes back
  // unresolved.
  if (value && value->type == ValueType::Variable) return getVariable(value->valueString);
  return value;
}

void GlobalVariableStore::processASTError() { eng::logError("{} - AST error", storeName_); }

std::string GlobalVariableStore::resolveConstant(std::string_view, ValueType& kind) {
  kind = ValueType::Null;
  return {};
}

void GlobalsCache::onGlobalSet(std::string_view name, const ValueRef& value) {
  // A null value counts as false, so setting a flag to null switches it off. Names other than the
  // two below leave the flags alone.
  const bool truth = value && value->isTrue();
  // Case is ignored here, unlike the exact comparison for the session store's typed fields.
  if (equalsIgnoreCase(name, "bDisableFriendlyFire_WithinSelfTeam")) {
    internal_bDisableFriendlyFire_WithinSelfTeam = truth;
  } else if (equalsIgnoreCase(name, "bDisableFriendlyFire_ForFriendlyTeam")) {
    internal_bDisableFriendlyFire_ForFriendlyTeam = truth;
  }
}

MapGlobalVariables::MapGlobalVariables() : GlobalVariableStore("MapGlobalVariables") {}

MapGlobalVariables& MapGlobalVariables::Singleton() {
  if (!g_mapGlobals) {
    // Must come before sceneAccess is asked, since the binding is what gives scripts access to the
    // engine's scene.
    bindCurrentEngine();
    g_mapGlobals = std::make_unique<MapGlobalVariables>();
    // Without scene access the store still works, but its host object id stays at its default.
    if (SceneAccess* scene = sceneAccess()) g_mapGlobals->hostObject = scene->createObject(kHostObjectName);
  }
  return *g_mapGlobals;
}

MapGlobalVariables* MapGlobalVariables::existing() { return g_mapGlobals.get(); }

// References from Singleton die here, so callers must fetch the store again after a scene change.
// The cached flags go too and start as false in the next store.
void MapGlobalVariables::onHostSceneUnloaded() { g_mapGlobals.reset(); }

void MapGlobalVariables::setVariable(std::string_view name, const ValueRef& value) {
  vars.setVariableInternal(name, value);
  globalsCache.onGlobalSet(name, value);
}

SessionGlobalVariables::SessionGlobalVariables() : GlobalVariableStore("SessionGlobalVariables") {}

SessionGlobalVariables& SessionGlobalVariables::Singleton() {
  // Made once and never dropped: it lives across every scene change.
  static SessionGlobalVariables* store = [] {
    g_sessionGlobals = new SessionGlobalVariables();
    return g_sessionGlobals;
  }();
  return *store;
}

void SessionGlobalVariables::setVariable(std::string_view name, const ValueRef& value) {
  // Both conversions are made up front, and the matching branch picks the one its field needs. A
  // null value gives 0, so a multiplier set to null becomes 0 and doesn't return to 1.
  const int asInt = value ? value->getIntValue() : 0;
  const float asFloat = value ? value->getFloatValue() : 0.0f;
  // A new typed field needs a branch here as well as its reader; otherwise the reader keeps giving
  // the starting value.
  if (name == "DisableBloodEffects") DisableBloodEffects = asInt;
  else if (name == "DisableAllHitEffects") DisableAllHitEffects = asInt;
  else if (name == "FirstPersonCameraLookSensitivityMult") FirstPersonCameraLookSensitivityMult = asFloat;
  else if (name == "ThirdPersonCameraLookSensitivityMult") ThirdPersonCameraLookSensitivityMult = asFloat;
  else if (name == "FirstPersonCameraLookSensitivityMult_AimOnly") FirstPersonCameraLookSensitivityMult_AimOnly = asFloat;
  else if (name == "ThirdPersonCameraLookSensitivityMult_AimOnly") ThirdPersonCameraLookSensitivityMult_AimOnly = asFloat;
  else if (name == "ScaleFor2DProjectionHints") ScaleFor2DProjectionHints = asFloat;
  else if (name == "ScaleFor2DProjectionHints_GlobalGUIScaleFactor") ScaleFor2DProjectionHints_GlobalGUIScaleFactor = asFloat;
  // Runs for typed names too, because getVariable and the getters with a fallback read the list,
  // not the fields.
  vars.setVariableInternal(name, value);
}

void SessionGlobalVariables::setVariable(std::string_view name, std::string_view text) {
  // Goes through the other overload so that text also reaches the typed fields, converted by the
  // value's own number getters.
  setVariable(name, ScriptValue::makeString(std::string(text)));
}

bool SessionGlobalVariables::getSessionGlobalBoolean(std::string_view name, bool fallback) const {
  return vars.getVariableBoolean(name, fallback);
}

int SessionGlobalVariables::getSessionGlobalInteger(std::string_view name, int fallback) const {
  return vars.getVariableInteger(name, fallback);
}

bool SessionGlobalVariables::getSessionGlobalBooleanSafe(std::string_view name, bool fallback) {
  return g_sessionGlobals ? g_sessionGlobals->getSessionGlobalBoolean(name, fallback) : fallback;
}

int SessionGlobalVariables::getSessionGlobalIntegerSafe(std::string_view name, int fallback) {
  return g_sessionGlobals ? g_sessionGlobals->getSessionGlobalInteger(name, fallback) : fallback;
}

void SessionGlobalVariables::setSessionGlobalSafe(std::string_view name, std::string_view text) {
  // Without a store the text is dropped, not kept for a store made later.
  if (g_sessionGlobals) g_sessionGlobals->setVariable(name, text);
}

int SessionGlobalVariables::getFast_DisableBloodEffects() {
  // The value given without a store repeats the field's initializer in the class; the two must
  // change together, here and in the readers below.
  return g_sessionGlobals ? g_sessionGlobals->DisableBloodEffects : 0;
}
int SessionGlobalVariables::getFast_DisableAllHitEffects() {
  return g_sessionGlobals ? g_sessionGlobals->DisableAllHitEffects : 0;
}
float SessionGlobalVariables::getFast_FirstPersonCameraLookSensitivityMult() {
  // With no store the multiplier is 1, which leaves a sensitivity multiplied by it unchanged.
  return g_sessionGlobals ? g_sessionGlobals->FirstPersonCameraLookSensitivityMult : 1.0f;
}
float SessionGlobalVariables::getFast_ThirdPersonCameraLookSensitivityMult() {
  return g_sessionGlobals ? g_sessionGlobals->ThirdPersonCameraLookSensitivityMult : 1.0f;
}
float SessionGlobalVariables::getFast_FirstPersonCameraLookSensitivityMult_AimOnly() {
  return g_sessionGlobals ? g_sessionGlobals->FirstPersonCameraLookSensitivityMult_AimOnly : 1.0f;
}
float SessionGlobalVariables::getFast_ThirdPersonCameraLookSensitivityMult_AimOnly() {
  return g_sessionGlobals ? g_sessionGlobals->ThirdPersonCameraLookSensitivityMult_AimOnly : 1.0f;
}
float SessionGlobalVariables::getFast_ScaleFor2DProjectionHints() {
  return g_sessionGlobals ? g_sessionGlobals->ScaleFor2DProjectionHints : 1.0f;
}
float SessionGlobalVariables::getFast_ScaleFor2DProjectionHints_GlobalGUIScaleFactor() {
  // The fallback is 0 here, not 1 as for the other float fields, matching this field's own
  // starting value.
  return g_sessionGlobals ? g_sessionGlobals->ScaleFor2DProjectionHints_GlobalGUIScaleFactor : 0.0f;
}

}  // namespace SVM
