// Objects instantiated from bundles stored in a real data folder, listed in
// the catalogue with their checksums: a template comes into the scene, and
// a missing bundle, a missing asset, a text asset and a script bundle each
// give their warning.

#include "case_table.h"
#include "content/bundle_fixture.h"
#include "content/bundles_manager.h"
#include "content/catalogue_reader.h"
#include "content/content_install.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;
using content_test::Bytes;

// The catalogue entry, the stored file and the script call must all use the same address for a
// bundle, so change all three together.
class Bundles : public BuiltinTest {
 protected:
  Bundles() {
    eng::files::setDataFolder(dataDir.path());
    BundlesManager::intOffMode = false;
    // Crate has one child, Lid, which the child count relies on. Notes is there to be found by
    // name and then refused for its type.
    const Bytes props = content_test::servedAssetBundle(
        {{"templates/props.xml", "<assets><template name=\"Crate\"><object name=\"Lid\"/></template></assets>"},
         {"text/Notes.txt", "not an object"}},
        "props");
    const Bytes scripts = content_test::servedScriptBundle({{"main.txt", "void Main() { }"}});
    // The checksums are computed from the very bytes stored below, so the entries stay valid when
    // a bundle's contents are edited.
    const std::string entries =
        package("props", "package_single", "http://cdn/p/props.zip", "package_single_checksum_android",
                content_test::md5Of(props)) +
        package("scripts", "class", "http://cdn/s/scripts.class", "class_checksum", content_test::md5Of(scripts));
    CatalogueRules rules;
    rules.applicationIdentifier = "com.example.islandsandbox";
    CatalogueParse parsed = parseCatalogue(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>\n" + entries + "\n</catalogue>\n", rules);
    // These lists live on the shared BundlesManager, so the parsed ones replace whatever it held
    // before.
    BundlesManager::Singleton()->allAvailableMaps = std::move(parsed.maps);
    BundlesManager::Singleton()->allAvailablePacks = std::move(parsed.packs);
    content_test::store("http://cdn/p/props.zip", props);
    content_test::store("http://cdn/s/scripts.class", scripts);
  }
  // This body runs before dataDir is destroyed, so the content is uninstalled and the data folder
  // reset while the directory still exists.
  ~Bundles() override {
    uninstallContent();
    eng::files::setDataFolder({});
  }
  static std::string package(const std::string& alias, const std::string& element, const std::string& name,
                             const std::string& checksumElement, const std::string& md5) {
    return "<package><alias>" + alias + "</alias><" + element + ">" + name + "</" + element + "><" + checksumElement +
           ">" + md5 + "</" + checksumElement + "></package>";
  }
  testing_support::TempDir dataDir;
};

TEST_F(Bundles, ATemplateComesIntoTheSceneAsAScriptObject) {
  // The new object's name gains "(Clone)", so a search for plain "Crate" would not match it.
  EXPECT_EQ(run("c = instantiateGameObjectFromBundle(\"http://cdn/p/props.zip\", \"Crate\"); printf(c.name); "
                "printf(getChildCount(c));"),
            (std::vector<std::string>{"Crate(Clone)", "1"}));
  // Looks the object up in the engine itself, which shows that it is in the scene and not just a
  // value in the script.
  EXPECT_TRUE(engine.find("Crate(Clone)"));
  EXPECT_TRUE(problems().empty());
}

// An extra argument and an absent one give the same message. After that the rows follow the
// lookup: an unknown bundle, a known bundle without the name, then a name that is found but is no
// object. Assets are named without folder or extension, so "Notes" reaches text/Notes.txt and
// "main" reaches main.txt in the script bundle.
const CallMessage kMessages[] = {
    {"instantiateGameObjectFromBundle(\"http://cdn/p/props.zip\", \"Crate\", 3)", L::Warning, "Requires two arguments."},
    {"instantiateGameObjectFromBundle(abs(), \"Crate\")", L::Warning, "Requires two arguments."},
    {"instantiateGameObjectFromBundle(\"http://cdn/p/none.zip\", \"Crate\")", L::Warning,
     "Function_instantiateGameObjectFromBundle: No such bundle: http://cdn/p/none.zip"},
    {"instantiateGameObjectFromBundle(\"http://cdn/p/props.zip\", \"Barrel\")", L::Warning,
     "Function_instantiateGameObjectFromBundle: No such object: Barrel inside http://cdn/p/props.zip"},
    {"instantiateGameObjectFromBundle(\"http://cdn/p/props.zip\", \"Notes\")", L::Warning,
     "Function_instantiateGameObjectFromBundle: Wrong type of object: Notes inside http://cdn/p/props.zip"},
    {"instantiateGameObjectFromBundle(\"http://cdn/s/scripts.class\", \"main\")", L::Warning,
     "Function_instantiateGameObjectFromBundle: Wrong type of object: main inside http://cdn/s/scripts.class"},
};

// Each row is a separate run with a cleared log, so a message shared by two rows must be logged
// anew by each.
TEST_F(Bundles, EachBadCallLogsItsMessage) { expectMessages(*this, kMessages); }

}  // namespace
}  // namespace script_api_test
