// Built-ins that keep their names without an effect in this game: the menu
// layer, the HUD and dialog extras, camera modes, ads and world generation.
// One table says what each checks (argument count, values present, objects
// that must exist) and what it warns; one handler serves every row.
#include "engine/log.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace SVM::FunctionAccessors {
namespace {

enum class Result { None, Zero, EmptyText };

// One stub. `args` has a letter per required argument: 'v' any present
// value, 'o' a value that resolves to a scene object, 'h' an object value
// (the handle may hold nothing). An empty message means the built-in's
// usual ending; a message without a "Function_" start is logged as it is
// written after the name and ": ".
struct Stub {
  std::string_view handler;
  std::string_view args;
  Result result = Result::None;
  bool silent = false;     // never logs
  bool exact = false;      // more arguments than required also warn
  bool error = false;      // logged as an error, not a warning
  std::string_view noArgs = {};
  std::string_view tooFew = {};
  std::string_view absent = {};  // "{}" stands for the argument's position
  std::string_view noObject = {};
  bool whole = false;  // the messages are whole lines, not endings
};

constexpr Stub kStubs[] = {
    // menu stack, generic menus and UI controllers
    {"Function_pushMenu", "v"},
    {"Function_showMenu", "v"},
    {"Function_showMenuAtAbsoluteTop", "v"},
    {"Function_hideMenu", "v"},
    {"Function_popMenu", ""},
    {"Function_popAllMenus", ""},
    {"Function_hideTopStackMenuUntilTopPop", ""},
    {"Function_findMenu", "v"},
    {"Function_findMenuGeneric", "ov"},
    {"Function_findMenuGenericGlobal", "v"},
    {"Function_cloneMenu", "ov"},
    {"Function_getCloseButton", "o"},
    {"Function_startUIController", "v"},
    {"Function_checkUIControllerName", "ov"},
    {"Function_getGenericMenuName", "o"},
    {"Function_checkGenericMenuName", "ov"},
    {"Function_setMenuGenericActive", "ovv"},
    {"Function_setMenuHeader", "ov"},
    {"Function_getMenuHeader", "o"},
    {"Function_setMenuBody", "ov"},
    {"Function_setGenericMenuHeaderText", "vv"},
    {"Function_runFunctionOnGenericMenuIfVisible", "vv"},
    {"Function_applyUITemplateTo", "oo"},
    {"Function_applyTeamsTextProcedural", "ov"},
    {"Function_setDisplayMode", "ov"},
    {"Function_setPushMenuCallback", "vv"},
    {"Function_setPopMenuCallback", "vv"},
    {"Function_setShowMenuCallback", "vv"},
    {"Function_isAnyWindowBlockingInput", ""},
    {"Function_isUIPauseMenuVisible", "", Result::Zero},
    // controls of generic menus
    {"Function_addTabControl", "o"},
    {"Function_addTab", "o"},
    {"Function_addGridLayout", "o"},
    {"Function_addLabel", "o"},
    {"Function_addButton", "o"},
    {"Function_addSlider", "o"},
    {"Function_addCheckBox", "o"},
    {"Function_addDummy", "o"},
    {"Function_addDropDown", "o"},
    {"Function_linkLabelToSlider", "oo"},
    {"Function_setSliderRange", "ovv"},
    {"Function_setSliderValue", "ov"},
    {"Function_getSliderValue", "o"},
    {"Function_getSliderValueInteger", "o"},
    {"Function_getCheckboxValue", "o"},
    {"Function_setProgressBarFill", "ov"},
    {"Function_linkPref", "ov"},
    {"Function_setContentSprite", "ov"},
    {"Function_setAllowBoldFont", "ov"},
    {"Function_getFieldText", "o"},
    {"Function_setFieldText", "vv"},
    {"Function_setButtonText", "ov", Result::None, true},
    {"Function_findSpriteInObject", "o"},
    // handlers on controls and input actions: taken in, never called
    {"Function_setButtonHandler", "ov"},
    {"Function_setSliderHandler", "ov"},
    {"Function_registerOnCursorDownHandler", "ov"},
    {"Function_clearButtonHandler", "o"},
    {"Function_clearSliderHandler", "o"},
    {"Function_setButtonActionHandler_OnDown", "vv"},
    {"Function_setButtonActionHandler_OnHeld", "vv"},
    {"Function_setButtonActionHandler_OnUp", "vv"},
    // smart UI
    {"Function_addSmartButton", "o"},
    {"Function_deleteGlobalSmartButton", "v"},
    {"Function_clearSmartUIChildren", "o"},
    {"Function_getSmartUIChildren", "o"},
    {"Function_setSmartUICullingMode", "vv"},
    // HUD and dialog extras
    {"Function_debugCenterPrint", ""},
    {"Function_addNotification", "v"},
    {"Function_addNotification_Stacking", "v"},
    {"Function_showExperienceAdded", "v"},
    {.handler = "Function_setCrosshairVisible", .args = "v", .error = true},
    {"Function_setBloodRed", "v"},
    {"Function_setUITarget", "v"},
    {"Function_setUITargetVisible", "v"},
    {"Function_create3DHintFor", "ov"},
    {"Function_createHealthBar3D", ""},
    {.handler = "Function_linkHealthBar3D", .args = "oo", .exact = true},
    {.handler = "Function_destroyLinkedHealthBar", .args = "o", .exact = true},
    {.handler = "Function_showYesNoBox", .args = "vvvv", .noArgs = "requites 4 arguments", .tooFew = "requites 4 arguments"},
    {.handler = "Function_showChooseBox",
     .args = "vvvv",
     .error = true,
     .noArgs = "requires at least 4 arguments",
     .tooFew = "requires at least 4 arguments"},
    {"Function_findCraftMenuItemEntry", "v"},
    {"Function_findHotbarItemByName", "v"},
    {.handler = "Function_setAIHelperButtonEnabled", .args = "v", .noArgs = "Requires one argument.", .absent = "Requires one argument."},
    {.handler = "Function_setAIHelperButtonFree", .args = "v", .noArgs = "Requires one argument.", .absent = "Requires one argument."},
    {.handler = "Function_setAIHelperTime", .args = "v", .noArgs = "Requires one argument.", .absent = "Requires one argument."},
    {.handler = "Function_setRewardedAITime", .args = "v", .noArgs = "Requires one argument.", .absent = "Requires one argument."},
    {.handler = "Function_addAIHelpertTime", .args = "v", .noArgs = "Requires one argument.", .absent = "Requires one argument."},
    // camera modes
    {.handler = "Function_setCameraMode",
     .args = "ov",
     .noArgs = "requires two arguments",
     .tooFew = "requires two arguments",
     .absent = "NULL second arg given",
     .noObject = "NULL object given"},
    {.handler = "Function_setFOV",
     .args = "ov",
     .noArgs = "requires NON-null object",
     .tooFew = "requires NON-null object",
     .absent = "requires NON-null object",
     .noObject = "requires NON-null object"},
    // ads and the content server
    {"Function_getBundlesServerName", "", Result::EmptyText},
    {.handler = "Function_showRewardedVideo", .args = "vvvv", .absent = "NULL arrg given"},
    {.handler = "Function_initAdsLibrary", .args = "v", .absent = "NULL object given"},
    {.handler = "Function_setInterstitialAdsChance",
     .args = "v",
     .noArgs = "requires 1 arguments - float",
     .absent = "NULL float given"},
    {.handler = "Function_setAdsID", .args = "v", .noArgs = "requires 1 args", .absent = "requires NON-null arg [0]"},
    {"Function_downloadAndShowCP", "v", Result::None, true},
    // world generation
    {.handler = "Function_setVoxel",
     .args = "vvvv",
     .noArgs = " requires argument",
     .tooFew = "requires at least 4 arguments",
     .absent = "argument {} is NULL"},
    {.handler = "Function_setCellsPreloadCount",
     .args = "h",
     .error = true,
     .noArgs = "Function_setCellsPreloadCount - first argument should be an object",
     .noObject = "Function_setCellsPreloadCount - first argument should be an object",
     .whole = true},
    {"Function_regenerateNetGrassZoneMeshes", ""},
    {"Function_applyProcGen", "o"},
    {.handler = "Function_setCurrentlyPostProcessingPackageMaterialSorts",
     .args = "v",
     .noArgs = "requires 1 arg",
     .absent = "requires NON-null arg [0]"},
};

constexpr std::string_view kUsualTooFew[] = {"", "requires argument", "requires two arguments",
                                             "requires three arguments", "requires 4 arguments"};

void warn(const Stub& stub, std::string_view message, std::size_t position = 0) {
  std::string text = stub.whole ? std::string(message) : std::string(stub.handler) + ": " + std::string(message);
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, std::to_string(position));
  if (stub.error) {
    eng::logError("{}", text);
  } else {
    eng::logWarning("{}", text);
  }
}

