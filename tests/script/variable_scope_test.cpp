/*
 * Covers where script variables live and how a name is resolved to one of them. Plain lists are
 * tested first, then dotted names reaching into vectors and objects, then `$` names looked up in a
 * scene. After that come frames, which share a file's static variables, and the two global stores,
 * of which the map store goes away with its scene and the session store does not. Expressions run
 * through TestContext or ParseAST; captured logs show which failures speak up and which stay
 * quiet.
 */
#include "script/frame_scope.h"
#include "script/global_variables.h"
#include "script/parse_ast.h"
#include "script/script_file.h"
#include "script/variable_list.h"
#include "script_test_support.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using namespace SVM;
using script_test::FakeProperties;
using script_test::FakeScene;
using script_test::TestBuiltins;
using script_test::TestContext;

ValueRef num(float f) { return ScriptValue::makeFloat(f); }

// Assigning a vector shares its record, so writes to v.x and v.z show up in w. Text written to a
// component is converted, "2" to 2.
TEST(ScriptVariables, VectorMembersAndSharedRecords) {
  eng::LogCapture log;
  TestContext c;
  c.vars.setVariableInternal("w", ScriptValue::makeVector({3, 4, 0}));
  c.eval("v = w");
  c.eval("v.x = 6");
  c.eval("v.z = \"2\"");
  EXPECT_EQ(c.getVariable("w")->getVec3(), glm::vec3(6, 4, 2));
  // These two writes bring w back to (3, 4, 0), which makes the lengths below whole: 9 + 16 = 25,
  // root 5, and 3 / 5 and 4 / 5 for the normalized vector.
  c.eval("w.x = 3");
  c.eval("w.z = 0");

  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"w.x", "3"},           {"w.y", "4"},           {"w.magnitude", "5"}, {"w.sqrMagnitude", "25"},
      {"w.normalized", "(0.60, 0.80, 0.00)"},         {"w.normalized.y", "0.8"},
  };
  for (const Case& k : cases) {
    const ValueRef v = c.vars.getVariableInternal(k.name);
    ASSERT_TRUE(v) << k.name;
    EXPECT_EQ(v->getStringValue(), k.text) << k.name;
  }
  c.vars.setVariableInternal("zero", ScriptValue::makeVector({0, 0, 0}));
  // The zero vector has no direction; it normalizes to zeros and not to a division by 0.
  EXPECT_EQ(c.vars.getVariableInternal("zero.normalized")->getVec3(), glm::vec3(0));
  // Has to come before the unknown member below, which does log.
  EXPECT_TRUE(log.entries().empty());

  EXPECT_EQ(c.vars.getVariableInternal("w.w"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Unknown member of Vector3 w"));

  // Both writes are dropped: a component has no members of its own, and member names are
  // case-sensitive.
  c.eval("w.x.y = 1");
  c.eval("w.X = 9");
  EXPECT_EQ(c.getVariable("w")->getVec3(), glm::vec3(3, 4, 0));
}

TEST(ScriptVariables, MemberReadsOfThingsThatAreNoObjects) {
  eng::LogCapture log;
  TestContext c;
  c.eval("n = 5");
  EXPECT_EQ(c.vars.getVariableInternal("n.x"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Owner is not an object, it's Float, can't get x! See [ERROR]."));
  EXPECT_EQ(c.vars.getVariableInternal("missing.x"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "getVariableInternal: missing is null (of x)"));
  // The walk stops at the first missing owner, so the message names a and never gets to b.
  EXPECT_EQ(c.vars.getVariableInternal("missing.a.b"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "getVariableInternal: missing is null (of a)"));
  EXPECT_EQ(c.vars.getVariableInternal(""), nullptr);
  // Writes that cannot be applied are dropped quietly.
  log.clear();
  c.eval("missing.x = 1");
  c.eval("n.x = 1");
  EXPECT_EQ(c.number("n"), 5);
  // Only n is there; the dropped write did not create a variable called missing.
  EXPECT_EQ(c.vars.Count(), 1);
  EXPECT_TRUE(log.entries().empty());
}

// A small object graph: A.b leads to B, B.c is 7 and A.health is 50. Properties are keyed by the
// object's handle value and the property name.
class ObjectScope : public ::testing::Test {
 protected:
  void SetUp() override {
    a = scene.add("A");
    b = scene.add("B");
    // Both objects are registered as script objects on top of being in the scene, which matters
    // for the lookup order.
    scene.registerScriptObject(a);
    scene.registerScriptObject(b);
    props.values[{FakeScene::scriptObjectOf(a).value, "b"}] = ScriptValue::makeScriptObject(FakeScene::scriptObjectOf(b));
    props.values[{FakeScene::scriptObjectOf(b).value, "c"}] = num(7);
    props.values[{FakeScene::scriptObjectOf(a).value, "health"}] = num(50);
  }
  FakeScene scene;
  FakeProperties props;
  TestContext c;
  std::uint64_t a = 0, b = 0;
};

TEST_F(ObjectScope, DollarNamesReadObjectsAndTheirProperties) {
  eng::LogCapture log;
  const ValueRef objA = c.vars.getVariableInternal("$A");
  ASSERT_TRUE(objA);
  EXPECT_EQ(objA->type, ValueType::SVMObject);
  EXPECT_EQ(objA->getSVMObject(), FakeScene::scriptObjectOf(a));
  EXPECT_EQ(c.eval("$A.health + 1")->getFloatValue(), 51);
  // A read follows every dot: $A, then its b, which is B, then c on that object.
  EXPECT_EQ(c.vars.getVariableInternal("$A.b.c")->getFloatValue(), 7);
  c.eval("x = $A");
  // The same walk starts from an ordinary variable that holds the object.
  EXPECT_EQ(c.vars.getVariableInternal("x.b.c")->getFloatValue(), 7);

  // A name that finds nothing: an object value without a target, true in a
  // condition; its members read none without a message.
  const ValueRef missing = c.vars.getVariableInternal("$Missing");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isTrue());
  EXPECT_FALSE(missing->getSVMObject());
  EXPECT_EQ(c.vars.getVariableInternal("$Missing.position"), nullptr);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ObjectScope, WritesSplitAtTheFirstDot) {
  c.eval("$A.health = 10");
  const auto key = std::make_pair(FakeScene::scriptObjectOf(a).value, std::string("health"));
  EXPECT_EQ(props.values[key]->getFloatValue(), 10);
  c.eval("x = $A");
  c.eval("x.b.c = 1");
  // Unlike a read, a write takes all that follows the first dot as one property name, so A
  // receives "b.c" and B is not touched.
  EXPECT_EQ(props.writes.back(), std::to_string(FakeScene::scriptObjectOf(a).value) + ":b.c");
  const auto writes = props.writes.size();
  c.eval("$Missing.health = 5");
  // Without a target there is nothing to write to, and the property store is not called at all.
  EXPECT_EQ(props.writes.size(), writes);

  // A bare `$` name can be assigned, but reading it always looks up the object.
  c.eval("$A = 3");
  // The value is stored under the name with its `$`.
  EXPECT_TRUE(c.vars.hasVariableNamed("$A"));
  EXPECT_EQ(c.vars.getVariableInternal("$A")->type, ValueType::SVMObject);
}

TEST_F(ObjectScope, LookupOrder) {
  // Registered script objects come first, then active objects, then a
  // depth-first search of the scene that includes inactive objects.
  const auto activeTwin = scene.add("B");
  // The twin is active and has the same name, but it is not registered, so the registered B wins.
  EXPECT_EQ(ASTVariableList::getSVMObjectForGetterName("B"), FakeScene::scriptObjectOf(b));
  (void)activeTwin;

  // The third argument is false for inactive objects and the second is the parent. Root holds
  // Branch and a Target, and Branch holds another Target.
  const auto root = scene.add("Root", 0, false);
  const auto branch = scene.add("Branch", root, false);
  const auto deep = scene.add("Target", branch, false);
  scene.add("Target", root, false);
  // The search goes through all of Branch before it reaches Root's second child, so the deeper
  // Target is found first.
  EXPECT_EQ(ASTVariableList::getSVMObjectForGetterName("Target"), FakeScene::scriptObjectOf(deep));
  EXPECT_EQ(ASTVariableList::FindIncludingInactive("Root").value, root);
  EXPECT_FALSE(ASTVariableList::getSVMObjectForGetterName("Nobody"));

  const auto shown = scene.add("Target");
  // Once an active Target exists, neither of the inactive ones is considered.
  EXPECT_EQ(ASTVariableList::getSVMObjectForGetterName("Target"), FakeScene::scriptObjectOf(shown));
}

// There is no FakeScene here. The name still gives an object value, only without a target, and
// unlike a name not found in a scene it logs a warning.
TEST(ScriptVariables, NoSceneMeansNoObjects) {
  eng::LogCapture log;
  TestContext c;
  const ValueRef v = c.vars.getVariableInternal("$Thing");
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->getSVMObject());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "No scene to look up the object Thing"));
}

