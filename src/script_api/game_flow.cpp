// Game-flow built-ins: leaving the match, campaign success, the referee's two
// switches, the edition test and the hidden-scenes list. A script cannot
// restart or load a map or change the mode through them; those names answer
// with fixed values or only check their arguments.
#include "core/campaign_progress.h"
#include "core/core.h"
#include "core/edition.h"
#include "core/game_types.h"
#include "engine/log.h"
#include "engine/text.h"
#include "modes/game_mode_base.h"
#include "modes/game_mode_br.h"
#include "script_api/arg_checks.h"
#include "script_api/hidden_scenes.h"

namespace SVM::FunctionAccessors {
namespace {

// The play scene and its script threads go with the scene change.
ValueRef exitToMainMenu(ScriptThread*, Args) {
  eng::logInfo("exitToMainMenu: leaving for the main menu");
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  return {};
}

// The level is not named here: CampaignProgress decides which one is current, and script arguments
// are ignored.
ValueRef campaignSuccess(ScriptThread*, Args) {
  CampaignProgress::onCurrentCampaignLevelComplete();
  return {};
}

// args[0] is used untested because this handler's row carries fewer(1) and absent(0). A text that
// parseGameMode does not recognise is replaced by the running mode, so the referee is still handed
// a mode to answer for.
ValueRef setGameMode(ScriptThread*, Args args) {
  // The mode never changes; the referee logs that it cannot.
  GameMode_Base::setGameModeFromScript(parseGameMode(args[0]->getStringValue()).value_or(RunningGame::aiGameMode));
  return {};
}

ValueRef autoGameEnding(ScriptThread*, Args args) {
  // The row for this handler has no checks, so a missing flag and an absent GameMode_BR are both
  // handled here, without a message. The log reads the field back after the write.
  const ValueRef flag = argAt(args, 0);
  GameMode_BR* mode = GameMode_BR::Singleton();
  if (!flag || !mode) return {};
  mode->bEnabledAutoGameEnd = flag->isTrue();
  eng::logInfo("setAutoGameEndingEnabled: the match {} end by itself", mode->bEnabledAutoGameEnd ? "can" : "does not");
  return {};
}

// The flag decides: 0 keeps the start-of-match shower off, 1 lets it fall.
// Only a call before the match set-up counts.
ValueRef randomItemsShower(ScriptThread*, Args args) {
  const ValueRef flag = argAt(args, 0);
  GameMode_BR* mode = GameMode_BR::Singleton();
  if (!flag || !mode) return {};
  // The field holds the inverse of the argument: 1 stores false and lets the shower fall, 0 stores
  // true and holds it off. The log line therefore reads the argument, not the field.
  mode->bScriptHasSetRandomItemsState = !flag->isTrue();
  eng::logInfo("setRandomItemsSpawnShowerEnabled: the start-of-match item shower is {}",
               flag->isTrue() ? "on" : "off");
  return {};
}

// The text is compared with the same xmlName() that installScriptGameLink gives the preprocessor,
// so this run-time test and the preprocessor's name refer to the same edition.
ValueRef isProjectName(ScriptThread*, Args args) {
  return ScriptValue::makeBool(eng::iequals(args[0]->getStringValue(), CurrentProjectName::xmlName()));
}

// Hiding changes only the HiddenScenes list; no scene is loaded or unloaded by this call.
ValueRef hideScene(ScriptThread*, Args args) {
  HiddenScenes::hideScene(args[0]->getStringValue());
  return {};
}

ValueRef showScene(ScriptThread*, Args args) {
  HiddenScenes::showScene(args[0]->getStringValue());
  return {};
}

// Each row pairs a handler name with optional checks and an action or fixed answer. Rows without
// .act have no action to run, so the restart and load names change nothing. setGameMode,
// isProjectName, hideScene and showScene dereference args[0] untested and depend on the absent(0)
// in their rows; dropping it would let a null through. Where a row tests both the count and a
// single argument, the count stands first.
constexpr Row kRows[] = {
    {.handler = "Function_exitToMainMenu", .act = &exitToMainMenu},
    {.handler = "Function_handleCampaignSuccess", .act = &campaignSuccess},
    {.handler = "Function_restartCurrentMap"},
    {.handler = "Function_showRestartOrExitDialogBox"},
    {.handler = "Function_loadMap",
     .checks = {noList("Function_loadMap: NULL args given"), absent(0, "Function_loadMap: NULL str given")}},
    {.handler = "Function_setRequestedSceneName"},
    {.handler = "Function_setGameMode",
     .checks = {fewer(1, "Function_setGameMode: requires one argument"),
                absent(0, "Function_setGameMode: requires non-nulla rgument")},
     .level = Level::Error,
     .act = &setGameMode},
    {.handler = "Function_setAutoGameEndingEnabled", .act = &autoGameEnding},
    {.handler = "Function_setRandomItemsSpawnShowerEnabled", .act = &randomItemsShower},
    {.handler = "Function_isBackgroundMap", .result = Constant::Zero},
    {.handler = "Function_getCurrentMapName", .result = Constant::EmptyText},
    {.handler = "Function_getElapsedTimeSinceMapPostSpawn", .result = Constant::Zero},
    {.handler = "Function_isProjectName",
     .checks = {absent(0, "Function_isProjectName: Requires one argument.")},
     .act = &isProjectName},
    {.handler = "Function_hideScene", .checks = {absent(0, "Function_hideScene: requires 1 arguments!")}, .act = &hideScene},
    {.handler = "Function_showScene", .checks = {absent(0, "Function_showScene: requires 1 arguments!")}, .act = &showScene},
    {.handler = "Function_getRandomSpawnOfType",
     .checks = {fewer(1, "Function_getRandomSpawnOfType: requires 1 arg"),
                absent(0, "Function_getRandomSpawnOfType: requires NON-null arg [0]")}},
    {.handler = "Function_setDisabledForPlayers",
     .checks = {noList("Function_setDisabledForPlayers: requires GO, check "),
                fewer(2, "Function_setDisabledForPlayers: requires two arguments, check "),
                noObject(0, "Function_setDisabledForPlayers: requires GO, check ")},
     .level = Level::Error,
     .withCallStack = true},
    {.handler = "Function_isObjectInsideAnyOfTeamBaseAreasXZ",
     .checks = {noList("Function_isObjectInsideAnyOfTeamBaseAreasXZ: requires GO, check "),
                fewer(2, "Function_isObjectInsideAnyOfTeamBaseAreasXZ: requires two arguments, check "),
                absent(0, "Function_isObjectInsideAnyOfTeamBaseAreasXZ: requires GO, check "),
                absent(1, "Function_isObjectInsideAnyOfTeamBaseAreasXZ: requires name, check "),
                noObject(0, "")},
     .result = Constant::Zero,
     .level = Level::Error,
     .withCallStack = true},
};

}  // namespace

// The table is passed as a template argument, which requires kRows to stay constexpr with static
// storage.
void addGameFlowHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