std::string_view orUsual(std::string_view given, std::string_view usual) { return given.empty() ? usual : given; }

// The first problem of the call, logged; false when there is none.
bool refuse(const Stub& stub, Args args) {
  const std::size_t required = stub.args.size();
  if (required == 0 || stub.silent) return false;
  if (args.empty()) {
    warn(stub, orUsual(stub.noArgs, "NULL args given"));
    return true;
  }
  if (args.size() < required || (stub.exact && args.size() != required)) {
    warn(stub, orUsual(stub.tooFew, kUsualTooFew[required]));
    return true;
  }
  for (std::size_t i = 0; i < required; ++i) {
    const ValueRef& value = args[i];
    const char kind = stub.args[i];
    if (!value && kind != 'h') {
      warn(stub, orUsual(stub.absent, kind == 'o' ? "NULL object given" : "NULL args given"), i);
      return true;
    }
    if ((kind == 'o' && !sceneObjectOf(value)) || (kind == 'h' && !hasHandle(value))) {
      warn(stub, orUsual(stub.noObject, "NULL object given"), i);
      return true;
    }
  }
  // An identifier with no text (an absent text would have been refused above).
  if (stub.handler == "Function_setAdsID" && args[0]->getStringValue().empty()) {
    warn(stub, "requires NON-null object");
    return true;
  }
  return false;
}

ValueRef runStub(const Stub& stub, Args args) {
  if (refuse(stub, args)) return {};
  switch (stub.result) {
    case Result::None: return {};
    case Result::Zero: return ScriptValue::makeFloat(0.0f);
    case Result::EmptyText: return ScriptValue::makeString("");
  }
  return {};
}

template <std::size_t I>
ValueRef stubHandler(ScriptThread*, Args args) {
  return runStub(kStubs[I], args);
}

template <std::size_t... I>
void addAll(HandlerTable& table, std::index_sequence<I...>) {
  ((table[kStubs[I].handler] = &stubHandler<I>), ...);
}

}  // namespace

void addStubHandlers(HandlerTable& table) { addAll(table, std::make_index_sequence<std::size(kStubs)>{}); }

}  // namespace SVM::FunctionAccessors
