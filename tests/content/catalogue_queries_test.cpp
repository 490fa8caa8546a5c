// The catalogue's questions over its lists and the bundle names they rest
// on: name matching with "Additive_", downloaded means the bundle files are
// in the data folder's "Bundles", and no name gets out of that folder.

#include "content_fixture.h"

#include "content/bundle_names.h"
#include "engine/files.h"

namespace content_test {
namespace {

using Names = std::vector<std::string>;

class CatalogueQueries : public ContentTest {
 protected:
  // The lists take over the entries from the parse result. Handlers are not moved, as the queries
  // tested here concern maps and packages.
  void load(const std::string& entries) {
    CatalogueParse p = parseCatalogue(catalogue(entries), plainRules());
    lists.allAvailableMaps = std::move(p.maps);
    lists.allAvailablePacks = std::move(p.packs);
  }
  // Stores an empty file as the bundle of that catalogue name.
  void store(const std::string& bundleName) {
    // Goes through the same two steps that turn a catalogue name into a file path, so the file
    // lands where a query for that name looks.
    const auto path = bundle_names::constructBundleZipPath(bundle_names::sanitizeBundleName(bundleName));
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(path);
    ASSERT_TRUE(eng::files::writeText(*path, "bundle"));
  }
  CatalogueLists lists;
};

// The tests below depend on the order: the first Harbour has a bundle and a mode, the second has
// neither but carries other team sizes.
const char* kMaps = R"(
  <map><sceneName>Harbour</sceneName><package_map>http://cdn/maps/harbour.zip</package_map>
       <defaultGameMode>tdm</defaultGameMode><teamCountA>3</teamCountA><teamCountB>4</teamCountB></map>
  <map><sceneName>Castle</sceneName><package_map>http://cdn/maps/castle.zip</package_map>
       <package_lighting>http://cdn/maps/castle_l.zip</package_lighting><defaultGameMode>TDM</defaultGameMode>
       <bDisableForRandomGame>1</bDisableForRandomGame></map>
  <map><sceneName>Harbour</sceneName><teamCountA>x</teamCountA><teamCountB>6</teamCountB></map>
  <map><displayName>Nameless</displayName></map>
  <package><alias>guns</alias><package_single>http://cdn/p/guns.zip</package_single></package>
  <package><alias>guns</alias><class>http://cdn/s/guns2.class</class></package>
  <package><alias>nothing</alias></package>)";

TEST_F(CatalogueQueries, MapsAreFoundByNameOrTheirAdditiveSceneName) {
  load(kMaps);
  ASSERT_TRUE(lists.findMap_any("Additive_Castle"));
  EXPECT_EQ(lists.findMap_any("Additive_Castle")->sceneName, "Castle");
  // Compares the pointers, since both Harbours have the same name and comparing names could not
  // tell which one was found.
  EXPECT_EQ(lists.findMap_any("Harbour"), lists.allAvailableMaps[0]);  // the first match
  // Matching is exact in case and removes the prefix only once. The display name is not searched,
  // and neither empty text nor the bare prefix hits the map that has no sceneName.
  for (const char* none : {"castle", "Additive_", "", "Additive_Additive_Castle", "Nameless"})
    EXPECT_FALSE(lists.hasMapAvailable(none)) << none;
  EXPECT_TRUE(lists.isMapDisabledForRandomGame("Castle"));
  EXPECT_FALSE(lists.isMapDisabledForRandomGame("Harbour"));
  EXPECT_FALSE(lists.isMapDisabledForRandomGame("Unknown"));
  EXPECT_EQ(lists.findPackageByAlias("guns"), lists.allAvailablePacks[0]);
  EXPECT_FALSE(lists.findPackageByAlias("Guns"));
}

// Unlike findMap_any, which returns the first match, the sizes come from the last one. A match
// overwrites both values even when the map has no counts, so Castle turns 20 and 20 into 0 and 0.
TEST_F(CatalogueQueries, TeamSizesComeFromTheLastMatchingMap) {
  load(kMaps);
  struct Case {
    const char* map;
    int a, b;
  } cases[] = {
      {"Harbour", 0, 6},  // the second Harbour wins; its "x" reads as 0
      {"Additive_Castle", 0, 0},
      {"Unknown", 20, 20},  // no match: the caller's values stay
  };
  for (const Case& c : cases) {
    // 20 is the caller's default; it differs from every size in the catalogue, so an untouched
    // value can be recognised.
    int a = 20, b = 20;
    lists.tryToGetMaxEnemiesCount(c.map, a, b);
    EXPECT_EQ(a, c.a) << c.map;
    EXPECT_EQ(b, c.b) << c.map;
  }
}

TEST_F(CatalogueQueries, AMapIsOwnedOnceAllItsBundlesAreOnDisk) {
  load(kMaps);
  // The second Harbour names no bundle and yet is not owned, because ownership is looked up by
  // name and ends at the first Harbour.
  EXPECT_EQ(lists.countBoughtMaps(), 0);
  store("http://cdn/maps/harbour.zip");
  store("http://cdn/maps/castle.zip");  // its lighting bundle is still missing
  EXPECT_TRUE(lists.hasMapBought("Harbour"));
  EXPECT_FALSE(lists.hasMapBought("Castle"));
  EXPECT_TRUE(lists.findMap_any("Castle"));
  EXPECT_FALSE(lists.findMap_onlyDownloaded("Castle"));
  EXPECT_EQ(lists.countBoughtMaps(), 2);  // the second Harbour counts through the first
  store("http://cdn/maps/castle_l.zip");
  // Castle joins the two Harbours once both of its bundles are there. The map without a sceneName
  // is not counted.
  EXPECT_EQ(lists.countBoughtMaps(), 3);

  // The list starts with a name to show that results are appended. Harbour is added once although
  // two entries bear the name, and its mode is written "tdm", so case does not matter there.
  Names r = {"Castle"};
  lists.addBoughtMapsSupportingModeTo(r, AIGameMode::TeamDeathMatch);
  EXPECT_EQ(r, (Names{"Castle", "Harbour"}));  // a name already listed is not added again
  lists.addBoughtMapsSupportingModeTo(r, AIGameMode::Deathmatch);
  EXPECT_EQ(r.size(), 2u);

  // A package counts as downloaded when every bundle it names is on disk.
  EXPECT_FALSE(lists.allAvailablePacks[0]->hasPresentPackages());
  store("http://cdn/p/guns.zip");
  EXPECT_TRUE(lists.allAvailablePacks[0]->hasPresentPackages());
  // This package names only a class file that was not stored. The next one names no bundle at all,
  // so nothing can be missing and it counts as present.
  EXPECT_FALSE(lists.allAvailablePacks[1]->hasPresentPackages());
  EXPECT_TRUE(lists.allAvailablePacks[2]->hasPresentPackages());
  EXPECT_TRUE(eng::files::isFile(dataDir.path() / "Bundles/p/andr_guns.zip"));
}

// The catalogue's mode names themselves are read by the map store page.
TEST_F(CatalogueQueries, AMapSupportsTheModeItsCatalogueTextNames) {
  MapWrapper m;
  m.defaultGameMode = "TDM";
  EXPECT_TRUE(m.supportsGameMode(AIGameMode::TeamDeathMatch));
  EXPECT_FALSE(m.supportsGameMode(AIGameMode::Deathmatch));
  m.defaultGameMode = "";
  EXPECT_FALSE(m.supportsGameMode(AIGameMode::AllVsPlayer)) << "an empty text supports no mode";
}

TEST_F(CatalogueQueries, BundleNamesBecomeFilesBelowBundles) {
  using namespace bundle_names;
  // A ".zip" ending is removed, the file name gets "andr_", and the path step puts ".zip" back.
  // Names ending in ".class" keep both name and ending. In the last row "%2e%2e" is decoded to
  // ".." before the folder check, so encoding the dots does not get round it.
  struct Case {
    const char* name;
    std::string sanitized;
    std::string stored;  // below the data folder; "" when refused
  } cases[] = {
      {"http://cdn/maps/andr_harbour.zip", "/maps/andr_harbour", "Bundles/maps/andr_harbour.zip"},
      {"http://cdn/maps/harbour.zip", "/maps/andr_harbour", "Bundles/maps/andr_harbour.zip"},
      {"https://cdn/scripts/pack.class", "scripts/pack.class", "Bundles/scripts/pack.class"},
      {"http://cdn/a%20b/x.class", "a b/x.class", "Bundles/a b/x.class"},
      {"http://cdn/x.class?v=2", "/andr_x", "Bundles/andr_x.zip"},  // the name's own extension is not ".class"
      {"local/name.zip", "local/andr_name", "Bundles/local/andr_name.zip"},
      {"plain", "andr_plain", "Bundles/andr_plain.zip"},
      {"http://cdn/../../outside.zip", "/../../andr_outside", ""},
      {"http://cdn/%2e%2e/escape.class", "../escape.class", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitizeBundleName(c.name), c.sanitized);
    const auto path = constructBundleZipPath(sanitizeBundleName(c.name));
    if (c.stored.empty()) {
      EXPECT_FALSE(path);
      // Takes the raw catalogue name; a refused path reads as a bundle that is not there.
      EXPECT_FALSE(hasBundle(std::string(c.name)));
    } else {
      ASSERT_TRUE(path);
      // Both sides are normalised because some sanitized names begin with a slash, which may leave
      // a doubled separator in the path.
      EXPECT_EQ(path->lexically_normal(), (dataDir.path() / c.stored).lexically_normal());
    }
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "would leave the Bundles folder"));
  EXPECT_FALSE(hasBundle(std::nullopt));
}

