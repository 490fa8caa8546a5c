// Condition scripts of catalogue entries run during the parse: compiled once
// under "PackageScriptForSkip::" + alias, stepped at most 100 times by
// 0.01 s, and the value they returned decides; a script that cannot run
// drops only its own entry, and one that does not end is stopped.

#include "content_fixture.h"

#include "engine/text.h"
#include "script/builtins.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_value.h"

namespace content_test {
namespace {

class SkipCondition : public ContentTest {
 protected:
  SkipCondition() {
    // The one waiting built-in these scripts need: wait(seconds).
    SVM::FunctionAccessors::api().registerFunction("wait", [](SVM::ScriptThread* t, std::span<const SVM::ValueRef> a) {
      if (t && !a.empty() && a[0]) t->delaySeconds(a[0]->getFloatValue());
      return SVM::ValueRef();
    });
  }
  ~SkipCondition() override { SVM::FunctionAccessors::api().unregisterFunction("wait"); }

  std::vector<std::string> listedMaps(const std::string& entries) {
    BundlesManager* manager = BundlesManager::Singleton();
    const CatalogueParse p = parseCatalogue(catalogue(entries), manager->rules());
    std::vector<std::string> out;
    for (const auto& m : p.maps) out.push_back(*m->sceneName);
    return out;
  }
  static std::string map(const std::string& name, const std::string& script) {
    return "<map><sceneName>" + name + "</sceneName><alias>" + name + "</alias><skipIfScriptTrue>" +
           script + "</skipIfScriptTrue></map>";
  }
};

TEST_F(SkipCondition, TheReturnedValueDecides) {
  struct Case {
    const char* what;
    const char* script;
    bool listed;
  } cases[] = {
      {"true at once", "void C() { return 1; }", false},
      {"false at once", "void C() { return 0; }", true},
      {"an empty text is false", "void C() { return \"\"; }", true},
      {"true after 99 waits of 0.01 s", "void C() { n = 0; while(n < 99) { n += 1; wait(0.01); } return 1; }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Escaped for the document: the scripts use '<'.
    std::string script = eng::replaceAll(c.script, "<", "&lt;");
    EXPECT_EQ(listedMaps(map("M", script)).size(), c.listed ? 1u : 0u);
  }
  EXPECT_FALSE(log.contains("infinite loop"));
  const auto& files = SVM::ScriptManager::existing()->files();
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.back()->fileName, "PackageScriptForSkip::M");
}

TEST_F(SkipCondition, AScriptThatDoesNotEndIsStoppedAfterAHundredSteps) {
  // The value returned so far (by f) decides after the stop.
  EXPECT_EQ(listedMaps(map("A", "void C() { f(); while(1) { wait(0.01); } } void f() { return 1; }") +
                       map("B", "void C() { f(); while(1) { wait(0.01); } } void f() { return 0; }")),
            std::vector<std::string>{"B"});
  EXPECT_EQ(logCount("Did you really put infinite loop in script condition for bundle?!"), 2);
  for (const auto& t : SVM::ScriptManager::existing()->liveThreads()) EXPECT_TRUE(t->isFinished());
}

TEST_F(SkipCondition, AScriptThatCannotRunDropsOnlyItsEntry) {
  EXPECT_EQ(listedMaps(map("NoFunction", "x = 1;") + map("NoValue", "void C() { x = 1; }") +
                       map("Loops", "void C() { while(1) { wait(0.01); } }") + "<map><sceneName>Fine</sceneName></map>"),
            std::vector<std::string>{"Fine"});
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "map 'NoFunction' left out: its skipIfScriptTrue script"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "map 'NoValue' left out: its skipIfScriptTrue script gave no value"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "map 'Loops' left out"));
}

TEST_F(SkipCondition, IsNeverRunForAnEntryTheFiltersAlreadyDecided) {
  GameConfig::set(GameConfig::kSpecialKey, "key1");  // the manager reads it when it is made
  EXPECT_EQ(listedMaps("<map><sceneName>Keyed</sceneName><alwaysShowIfSpecialKey>key1</alwaysShowIfSpecialKey>"
                       "<skipIfScriptTrue>void C() { return 1; }</skipIfScriptTrue></map>"
                       "<map><sceneName>Off</sceneName><enabled>0</enabled>"
                       "<skipIfScriptTrue>void C() { while(1) { wait(0.01); } }</skipIfScriptTrue></map>"),
            std::vector<std::string>{"Keyed"});
  EXPECT_FALSE(log.contains("infinite loop"));
}

}  // namespace
}  // namespace content_test
