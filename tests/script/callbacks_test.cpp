// Callback lists, groups and intervals; the generic event bus; script
// objects with their properties, click list and contact relays.

#include "runtime_fixture.h"

#include "script/callback_list.h"
#include "script/generic_events.h"
#include "script/svm_object.h"

#include <array>

namespace script_test {
namespace {

using namespace SVM;
using CallbacksTest = RuntimeTest;

// The handlers leave different traces in out. The first weighs its arguments, so 1 and 2 give 12
// and a swap would give 21. The last one pauses for a frame before it returns, which separates
// values that are ready at once from those that come too late.
constexpr const char* kHandlers =
    "void a(var x, var y) { out(x * 10 + y); }\n"
    "void b(var x) { out(\"b\" + x); }\n"
    "void none() { out(\"none\"); }\n"
    "void five() { return 5; }\n"
    "void nothing() { }\n"
    "void waits() { delay_frames(1); return 9; }\n";

TEST_F(CallbacksTest, AGroupRunsItsListsInRegistrationOrderWithTheirValues) {
  file(kHandlers, "h");
  SVMCallbacksGroup group;
  group.addNext("hit", "h::a");
  group.addNext("hit", "h::b");
  group.addNext("hit", "h::none");
  group.addNext("hit", "h::a");
  group.setSingle("other", "h::b");
  std::vector<std::string> actions;
  // An action gets four values whatever was passed. Three values with offset 1 leave two, 1 and 2,
  // so v3 is null and the entry reads "1-".
  group.addNext("hit", [&](ObjectId, const ValueRef& v0, const ValueRef&, const ValueRef&, const ValueRef& v3) {
    actions.push_back(v0->getStringValue() + (v3 ? "+" : "-"));
  });
  EXPECT_EQ(group.getTypesCount(), 2);
  EXPECT_EQ(group.getTypeName(1), "other");
  const std::array<ValueRef, 3> values = {ScriptValue::makeString("skip"), ScriptValue::makeFloat(1),
                                          ScriptValue::makeFloat(2)};
  // Offset 1 skips the first value, so handlers see 1 as their first argument. Without run-now
  // there is no result to return yet, and a name without a list is not an error.
  EXPECT_FALSE(group.executeAll("hit", {}, values, 1, false));
  EXPECT_FALSE(group.executeAll("unknown", {}, values, 0, false));
  runToEnd();
  // Threads start in path order; a function with one parameter ignores the second value.
  EXPECT_EQ(out, (std::vector<std::string>{"12", "b1", "none", "12"}));
  EXPECT_EQ(actions, (std::vector<std::string>{"1-"}));
}

TEST_F(CallbacksTest, RunNowGivesTheLastReturnValueOfThreadsThatReturnedBeforeWaiting) {
  file(kHandlers, "h");
  SVMCallbackList list;
  // The value comes from the first path even though others follow it: a handler without a return
  // value does not clear it, one that is still waiting has none to give, and a missing one is
  // logged and passed over.
  for (const char* path : {"h::five", "h::nothing", "h::waits", "h::missing"}) list.addNext(path);
  const ValueRef result = list.executeAll({}, {}, 0, true);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->type, ValueType::Float);
  EXPECT_FLOAT_EQ(result->getFloatValue(), 5);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "SVMCallbackList: failed to create tread for h::missing"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "runScriptFileOn: failed to run h::missing"));
  // Threads run at once stay listed; the waiting one ends in the next frame.
  EXPECT_EQ(manager().liveThreads().size(), 3u);
  // Of the four paths three gave threads. This frame lets the waiting one finish, and the list of
  // live threads is empty after it.
  step();
  EXPECT_TRUE(manager().liveThreads().empty());
  // Setting a single handler drops the four earlier ones. The one left waits a frame before
  // returning 9, so running it now yields no value.
  list.setSingle("h::waits");
  EXPECT_FALSE(list.executeAll({}, {}, 0, true));
  EXPECT_EQ(list.toCall.size(), 1u);
}

