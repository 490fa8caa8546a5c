// The game-flow, event and callback, and global-variable built-ins on a play
// scene: the referee's switches, the edition test, events posted at once and
// later with the catalogue hearing them, callbacks on the components that run
// them, and the session and map stores.

#include "game_fixture.h"

#include "case_table.h"
#include "core/campaign_progress.h"
#include "core/scene_main_menu.h"
#include "modes/func_button.h"
#include "modes/game_mode_br.h"
#include "script/generic_events.h"
#include "script/global_variables.h"
#include "script/script_triggers.h"
#include "script_api/hidden_scenes.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// Listens to the event catalogue and cleans up global state. Handlers, the catalogue listener and
// the hidden scenes are static and outlive the fixture, so what one test leaves behind would reach
// the next.
class FlowEvents : public GameScriptTest {
 public:
  FlowEvents() {
    SVM::GenericEvents::setCatalogueEventHandler(
        [this](std::string_view name, SVM::ObjectId, std::span<const SVM::ValueRef> values, int offset) {
          // Stores the event name and the number of values from offset on, for example "evA/1" for
          // an event with one argument. The values before offset do not belong to the event's
          // arguments.
          heard.push_back(std::string(name) + "/" + std::to_string(values.size() - offset));
        });
  }
  ~FlowEvents() override {
    SVM::GenericEvents::resetEventHandlers();
    // The listener captured this, so it must be removed before the fixture is gone; a later event
    // would otherwise call into a destroyed object.
    SVM::GenericEvents::setCatalogueEventHandler({});
    HiddenScenes::list.clear();
  }
  // The function paths registered for the event.
  static std::vector<std::string> paths(std::string_view event) {
    // Both the group and the list may be null. Either case gives an empty vector, so an event
    // without handlers reads the same as one never registered.
    SVM::SVMCallbacksGroup* group = SVM::GenericEvents::eventHandlers();
    SVM::SVMCallbackList* list = group ? group->find(event) : nullptr;
    return list ? list->toCall : std::vector<std::string>{};
  }
  std::vector<std::string> heard;
};

TEST_F(FlowEvents, FixedAnswersAndTheEdition) {
  const ExpressionCase cases[] = {
      {"isBackgroundMap()", "0"},
      {"getCurrentMapName()", ""},
      {"getElapsedTimeSinceMapPostSpawn()", "0"},
      {"isProjectName(\"\")", "1"},
      {"isProjectName(\"Bopbop\")", "0"},
      {"isNULL(isProjectName())", "1"},
      {"isObjectInsideAnyOfTeamBaseAreasXZ(p, \"Reds\")", "0"},
      {"isNULL(isObjectInsideAnyOfTeamBaseAreasXZ(5, \"Reds\"))", "1"},
      {"isNULL(restartCurrentMap())", "1"},
  };
  expectPrinted(*this, cases, kBot);
  // Only the call without an argument logs a problem. The other null results, such as the area
  // test on 5, are silent.
  EXPECT_EQ(problems(), (std::vector<std::string>{"Function_isProjectName: Requires one argument."}));
}

TEST_F(FlowEvents, TheRefereesSwitchesFollowTheirFlags) {
  // Must come before the game mode is created, as it covers the case where there is none to
  // switch.
  run("setAutoGameEndingEnabled(0); setRandomItemsSpawnShowerEnabled(1);");  // no game mode: nothing happens
  auto* mode = engine.createObject("GameMode")->addComponent<GameMode_BR>();
  ASSERT_EQ(GameMode_BR::Singleton(), mode);
  run("setAutoGameEndingEnabled(0); setRandomItemsSpawnShowerEnabled(0);");
  EXPECT_FALSE(mode->bEnabledAutoGameEnd);
  // This flag runs opposite to the script's argument: turning the shower off sets it, and turning
  // it on clears it.
  EXPECT_TRUE(mode->bScriptHasSetRandomItemsState);
  run("setAutoGameEndingEnabled(1); setRandomItemsSpawnShowerEnabled(1);");
  EXPECT_TRUE(mode->bEnabledAutoGameEnd);
  EXPECT_FALSE(mode->bScriptHasSetRandomItemsState);
}

TEST_F(FlowEvents, TheModeStaysAndScenesAreHiddenOnce) {
  // Set beforehand to a value other than the one the script asks for, so that an unchanged mode
  // can be told from a changed one.
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  run("setGameMode(\"ZombieTDM\"); hideScene(\"A\"); hideScene(\"A\"); hideScene(\"B\"); showScene(\"B\");");
  EXPECT_TRUE(log.contains(L::Error, "TODO"));
  EXPECT_EQ(RunningGame::aiGameMode, AIGameMode::Deathmatch);
  // Hiding A twice stores it once, and showing B takes it out of the list again.
  EXPECT_EQ(HiddenScenes::list, (std::vector<std::string>{"A"}));
}

