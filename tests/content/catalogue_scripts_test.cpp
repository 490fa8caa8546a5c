// The catalogue's scripts: the autorun of packages from their asset and
// script bundles, the catalogue event handlers with the names their files are
// compiled under, map start scripts with their conditions, and script
// bundles fetched straight from an address, which run only with the
// catalogue's checksum.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/bundle_digests.h"
#include "engine/io/fake_http_server.h"
#include "engine/text.h"
#include "script/builtins.h"
#include "script/generic_events.h"
#include "script/global_variables.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_value.h"

namespace content_test {
namespace {

using Names = std::vector<std::string>;

// Runs catalogue scripts in an engine with the content installed and records what they print.
// Tests load entries into the manager, start something, and advance frames for the threads that
// wait for the next update.
class CatalogueScripts : public ContentTest {
 protected:
  CatalogueScripts() {
    bundle_digests::clear();
    installContent(engine);
    // Handler files are numbered from this static counter, so names such as
    // "GameXMLScript_onA_Handler0" can only be expected when it starts at 0.
    EventHandlerInternal::totalParsed = 0;
    SVM::GenericEvents::resetEventHandlers();
    // Replaces output by a recorder. A call without arguments or with a null first value is
    // recorded as an empty string, which keeps the number of calls visible.
    SVM::FunctionAccessors::api().registerFunction("printf", [this](SVM::ScriptThread*, std::span<const SVM::ValueRef> a) {
      printed.push_back(!a.empty() && a[0] ? a[0]->getStringValue() : std::string());
      return SVM::ValueRef();
    });
  }
  // The registered function holds a pointer to this fixture and the function table outlives it, so
  // the entry has to go before the fixture does.
  ~CatalogueScripts() override { SVM::FunctionAccessors::api().unregisterFunction("printf"); }

  BundlesManager& manager() { return *BundlesManager::Singleton(); }
  void load(const std::string& entries) {
    CatalogueParse p = parseCatalogue(catalogue(entries), plainRules());
    manager().allAvailableMaps = std::move(p.maps);
    manager().allAvailablePacks = std::move(p.packs);
    manager().allAvailableHandlers = std::move(p.handlers);
  }
  // Stores the bundle and gives the catalogue elements naming it with its checksum.
  std::string bundle(const std::string& element, const std::string& checksum, const std::string& name, const Bytes& bytes) {
    // The stored bytes and the checksum in the returned elements come from the same data, so the
    // bundle passes the checksum test.
    store(name, bytes);
    return "<" + element + ">" + name + "</" + element + "><" + checksum + ">" + md5Of(bytes) + "</" + checksum + ">";
  }
  std::string assetBundle(const std::string& name, const Files& files, const std::string& entry) {
    return bundle("package_single", "package_single_checksum_android", name, servedAssetBundle(files, entry));
  }
  std::string scriptBundle(const std::string& name, const Files& files) {
    return bundle("class", "class_checksum", name, servedScriptBundle(files));
  }
  // The leading handlerBody opens a new handler, so several results can be joined inside one
  // eventHandler. An empty condition leaves the element out altogether.
  static std::string handler(const std::string& event, const std::string& script, const std::string& condition = "") {
    return "<handlerBody/><eventName>" + event + "</eventName><script>" + script + "</script>" +
           (condition.empty() ? "" : "<condition>" + condition + "</condition>");
  }
  std::vector<std::string> fileNames() {
    std::vector<std::string> out;
    // The files known to the script manager, in its own order; the tests use them to see what was
    // compiled and under which name.
    for (const auto& f : SVM::ScriptManager::Singleton()->files()) out.push_back(f->fileName);
    return out;
  }