TEST(ScriptVariables, ListQueriesAndSelfTests) {
  eng::LogCapture log;
  ASTVariableList list;
  list.setVariableInternal("a", num(1));
  list.setVariableInternal("t", ScriptValue::makeString("te"));
  // Adds the name without a value; it is counted and printed as NULL.
  list.registerVariable("empty");
  // Variables are listed in the order in which they were added.
  EXPECT_EQ(list.getVarsAsString(), "a=1, t=te, empty=NULL");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.getByIndex(1)->name, "t");
  EXPECT_EQ(list.getByIndex(3), nullptr);
  EXPECT_TRUE(list.isVariableTrue("a"));
  EXPECT_FALSE(list.isVariableTrue("nothing"));
  // A missing variable is neither true nor false, so one query is not the negation of the other.
  EXPECT_FALSE(list.isVariableFalse("nothing"));
  EXPECT_TRUE(list.isVariableIntegerValue("a", 1));
  EXPECT_EQ(list.getVariableInteger("nothing", 9), 9);
  EXPECT_EQ(list.getVariableFloat("a", 9), 1.0f);
  EXPECT_TRUE(list.getVariableBoolean("t", false));

  // The tolerance is wider than that of script equality: 1 passes for 1.005, a difference of
  // 0.005.
  EXPECT_TRUE(list.assertVariable("a", 1.005f));
  EXPECT_FALSE(list.assertVariable("a", 2.0f));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "assertVariable: a has wrong value, has 1,  should be 2"));
  EXPECT_FALSE(list.assertVariable("zz", 2.0f));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "assertVariable: zz is not present at all, it should be 2"));
  EXPECT_TRUE(list.assertVariable("t", "te"));
  log.clear();
  // The text form fails without a message when the variable is missing, while the number form
  // above logs an error.
  EXPECT_FALSE(list.assertVariable("zz", "x"));
  EXPECT_TRUE(log.entries().empty());
}