TEST(BundleNames, PlatformPathsAndIndependentNames) {
  using namespace bundle_names;
  eng::LogCapture log;
  // Only the last part of the path changes; address and ending stay, unlike in sanitizeBundleName.
  // Repeating the call adds no second prefix, and a backslash separates folders as well.
  EXPECT_EQ(fixPlatformPath(std::string("http://cdn/maps/harbour.zip")), "http://cdn/maps/andr_harbour.zip");
  EXPECT_EQ(fixPlatformPath(std::string("http://cdn/maps/andr_harbour.zip")), "http://cdn/maps/andr_harbour.zip");
  EXPECT_EQ(fixPlatformPath(std::string("maps\\harbour")), "maps\\andr_harbour");
  EXPECT_EQ(fixPlatformPath(std::string("")), "");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "fixPlatformPath: empty path given!"));
  EXPECT_EQ(fixPlatformPath(std::nullopt), "");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "fixPlatformPath: NULL path given!"));
  EXPECT_EQ(getIndependentPath("/maps/andr_harbour"), "harbour");
  EXPECT_EQ(getIndependentPath("harbour"), "harbour");
  // Only the end of the whole name counts, in lower case: a folder called "s.class" or a ".class"
  // in front of ".zip" does not make a class file.
  EXPECT_TRUE(isClassFileName("http://cdn/s/pack.class"));
  EXPECT_FALSE(isClassFileName("http://cdn/s/pack.CLASS"));
  EXPECT_FALSE(isClassFileName("http://cdn/s.class/pack"));
  EXPECT_FALSE(isClassFileName("pack.class.zip"));
}

}  // namespace
}  // namespace content_test