TEST_F(CallbacksTest, IntervalsRunWhenDueAndNegativeOnesNever) {
  file(kHandlers, "h");
  eng::Object* o = engine.createObject("timer");
  SVMObject* svm = ScriptManager::getSVMObject(o);
  step();  // the script object starts and registers
  svm->setInterval("h::b", 0.25f);
  svm->setInterval("h::none", 0.0f);
  // This handler prints a bare number, so a run of it would show as text that starts with a digit.
  // The last check counts such texts.
  svm->setInterval("h::a", -1.0f);
  for (int i = 0; i < 6; ++i) step(0.1f);
  // Started in frames 1 to 6, each thread runs in the next frame: "none"
  // every frame, "b" at once and again once 0.25 s have run out (frame 4).
  auto starting = [&](char c) { return std::count_if(out.begin(), out.end(), [&](const std::string& s) { return s[0] == c; }); };
  // Six frames start six threads, but the one started in the sixth has not run when the loop ends,
  // which leaves five.
  EXPECT_EQ(std::count(out.begin(), out.end(), "none"), 5);
  EXPECT_EQ(starting('b'), 2);
  EXPECT_EQ(starting('1') + starting('0'), 0);
}

TEST_F(CallbacksTest, APostedEventReachesEveryRegisteredHandler) {
  file("void one(var v) { out(\"one\" + v); }\nvoid two(var v) { out(\"two\" + v); return v; }\n", "ev");
  std::vector<std::string> catalogue;
  // The catalogue handler receives the whole span of values with the offset, unlike the script
  // handlers, which get their values already shifted. It has to apply the offset itself.
  GenericEvents::setCatalogueEventHandler([&](std::string_view name, ObjectId, std::span<const ValueRef> values,
                                              int offset) {
    catalogue.push_back(std::string(name) + ":" + values[static_cast<std::size_t>(offset)]->getStringValue());
  });
  GenericEvents::addGenericEventHandler("boom", "ev::one");
  // The same path may be registered twice and then runs twice, as "two7" appearing two times
  // shows.
  GenericEvents::addGenericEventHandler("boom", "ev::two");
  GenericEvents::addGenericEventHandler("boom", "ev::two");
  EXPECT_FALSE(GenericEvents::postGenericEvent("boom", {}, 7, false));
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"one7", "two7", "two7"}));
  // With run-now the handlers' last value comes back at once.
  const ValueRef result = GenericEvents::postGenericEvent("boom", {}, 8, true);
  ASSERT_TRUE(result);
  EXPECT_FLOAT_EQ(result->getFloatValue(), 8);
  // setGeneric leaves one handler; unknown events reach only the catalogue.
  out.clear();
  GenericEvents::setGenericEventHandler("boom", "ev::one");
  GenericEvents::postGenericEvent("boom", {}, "x", false);
  GenericEvents::postGenericEvent("quiet", {}, "y", false);
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"onex"}));
  // The catalogue hears of every post here, run-now or not, with or without handlers. Posting
  // "quiet" does not create an entry either, so the count of events stays 1.
  EXPECT_EQ(catalogue, (std::vector<std::string>{"boom:7", "boom:8", "boom:x", "quiet:y"}));
  EXPECT_EQ(GenericEvents::getGenericEventsCount(), 1);
  // A script can post to handlers of another file.
  start("void MyTest() { postGenericEvent(\"boom\", \"z\"); }\n");
  runToEnd();
  EXPECT_EQ(out.back(), "onez");
  // The handler refers to the local vector above and outlives this test unless it is cleared,
  // because the event bus is shared. A later post would then write into a dead vector.
  GenericEvents::setCatalogueEventHandler(nullptr);
}