TEST(ScriptVariables, FrameUsesTheFileStaticsFirst) {
  ScriptFile file("test.txt");
  ScriptFunction function;
  // The frame gets to the static variables through its function's owner file.
  function.ownerFile = &file;
  file.staticVars->setVariableInternal("s", num(1));
  file.staticVars->setVariableInternal("sv", ScriptValue::makeVector({0, 0, 0}));
  FrameScope frame(&function);

  // A name already among the statics is written there and any other goes to the frame, so s
  // changes in the file and local stays in the frame.
  frame.setVariableInternal("s", num(3));
  frame.setVariableInternal("sv.x", num(1));
  frame.setVariableInternal("local", num(4));
  EXPECT_EQ(file.staticVars->getVariableInternal("s")->getFloatValue(), 3);
  EXPECT_EQ(file.staticVars->getVariableInternal("sv")->getVec3().x, 1);
  EXPECT_FALSE(frame.vars.hasVariableNamed("s"));
  EXPECT_TRUE(frame.vars.hasVariableNamed("local"));
  EXPECT_FALSE(file.staticVars->hasVariableNamed("local"));
  EXPECT_EQ(frame.getVariableInternal("sv.x")->getFloatValue(), 1);
  // Only the part before the dot decides; the member need not exist.
  EXPECT_TRUE(frame.isStaticVar("sv.anything"));
  EXPECT_FALSE(frame.isStaticVar("local"));

  // A frame without a function has no statics, so s becomes its own variable and the file's value
  // plays no part.
  FrameScope bare;
  bare.setVariableInternal("s", num(5));
  EXPECT_EQ(bare.getVariableInternal("s")->getFloatValue(), 5);
}