  Names printed;
  RecordingEvents events;
};

TEST_F(CatalogueScripts, PackagesMarkedToRunAtStartRunFromBothOfTheirBundlesInListOrder) {
  // The scriptPath gives file and function around "::". Here "start" without an ending finds
  // text/start.txt in the asset bundle and "start" in the script bundle, so one path runs a
  // function from each.
  load("<package><alias>first</alias><bAutoRunOnStart>1</bAutoRunOnStart><scriptPath>start::Go</scriptPath>" +
       assetBundle("http://cdn/p/first.zip", {{"text/start.txt", "void Go() { printf(\"first asset\"); }"}}, "first") +
       scriptBundle("http://cdn/s/first.class", {{"start", "void Go() { printf(\"first class\"); }"}}) + "</package>" +
       "<package><alias>second</alias><bAutoRunOnStart>1</bAutoRunOnStart><scriptPath>b.txt::Go</scriptPath>" +
       scriptBundle("http://cdn/s/second.class", {{"b.txt", "void Go() { printf(\"second\"); }"}}) + "</package>" +
       "<package><alias>absent</alias><bAutoRunOnStart>1</bAutoRunOnStart><scriptPath>b.txt::Go</scriptPath>"
       "<class>http://cdn/s/absent.class</class></package>" +
       "<package><alias>manual</alias><scriptPath>b.txt::Go</scriptPath>" +
       scriptBundle("http://cdn/s/manual.class", {{"b.txt", "void Go() { printf(\"manual\"); }"}}) + "</package>" +
       "<package><alias>noasset</alias><bAutoRunOnStart>1</bAutoRunOnStart><scriptPath>missing::Go</scriptPath>" +
       assetBundle("http://cdn/p/noasset.zip", {{"text/other.txt", "x"}}, "noasset") + "</package>" +
       "<eventHandler>" + handler("onPostStartAutoRunPackages", "void H() { printf(\"handler\"); }") + "</eventHandler>");
  // The listener has to be in place before the start, since its ready count is checked right after
  // the call.
  manager().initEvents = &events;
  manager().startAutoRunPackages();
  EXPECT_EQ(events.ready, 1);
  EXPECT_EQ(printed, Names{"handler"}) << "the handler ran at once; the packages' threads run in the next update";
  frames(2);
  EXPECT_EQ(printed, (Names{"handler", "first asset", "first class", "second"}));
  EXPECT_TRUE(log.contains("BundlesManager::startAutoRunPackages_internal: There are 5 allAvailablePacks."));
  // The three are first, second and noasset. The last one is started because its bundle is on
  // disk; its missing script then prints nothing and logs no error.
  EXPECT_EQ(logCount("BundlesManager::startAutoRunPackages_internal: need to start "), 3);
  EXPECT_FALSE(log.contains("need to start absent")) << "not on disk: not started, nothing logged";
  EXPECT_FALSE(log.contains("need to start manual"));
  EXPECT_TRUE(log.contains("BundlesManager::startAutoRunPackages_internal: Packages have been started."));
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  EXPECT_EQ(fileNames().size(), 4u);  // the text asset, two script files and the handler, each compiled once
}

TEST_F(CatalogueScripts, CatalogueHandlersRunOnEveryPostedEventInOrder) {
  load("<eventHandler><alias>one</alias>" + handler("onA", "void H(var v) { printf(\"a1 \" + v); }") +
       handler("onB", "void H() { printf(\"b\"); }") + "</eventHandler>" + "<eventHandler><alias>two</alias>" +
       handler("onA", "void H(var v) { printf(\"a2 \" + v); }", "0") +  // the condition is not evaluated
       handler("onA", "this does not compile {") + "</eventHandler>");
  // Two values are posted with 1 as the following argument, and the handlers receive "x": the
  // parameters begin at that index and "skipped" is passed over.
  const SVM::ValueRef values[] = {SVM::ScriptValue::makeString("skipped"), SVM::ScriptValue::makeString("x")};
  SVM::GenericEvents::postGenericEvent("onA", {}, values, 1, false);
  EXPECT_EQ(printed, (Names{"a1 x", "a2 x"})) << "each handler ran once at once, in catalogue order";
  SVM::GenericEvents::postGenericEvent("onB", {}, {}, 0, false);
  SVM::GenericEvents::postGenericEvent("onNothing", {}, {}, 0, false);
  SVM::GenericEvents::postGenericEvent("ona", {}, {}, 0, false);  // names compare exactly
  EXPECT_EQ(printed, (Names{"a1 x", "a2 x", "b"}));
  // Four texts were compiled: three for onA and one for onB. The one that failed used up number 2,
  // which is why the file list goes from Handler1 to Handler3.
  EXPECT_EQ(EventHandlerInternal::totalParsed, 4);
  const Names files = fileNames();
  EXPECT_EQ(files, (Names{"GameXMLScript_onA_Handler0", "GameXMLScript_onA_Handler1", "GameXMLScript_onB_Handler3"}));

  // The broken handler is compiled again at its next event, under a new number; the other one still runs.
  EXPECT_EQ(BundlesManager::processGenericEvent(*manager().allAvailableHandlers[1], {}, "onA", {}, 0), 1);
  EXPECT_EQ(EventHandlerInternal::totalParsed, 5);
}

TEST_F(CatalogueScripts, MapStartScriptsRunOnTheMapsTextAssetsAndItsLinkedScripts) {
  // One script bundle for all links. Only the scripts defining OnMapStarted can take part;
  // other.txt lacks it and would print "wrong" if some other function were started in its place.
  const std::string links = scriptBundle(
      "http://cdn/s/links.class", {{"plain.txt", "void OnMapStarted() { printf(\"linked plain\"); }"},
                                   {"gated.txt", "void OnMapStarted() { printf(\"linked gated\"); }"},
                                   {"other.txt", "void Other() { printf(\"wrong\"); }"}});
  // The contents do not matter for this test: the map's own bundle file only has to exist, and the
  // text assets come from the lighting bundle.
  store("http://cdn/m/harbour.zip", {1});
  store("http://cdn/m/empty.zip", {1});
  load("<map><sceneName>Harbour</sceneName><package_map>http://cdn/m/harbour.zip</package_map>" +
       bundle("package_lighting", "package_lighting_checksum_android", "http://cdn/m/harbour_l.zip",
              servedAssetBundle({{"text/b.txt", "void OnMapStarted() { printf(\"asset b\"); }"},
                                 {"text/a.txt", "void Begin() { printf(\"asset a first\"); } void OnMapStarted() { printf(\"asset a\"); }"}},
                                "harbour_l")) +
       links + "<linkMapScript>s/links.class/plain.txt</linkMapScript>" +
       "<linkMapScript condition=\"gate == 1\">s/links.class/gated.txt</linkMapScript>" +
       "<linkMapScript condition=\"((\">s/links.class/gated.txt</linkMapScript>" +
       "<linkMapScript>s/links.class/other.txt</linkMapScript></map>" +
       "<map><sceneName>Empty</sceneName><package_map>http://cdn/m/empty.zip</package_map>" +
       bundle("package_lighting", "package_lighting_checksum_android", "http://cdn/m/empty_l.zip",
              servedAssetBundle({{"binary/x.raw", "x"}}, "empty_l")) +
       "<linkMapScript>s/links.class/plain.txt</linkMapScript></map>"
       "<map><sceneName>Bare</sceneName><package_map>http://cdn/m/empty.zip</package_map></map>");

  manager().runSceneStartScripts("Additive_Harbour");
  frame();
  // Text asset a runs before b although b is given first, and Begin is not called although it is
  // the first function in its file. The gated script stays out because gate has not been set.
  EXPECT_EQ(printed, (Names{"asset a", "asset b", "linked plain"}));
  EXPECT_TRUE(log.contains("Map Harbour hhas 2 text assets"));
  // A condition that cannot be parsed leaves its script out and gives a warning, not an error; the
  // other links are still handled.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Script XML s/links.class/gated.txt has condition which failed to parse, check (("));
  EXPECT_FALSE(log.contains("No function 'OnMapStarted'")) << "a linked script without the function is passed over quietly";

  // The condition is asked again at the next start.
  SVM::SessionGlobalVariables::Singleton().setVariable("gate", SVM::ScriptValue::makeFloat(1));
  printed.clear();
  manager().runSceneStartScripts("Harbour");
  frame();
  EXPECT_EQ(printed, (Names{"asset a", "asset b", "linked plain", "linked gated"}));

  printed.clear();
  // Clears the messages of the two Harbour starts, so the checks below see only those of the next
  // three maps.
  log.clear();
  manager().runSceneStartScripts("Empty");
  manager().runSceneStartScripts("Bare");
  manager().runSceneStartScripts("Nowhere");
  frame();
  // Map Empty has no class element of its own; its link reaches the script bundle that Harbour's
  // entry lists.
  EXPECT_EQ(printed, Names{"linked plain"}) << "a bundle without text assets leaves the linked scripts";
  EXPECT_TRUE(log.contains("Map Empty hhas 0 text assets"));
  EXPECT_TRUE(log.contains("Map Bare has no package for assets"));
  EXPECT_TRUE(log.contains("Map Nowhere has no xml entry"));
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  // The session's variables belong to a singleton that outlives this test, so gate is set back to
  // a value the condition rejects.
  SVM::SessionGlobalVariables::Singleton().setVariable("gate", SVM::ScriptValue::makeFloat(0));
}

// The address must be listed in the catalogue and the fetched bytes must match its checksum. One
// route satisfies both, one serves other bytes than the checksum promises, and one serves good
// bytes from an address no package names.
TEST_F(CatalogueScripts, AScriptBundleFetchedByAddressRunsOnlyWithTheCataloguesChecksum) {
  testing_support::FakeHttpServer server;
  const Bytes good = servedScriptBundle({{"main.txt", "void Main() { printf(\"fetched\"); }"}});
  const Bytes changed = servedScriptBundle({{"main.txt", "void Main() { printf(\"changed\"); }"}});
  server.route("/s/good.class", {.body = std::string(good.begin(), good.end())});
  server.route("/s/changed.class", {.body = std::string(changed.begin(), changed.end())});
  server.route("/s/unlisted.class", {.body = std::string(good.begin(), good.end())});
  // The first checksum is written in upper case and still has to match, so the comparison ignores
  // case.
  load("<package><alias>g</alias><class>" + server.url("/s/good.class") + "</class><class_checksum>" +
       eng::toUpper(md5Of(good)) + "</class_checksum></package><package><alias>c</alias><class>" +
       server.url("/s/changed.class") + "</class><class_checksum>" + md5Of(good) + "</class_checksum></package>");
  SVM::ScriptManager* scripts = SVM::ScriptManager::Singleton();
  EXPECT_TRUE(scripts->runScriptFileOn({}, server.url("/s/good.class") + "/main.txt::Main"));
  for (const char* refused : {"/s/changed.class", "/s/unlisted.class"}) {
    // The refusal is known at the call itself: it returns false and logs the address, without
    // waiting for a frame.
    EXPECT_FALSE(scripts->runScriptFileOn({}, server.url(refused) + "/main.txt::Main")) << refused;
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Script bundle " + server.url(refused) + " is refused"));
  }
  frame();
  // A single entry rules out both refused bundles: the changed one would add "changed", and the
  // unlisted one a second "fetched".
  EXPECT_EQ(printed, Names{"fetched"});
}

}  // namespace
}  // namespace content_test