TEST_F(FlowEvents, CampaignSuccessCountsTheLevelAndOpensTheCampaignPage) {
  // The index picks the saved counter: 2 leads to the key "Finished2", which goes from 1 to 2.
  // Starting from 1 shows that the value is counted up and not just set.
  CampaignProgress::currentIndex = 2;
  eng::prefs().setInt("Finished2", 1);
  run("handleCampaignSuccess();");
  EXPECT_EQ(eng::prefs().getInt("Finished2"), 2);
  EXPECT_TRUE(Scene_MainMenu::bOnStartOpenCampaign);
  // Static values, put back by hand because the fixture does not reset them.
  Scene_MainMenu::bOnStartOpenCampaign = false;
  CampaignProgress::currentIndex = 0;
}

// Handlers answer in registration order; the last value returned wins.
constexpr const char* kHandlers =
    "void first(var a) { printf(\"first \" + a); return 1; }\n"
    "void second(var a) { printf(\"second \" + a); return 2; }\n"
    "void silent(var a) { printf(\"silent \" + a); }\n";

TEST_F(FlowEvents, EventsRunAtOnceOrLaterAndTheCatalogueHearsThem) {
  // The immediate event runs both handlers before the call returns, and 2 comes from the second.
  // The posted one only runs once the script has gone on: "posted" and the final "1" are printed
  // before "first y". A bare "first" and the full "t.txt::second" are both accepted.
  EXPECT_EQ(run("addGenericEventHandler(\"evA\", \"first\"); addGenericEventHandler(\"evA\", \"t.txt::second\"); "
                "printf(processGenericEventNow(\"evA\", \"x\")); "
                "postGenericEvent(\"evA\", \"y\"); printf(\"posted\"); "
                "printf(isNULL(processGenericEventNow(\"nobody\")));",
                kHandlers),
            (std::vector<std::string>{"first x", "second x", "2", "posted", "1", "first y", "second y"}));
  // The bare name was stored with the file of the calling script, so both entries have the same
  // form.
  EXPECT_EQ(paths("evA"), (std::vector<std::string>{"t.txt::first", "t.txt::second"}));
  // The catalogue also hears "nobody", which has no handler, and it hears the posted event as well
  // as the immediate one.
  EXPECT_EQ(heard, (std::vector<std::string>{"evA/1", "evA/1", "nobody/0"}));
}

TEST_F(FlowEvents, TheSelfFormRunsOnTheObjectAndGivesNothingBack) {
  // Setting replaces the list, adding appends to it. The second set drops "first" and "silent",
  // and the add after it puts "first" in again, so the handler runs twice: duplicates are kept.
  // Both return 1, yet the self form gives null.
  EXPECT_EQ(run("setGenericEventHandler(\"evB\", \"first\"); addGenericEventHandler(\"evB\", \"silent\"); "
                "setGenericEventHandler(\"evB\", \"first\"); addGenericEventHandler(\"evB\", \"first\"); "
                "printf(isNULL(processGenericEventNow_Self(\"evB\", getLocalPlayer(), \"z\")));",
                kHandlers),
            (std::vector<std::string>{"first z", "first z", "1"}));
  EXPECT_EQ(paths("evB"), (std::vector<std::string>{"t.txt::first", "t.txt::first"}));
}

TEST_F(FlowEvents, CallbacksLandOnTheirComponents) {
  // Carries two components that react to use, to show that one call registers the handler on both
  // of them.
  eng::Object* both = engine.createObject("Both");
  auto* use = both->addComponent<SVM::TriggerUse>();
  auto* button = both->addComponent<FuncButton>();
  auto* volume = engine.createObject("Volume")->addComponent<SVM::TriggerMultiple>();
  eng::Object* target = engine.createObject("Target");
  frame();
  // The last call names an object without a component that reacts to use. It is passed over
  // without a message, so the problem list stays empty.
  run(std::string(kBot) +
      "setOnPlayerUse(findGameObjectByName(\"Both\"), \"used\"); "
      "setOnPlayerEnter(findGameObjectByName(\"Volume\"), \"entered\"); "
      "setOnBulletHit(findGameObjectByName(\"Target\"), \"hit\"); setOnPathDone(b, \"arrived\"); "
      "setOnDamageTaken(p, \"hurt\"); setOnPlayerUse(createGameObject(\"Nothing\"), \"used\");",
      "void hit(var by) { printf(\"hit by \" + getTeam(by)); }\n");
  EXPECT_TRUE(problems().empty());
  // All three lists must exist before the lines below read through them.
  ASSERT_TRUE(use->onUse && button->onUse && volume->svm_onPlayerTriggerEnter);
  EXPECT_EQ(use->onUse->toCall, (std::vector<std::string>{"t.txt::used"}));
  EXPECT_EQ(button->onUse->toCall, (std::vector<std::string>{"t.txt::used"}));
  EXPECT_EQ(volume->svm_onPlayerTriggerEnter->toCall, (std::vector<std::string>{"t.txt::entered"}));
  // The test gave Target no listener, so it is setOnBulletHit that adds one.
  auto* listener = target->getComponent<SVM::OnBulletHitListener>();
  ASSERT_TRUE(listener);
  // Leaves only what the hit handler prints for the check below.
  log.clear();
  listener->onBulletHit(bot->body()->object());
  // The handler runs in a script thread, so frames must pass before its output is complete. It
  // receives the object that hit, and from that getTeam finds the bot's team.
  stepThreads(engine, 10, 1.0f / 60.0f);
  EXPECT_EQ(printed(), (std::vector<std::string>{"hit by Reds"}));
}