TEST(ScriptGlobals, MapGlobalsLiveWithTheirScene) {
  FakeScene scene;
  MapGlobalVariables& store = MapGlobalVariables::Singleton();
  // The first use of the store creates its host object in the current scene.
  EXPECT_EQ(scene.created, std::vector<std::string>{"SVMGlobalMapVariables_RemovedOnSceneChange"});
  EXPECT_EQ(&MapGlobalVariables::Singleton(), &store);

  // The cached flags are matched without regard to case, unlike the typed session values.
  store.setVariable("BDISABLEFRIENDLYFIRE_WITHINSELFTEAM", num(1));
  store.setVariable("bDisableFriendlyFire_ForFriendlyTeam", ScriptValue::makeString("yes"));
  EXPECT_TRUE(store.globalsCache.bDisableFriendlyFire_WithinSelfTeam());
  EXPECT_TRUE(store.globalsCache.bDisableFriendlyFire_ForFriendlyTeam());
  store.setVariable("kept", num(2));

  // Stands for the scene going away with its host object. The test then fetches the store anew
  // instead of going on with the earlier reference.
  MapGlobalVariables::onHostSceneUnloaded();
  EXPECT_EQ(MapGlobalVariables::existing(), nullptr);
  MapGlobalVariables& fresh = MapGlobalVariables::Singleton();
  EXPECT_EQ(fresh.getVariable("kept"), nullptr);
  EXPECT_FALSE(fresh.globalsCache.bDisableFriendlyFire_WithinSelfTeam());
  // Drops the store again so that later tests do not start with this one.
  MapGlobalVariables::onHostSceneUnloaded();
}

TEST(ScriptGlobals, StoresAsEvaluationContexts) {
  eng::LogCapture log;
  TestBuiltins builtins;
  MapGlobalVariables& map = MapGlobalVariables::Singleton();
  ParseAST parser;
  auto tree = parser.parseAST("x = sqrt(16) + nosuch()", &map);
  ASSERT_TRUE(tree);
  tree->evaluateAST(map);
  // The unknown function yields no value, and plus with a missing operand gives the other one, so
  // 4 + nothing is 4.
  EXPECT_EQ(map.getVariable("x")->getFloatValue(), 4);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "MapGlobalVariables: Failed to find function nosuch"));
  MapGlobalVariables::onHostSceneUnloaded();

  SessionGlobalVariables& session = SessionGlobalVariables::Singleton();
  session.setVariable("level", num(5));
  ParseAST conditionParser;
  auto condition = conditionParser.parseAST("level >= 3 && unknownName == 0", &session);
  ASSERT_TRUE(condition);
  // An unknown name equals 0, so the second half holds as well as 5 >= 3.
  EXPECT_TRUE(condition->evaluateAST(session)->isTrue());
  ParseAST broken;
  auto bad = broken.parseAST("!(x)", &session);
  ASSERT_TRUE(bad);
  // The tree is built without complaint, and only evaluating it fails, with no value and an error
  // in the log.
  EXPECT_EQ(bad->evaluateAST(session), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "SessionGlobalVariables - AST error"));
}

TEST(ScriptGlobals, SessionGlobalsKeepTypedCopies) {
  SessionGlobalVariables& session = SessionGlobalVariables::Singleton();
  session.setVariable("disablebloodeffects", num(1));
  // The typed copy listens to the exact spelling only. The lower-case name is stored as an
  // ordinary variable and leaves the copy at 0.
  EXPECT_EQ(SessionGlobalVariables::getFast_DisableBloodEffects(), 0);
  EXPECT_TRUE(session.getSessionGlobalBoolean("disablebloodeffects", false));
  session.setVariable("DisableBloodEffects", num(1));
  EXPECT_EQ(SessionGlobalVariables::getFast_DisableBloodEffects(), 1);
  session.setVariable("ScaleFor2DProjectionHints", "0.5");
  EXPECT_EQ(SessionGlobalVariables::getFast_ScaleFor2DProjectionHints(), 0.5f);
  // The variable exists, so its 0.5 is cut to 0; the default 7 is for absent names.
  EXPECT_EQ(session.getSessionGlobalInteger("ScaleFor2DProjectionHints", 7), 0);
  EXPECT_EQ(session.getSessionGlobalInteger("absent", 7), 7);

  SessionGlobalVariables::setSessionGlobalSafe("viaSafe", "1");
  EXPECT_TRUE(SessionGlobalVariables::getSessionGlobalBooleanSafe("viaSafe", false));
  EXPECT_EQ(SessionGlobalVariables::getSessionGlobalIntegerSafe("viaSafe", 0), 1);

  // A scene change drops map globals only.
  MapGlobalVariables::Singleton().setVariable("m", num(1));
  MapGlobalVariables::onHostSceneUnloaded();
  EXPECT_EQ(MapGlobalVariables::Singleton().getVariable("m"), nullptr);
  // Read after the unload to show that session values outlast a scene.
  EXPECT_EQ(session.getVariable("viaSafe")->getStringValue(), "1");
  // The check above created a new map store by asking for it, so that one is dropped too.
  MapGlobalVariables::onHostSceneUnloaded();
}

}  // namespace
