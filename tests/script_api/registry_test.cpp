// The built-in table: its size and aliases, the exact-name lookup, a built
// handler behind every name, and the argument helpers.

#include "builtin_fixture.h"

#include "core/main_objective_state.h"
#include "net/network_settings.h"
#include "script/svm_object.h"
#include "script_api/args.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace script_api_test {
namespace {

using namespace SVM;
using namespace SVM::FunctionAccessors;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Script names that share a handler with an earlier name, and that name.
const std::map<std::string, std::string> kAliases = {
    {"waitframe", "delay_frames"},
    {"delay_seconds", "delay_s"},
    {"delaySeconds", "delay_s"},
    {"containsIgnoreCase", "strContainsIgnoreCase"},
    {"strContains", "contains"},
    {"startWith", "startsWith"},
    {"setLayoutElementMinH", "setLayoutElementMinHeight"},
    {"setLayoutElementMinW", "setLayoutElementMinWidth"},
    {"centerPrintf", "centerPrint"},
    {"setElementScale", "setScale"},
    {"getScreenW", "getScreenWidth"},
    {"getScreenH", "getScreenHeight"},
    {"shuffleArray", "randomizeArrayOrder"},
    {"setElementPosition", "setPosition"},
    {"addToArrayEnd", "addToArray"},
    {"toFloat", "toNumber"},
    {"createElement", "spawnCharacterAt"},
    {"getSize", "getArraySize"},
    {"size", "getArraySize"},
    {"getGold", "getGoldCount"},
};

// Names are compared in lower case, so two that differ by case alone count as a duplicate even
// though the lookup tells them apart. Aliases such as delay_seconds and delaySeconds pass, since
// the underscore keeps them distinct.
TEST(BuiltinTable, HoldsEveryNameOnceOverItsHandlers) {
  const auto entries = list();
  EXPECT_EQ(entries.size(), kBuiltinCount);
  std::set<std::string> lowerNames;
  // Aliases collapse here because they repeat a handler, so this set is compared with the count of
  // handlers and not of names.
  std::set<std::string_view> handlers;
  for (const auto& e : entries) {
    EXPECT_TRUE(lowerNames.insert(lowered(e.name)).second) << e.name << " occurs twice (ignoring case)";
    EXPECT_TRUE(e.handler.starts_with("Function_")) << e.name;
    handlers.insert(e.handler);
  }
  EXPECT_EQ(handlers.size(), kHandlerCount);
}

// Rebuilds the alias map from the table and compares it as a whole, so an alias that is new, gone
// or attached to another name fails. The order of the table counts: the name listed first for a
// handler is the one the others refer to, so both getSize and size must point at getArraySize.
TEST(BuiltinTable, OnlyTheListedAliasesShareAHandler) {
  std::map<std::string_view, std::string_view> firstNameOf;  // handler -> first script name
  std::map<std::string, std::string> aliases;
  for (const auto& e : list()) {
    // If the handler is already present, emplace leaves the stored name alone and returns it with
    // fresh set to false, which marks the current name as an alias.
    const auto [it, fresh] = firstNameOf.emplace(e.handler, e.name);
    if (!fresh) aliases.emplace(std::string(e.name), std::string(it->second));
  }
  EXPECT_EQ(aliases, kAliases);
}

// A handler is normally called "Function_" plus the script name, as with abs and Function_abs. The
// map lists the exceptions letter by letter, because the handler names also appear as texts in
// logged messages.
TEST(BuiltinTable, HandlerNamesDifferFromTheScriptNameOnlyWhereKept) {
  const std::map<std::string_view, std::string_view> renamed = {
      {"counEnemies", "Function_countEnemies"},
      {"randomizeArrayOrder", "Function_radomizeArrayOrder"},
      {"atan", "Function_Atan"},
      {"atan2", "Function_Atan2"},
      {"lerpPosRotTowardsTransform", "Function_lerpPosRotTowardsTRansform"},
      {"contains", "Function_strContains"},
      {"addToArray", "Function_addToArrayEnd"},
      {"toNumber", "Function_toFloat"},
      {"getArraySize", "Function_getSize"},
      {"getGoldCount", "Function_getGold"},
  };
  for (const auto& e : list()) {
    // An alias carries the handler of its first name, so the naming rule cannot hold for it: size,
    // for example, leads to Function_getSize.
    if (kAliases.count(std::string(e.name))) continue;
    const auto it = renamed.find(e.name);
    const std::string expected = it != renamed.end() ? std::string(it->second) : "Function_" + std::string(e.name);
    EXPECT_EQ(e.handler, expected) << e.name;
  }
}

// Checks both directions, from names to built functions and back, so that neither a name without a
// function nor a function without a name can remain.
TEST(BuiltinTable, EveryNameHasABuiltHandler) {
  const HandlerTable& built = builtHandlers();
  for (const auto& e : list()) EXPECT_EQ(built.count(e.handler), 1u) << e.name;
  // No handler is built that no name reaches.
  std::set<std::string_view> reached;
  // Collected in full before the second comparison, since a handler may be reached by a name
  // anywhere in the table.
  for (const auto& e : list()) reached.insert(e.handler);
  for (const auto& [handler, function] : built) EXPECT_EQ(reached.count(handler), 1u) << handler;
}

using Registry = BuiltinTest;

TEST_F(Registry, EveryNameIsRegisteredWithTheDispatcher) {
  for (const auto& e : list()) EXPECT_TRUE(api().hasFunction(e.name)) << e.name;
  registerScriptBuiltins();  // a second call changes nothing and refuses nothing
  EXPECT_TRUE(problems().empty());
}

// Only the misspelt call drops out: "a" and "c" are printed around it, and the error is logged in
// between.
TEST_F(Registry, NamesAreExactAndAnUnknownSpellingDoesNotStopTheThread) {
  EXPECT_EQ(run("printf(\"a\"); Printf(\"b\"); printf(\"c\");"), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function Printf not found!"));
}

// Every name of the game-side families called without arguments, with absent
// values and with an object, a text, a number and an array: none says it is
// missing and the thread reaches its end. (Leaving the scene, quitting and
// opening links are left out: they act.)
TEST_F(Registry, NoNameIsLeftUnbuiltAndNoCallStopsTheThread) {
  // These settings are static and shared by the whole process. The calls below can overwrite them,
  // so their values are kept here and put back at the end.
  const std::string ip = net::NetworkSettings::MASTER_IP, ip6 = net::NetworkSettings::MASTER_IP_6;
  const uint16_t port = net::NetworkSettings::MASTER_PORT;
  const std::set<std::string_view> acting = {"exitToMainMenu", "handleCampaignSuccess", "closeApplication", "openURL"};
  // The object and the array are made once and passed to each built-in in turn, so later calls see
  // them in whatever state earlier ones left them.
  std::string body = "g = createGameObject(\"G\"); a = makeArray(g, 1); ";
  for (const auto& e : list()) {
    // The comparison relies on the order of the Family enum: families placed before Characters are
    // skipped.
    if (acting.count(e.name) || e.family < Family::Characters) continue;
    const std::string n(e.name);
    // Three calls per name: no arguments, three NULLs from abs(), and a mix of object, text,
    // number and array. The mix has four arguments, so built-ins that demand fewer are also called
    // with too many.
    body += n + "(); " + n + "(abs(), abs(), abs()); " + n + "(g, \"x\", 2, a); ";
  }
  body += "printf(\"end\");";
  const std::vector<std::string> out = run(body);
  // Asserted, because back() on an empty vector is undefined.
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "end");
  for (const auto& line : problems()) {
    // Other complaints are expected from such arguments and are let through. Just these two texts
    // mean that a name leads nowhere.
    EXPECT_EQ(line.find("not built yet"), std::string::npos) << line;
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
  }
  net::NetworkSettings::MASTER_IP = ip;
  net::NetworkSettings::MASTER_IP_6 = ip6;
  net::NetworkSettings::MASTER_PORT = port;
  // Another process-wide flag the calls may have switched, put back so that later tests do not
  // start with it on.
  MainObjectiveState::bJoinEnabled = false;
}

// The script's own abs prints its line and returns 42, so "own abs" comes before "42". The thread
// started in the other file still reaches the built-in and prints 3.
TEST_F(Registry, AScriptFunctionHidesABuiltInOnlyInItsOwnFile) {
  // The file has to be there before the script runs, since the thread is started by a name that
  // includes it.
  auto other = manager().createFile("void callAbs() { printf(abs(-3)); }\n", "other.txt");
  ASSERT_TRUE(other);
  EXPECT_EQ(run("x = abs(-3); printf(x); startThread(\"other.txt::callAbs\");",
                "void abs(var a) { printf(\"own abs\"); return 42; }\n"),
            (std::vector<std::string>{"own abs", "42", "3"}));
}

// The first call lacks its second argument and the second passes NULL for it, each with its own
// message. The last one is well formed and still adds no name, so myPrint stays unknown to both
// the script and the dispatcher.
TEST_F(Registry, SetFunctionAliasChecksItsArgumentsAndChangesNothing) {
  run("setFunctionAlias(\"x\"); setFunctionAlias(\"myPrint\", abs()); "
      "setFunctionAlias(\"myPrint\", \"printf\"); myPrint(\"z\");");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Function_setFunctionAlias: NULL object given"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Function_setFunctionAlias: NULL str given"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function myPrint not found!"));
  EXPECT_FALSE(api().hasFunction("myPrint"));
}

// The positions matter below: 0 is a numeric text, 1 a plain text, 2 an empty reference, 3 a
// vector and 4 a number. Indices from 5 on, and -1, lie outside.
TEST(ArgumentHelpers, FallBackToTheirDefaults) {
  const std::vector<ValueRef> args = {ScriptValue::makeString("2.5"), ScriptValue::makeString("x"), nullptr,
                                      ScriptValue::makeVector({1, 2, 3}), ScriptValue::makeFloat(4)};
  EXPECT_EQ(getStringValueSafe(ValueRef()), "NULL");
  EXPECT_EQ(getStringValueSafe(args, 0, "d"), "2.5");
  EXPECT_EQ(getStringValueSafe(args, 2, "d"), "d");
  EXPECT_EQ(getStringValueSafe(args, 5, "d"), "d");
  // A negative index is treated like one past the end and yields the default instead of reaching
  // outside the vector.
  EXPECT_EQ(getStringValueSafe(args, -1, "d"), "d");
  EXPECT_EQ(getStringValueSafe({}, 0, "d"), "d");
  // A text is parsed as a number, so "2.5" gives 2.5, while "x" and missing values fall back to 0.
  EXPECT_FLOAT_EQ(getFloatSafe(args, 0), 2.5f);
  EXPECT_FLOAT_EQ(getFloatSafe(args, 1), 0.0f);
  EXPECT_FLOAT_EQ(getFloatSafe(args, 2), 0.0f);
  EXPECT_FLOAT_EQ(getFloatSafe(args, 9), 0.0f);
  EXPECT_FLOAT_EQ(getFloatSafe(args, -1), 0.0f);
  EXPECT_EQ(getVec3Safe(args, 3), glm::vec3(1, 2, 3));
  // A single number is not spread over the three components; the result is the zero vector, as for
  // a missing argument.
  EXPECT_EQ(getVec3Safe(args, 4), glm::vec3(0.0f));
  EXPECT_EQ(getVec3Safe(args, 7), glm::vec3(0.0f));
  EXPECT_FALSE(getGameObjectSafe(args, 4));
  EXPECT_FALSE(getGameObjectSafe(args, 8));
}

// An argument that is an object can stand in wherever a position is asked for: the crate at (4, 5,
// 6) yields that vector, while the same value still yields its id when an object is wanted.
TEST_F(Registry, Vec3SafeOfAnObjectIsItsWorldPosition) {
  manager();  // binds the script language to the engine's scene
  eng::Object* object = engine.createObject("Crate");
  object->setPosition({4, 5, 6});
  const std::vector<ValueRef> args = {ScriptValue::makeEngineObject(idOf(object))};
  EXPECT_EQ(getVec3Safe(args, 0), glm::vec3(4, 5, 6));
  EXPECT_EQ(getGameObjectSafe(args, 0), idOf(object));
}

}  // namespace
}  // namespace script_api_test