TEST_F(CallbacksTest, ScriptObjectPropertiesAndTheirEdgeNames) {
  eng::Object* o = engine.createObject("crate");
  SVMObject* svm = ScriptManager::getSVMObject(o);
  EXPECT_FALSE(svm->getPropertyValue("hp"));
  EXPECT_EQ(svm->getPropertyInt("hp", 42), 42);
  // This write stores nothing: vars is not even created, and the part before the dot does not
  // become a property either.
  svm->setPropertyValue("qqqqqqqqqqq.x", 1);
  EXPECT_FALSE(svm->vars);
  svm->setPropertyValue("name", std::string_view("abc"));
  // Adding an integer follows the type already there: the text "abc" becomes "abc5", while the
  // absent count starts from zero and becomes 3.
  svm->addPropertyValueInteger("name", 5);
  svm->addPropertyValueInteger("count", 3);
  EXPECT_EQ(svm->getPropertyString("name"), "abc5");
  EXPECT_EQ(svm->getPropertyInt("count", 0), 3);
  EXPECT_FALSE(svm->getPropertyValue("qqqqqqqqqqq"));
  // Scripts reach them through "$crate" once the object has started.
  EXPECT_FALSE(manager().findFirstObject("crate"));
  step();
  EXPECT_EQ(manager().findFirstObject("crate"), svm);
  start("void MyTest() { out($crate.count); $crate.count = 9; }\n");
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"3"}));
  EXPECT_EQ(svm->getPropertyInt("count", 0), 9);
  // After the object is destroyed, a frame has to pass before the check that its name is no longer
  // found.
  engine.destroy(o);
  step();
  EXPECT_FALSE(manager().findFirstObject("crate"));
}

TEST_F(CallbacksTest, ClicksAndContactRelaysRunTheirOneHandlerOnTheObject) {
  file("void first(var c) { out(\"first\"); }\nvoid second(var c) { out(\"second \" + self); }\n"
       "void click() { out(\"click\"); }\n",
       "r");
  eng::Object* o = engine.createObject("door");
  SVMObject* svm = ScriptManager::getSVMObject(o);
  svm->buttonClickHandler();  // no list yet: nothing
  svm->setOnClick("r::click");
  svm->buttonClickHandler();
  svm->setOnCollisionEnter("r::first");
  // The second call replaces the handler in the relay that the first call added. The object keeps
  // one relay of this kind, and "first" can come only from the trigger exit.
  svm->setOnCollisionEnter("r::second");
  svm->setOnTriggerExit("r::first");
  EXPECT_EQ(o->getComponents<SVMObject_OnCollisionEnter>().size(), 1u);
  // The physics layer calls the hooks; the records are not read here.
  alignas(std::max_align_t) unsigned char record[64] = {};
  // The loop goes through the base class, so each component gets both calls, and a relay must
  // answer only the one it is made for. A relay that reacted to both would add a line to out.
  for (auto* relay : o->getComponents<eng::Component>()) {
    relay->onCollisionEnter(*reinterpret_cast<const eng::Collision*>(record));
    relay->onTriggerExit(nullptr);
  }
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"click", "second [Object=door]", "first"}));
}

TEST_F(CallbacksTest, BulletHitListenerPassesTheAttacker) {
  file("void hit(var who) { out(self + \" by \" + who); }\n", "b");
  eng::Object* target = engine.createObject("target");
  eng::Object* shooter = engine.createObject("shooter");
  auto* listener = target->addComponent<OnBulletHitListener>();
  // Calls before a handler is set do nothing, so two lines are expected from the four calls. An
  // attacker that is null still runs the handler, and the script prints it as 0.
  listener->onBulletHit(shooter);  // no handler yet
  listener->setOnBulletHit("b::hit");
  listener->onBulletHit(shooter);
  OnDeathListener::callForIfRequired(target, shooter);  // carries none: nothing
  OnDeathListener::setOnDeathListener(target, "b::hit");
  OnDeathListener::callForIfRequired(target, nullptr);
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"[Object=target] by [Object=shooter]", "[Object=target] by 0"}));
}

}  // namespace
}  // namespace script_test