// An empty event or key name is refused like a null, but with a different text: "object" instead
// of "arg". The index in brackets depends on the function: for setAIEventHandler the third
// argument is [1], while for setPlayerBind the second is [1]. Trailing spaces belong to the
// messages.
const CallMessage kEventMessages[] = {
    {"setGenericEventHandler(\"e\")", L::Warning, "Function_setGenericEventHandler: requires NON-null arg"},
    {"addGenericEventHandler(abs(), \"f\")", L::Warning, "Function_addGenericEventHandler: requires NON-null arg [0]"},
    {"addGenericEventHandler(\"\", \"f\")", L::Warning, "Function_addGenericEventHandler: requires NON-null object"},
    {"postGenericEvent()", L::Warning, "Function_postGenericEvent: requires NON-null arg"},
    {"processGenericEventNow_Self(abs())", L::Warning, "Function_processGenericEventNow_Self: requires NON-null arg [0]"},
    {"setOnPlayerUse(5, \"f\")", L::Warning, "Function_setOnPlayerUse: requires NON-null object"},
    {"setOnBulletHit(p)", L::Warning, "Function_setOnBulletHit: requires two arguments - object and function name"},
    {"setOnDeath(5, \"f\")", L::Warning, "Function_setOnDeath: NULL object given"},
    {"setAIEventHandler(b, \"e\", abs())", L::Warning, "Function_setAIEventHandler: requires NON-null arg [1]"},
    {"setPlayerBind(p, \"\", \"f\")", L::Warning, "Function_setPlayerBind: requires NON-null object [1]"},
    {"setVariableChangeHandler(5, \"v\", \"f\")", L::Warning, "Function_setVariableChangeHandler: requires NON-null object"},
    {"loadMap(abs())", L::Warning, "Function_loadMap: NULL str given"},
    {"setGameMode()", L::Error, "Function_setGameMode: requires one argument"},
    {"hideScene()", L::Warning, "Function_hideScene: requires 1 arguments!"},
    {"setDisabledForPlayers(p)", L::Error, "Function_setDisabledForPlayers: requires two arguments, check "},
    {"isSessionGlobal(\"k\")", L::Warning, "Function_isSessionGlobal: requires 2 args"},
    {"setMapGlobal(\"k\", abs())", L::Warning, "Function_setMapGlobal: requires NON-null arg [1]"},
    {"getMapGlobal(\"\")", L::Warning, "Function_getMapGlobal: requires NON-null object"},
    {"getCellValueByXY(p, 1)", L::Warning, "Function_getCellValueByXY: requires 3 arguments - object,x y "},
    {"setCellValueByXY()", L::Warning, "Function_setCellValueByXY: requires 3 arguments - object x y v"},
    {"getDataTableRowsCount(5)", L::Warning, "Function_getDataTableRowsCount: NULL object given"},
};

TEST_F(FlowEvents, ARefusedCallLogsItsOneMessage) { expectMessages(*this, kEventMessages, kBot); }

TEST_F(FlowEvents, SessionAndMapStoresKeepTheirValues) {
  // The rows build on each other, so their order matters. The text "1" matches the number 1 in
  // isSessionGlobal. The default 5 is returned for the unset "m1" but not stored, as the next row
  // still finds null; once 7 is set, the default no longer counts. The player has no table, which
  // gives an empty cell and 0 columns.
  const StatementCase cases[] = {
      {"setSessionGlobal(\"s1\", \"1\");", "isSessionGlobal(\"s1\", 1)", "1"},
      {"", "isSessionGlobal(\"s1\", 2)", "0"},
      {"", "isSessionGlobal(\"never set\", 1)", "0"},
      {"", "getSessionGlobal(\"s1\")", "1"},
      {"", "getMapGlobal(\"m1\", 5)", "5"},
      {"", "isNULL(getMapGlobal(\"m1\"))", "1"},
      {"setMapGlobal(\"m1\", 7);", "getMapGlobal(\"m1\", 5)", "7"},
      {"", "getCellValueByXY(p, 3, 4)", ""},
      {"", "getDataTableColumnsCount(p)", "0"},
  };
  expectPrintedAfter(*this, cases, kBot);
  run("setSessionGlobal(\"s2\", abs());");
  // Must hold before the first entry is read below.
  ASSERT_EQ(problems().size(), 1u);
  // The message goes on with details of the thread, which are not fixed, so only its start is
  // compared. The size check after it makes sure that something does follow.
  EXPECT_TRUE(problems()[0].starts_with("Function_setSessionGlobal: requires NON-null arg [1], check thread "));
  EXPECT_GT(problems()[0].size(), std::string("Function_setSessionGlobal: requires NON-null arg [1], check thread ").size());
  // The refused call must not leave an entry with a null value behind.
  EXPECT_FALSE(SVM::SessionGlobalVariables::Singleton().getVariable("s2"));
}

}  // namespace
}  // namespace script_api_test
