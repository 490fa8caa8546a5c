// The update check over stored bundles, the map update before a match, and
// precaching, after which a downloaded map's scene loads by name.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/asset_download.h"
#include "content/bundle_digests.h"
#include "engine/scene_data/texture.h"
#include "world/terrain_grid_cell.h"

namespace content_test {
namespace {

// Checks the manager's work on bundles already on the disk. A test builds bundle bytes, lists them
// with their checksums in a catalogue given to load(), and puts the same or different bytes in
// place with store(); the differences decide what the update check marks and what precaching
// accepts. Once precacheMap has taken a map's bundles, its scene can be loaded by name and its
// textures are found. The catalogue and the files both have to be in place before either step.
class MapPrecache : public ContentTest {
 protected:
  MapPrecache() {
    // Digests are remembered outside the fixture, so those of an earlier test are dropped first.
    bundle_digests::clear();
    // A map update puts its addresses into this window, so it has to exist before one is started.
    buildDownloadWindow(engine, engine.createObject("Menu"));
  }
  BundlesManager& manager() { return *BundlesManager::Singleton(); }
  void load(const std::string& entries) {
    // The entries go through the real catalogue reader. Each call replaces both lists, so entries
    // from an earlier call are gone.
    CatalogueParse p = parseCatalogue(catalogue(entries), plainRules());
    manager().allAvailableMaps = std::move(p.maps);
    manager().allAvailablePacks = std::move(p.packs);
  }
  // A map entry with its bundles (the lighting one when given) and checksums.
  static std::string map(const std::string& name, const Bytes& mapBundle, const Bytes* lighting = nullptr) {
    // Addresses are written plain here; the reader puts the platform's prefix on the file name, so
    // Harbour.zip turns up as andr_Harbour.zip in the log and the download targets.
    std::string e = "<map><sceneName>" + name + "</sceneName><package_map>http://cdn/m/" + name +
                    ".zip</package_map><package_map_checksum_android>" + md5Of(mapBundle) +
                    "</package_map_checksum_android>";
    if (lighting)
      e += "<package_lighting>http://cdn/m/" + name + "_l.zip</package_lighting><package_lighting_checksum_android>" +
           md5Of(*lighting) + "</package_lighting_checksum_android>";
    return e + "</map>";
  }
  bool templateMade(const std::string& name) {
    bool found = false;
    // Goes over templates as well, because a bundle's assets are kept as templates and not placed
    // in a scene.
    engine.forEachObjectIncludingTemplates([&](eng::Object* o) { found |= o->isTemplate() && o->name() == name; });
    return found;
  }
};

TEST_F(MapPrecache, TheUpdateCheckMarksEntriesWhoseStoredBundlesDiffer) {
  const Bytes harbour = servedAssetBundle(mapSceneFiles("Harbour"), "Harbour");
  const Bytes harbourLight = servedAssetBundle({{"text/start.txt", "light"}}, "Harbour_l");
  const Bytes castle = servedAssetBundle(mapSceneFiles("Castle"), "Castle");
  // Four entries for four outcomes: Harbour gets one changed bundle, Castle matches, Absent is
  // listed but has no file, and the package matches.
  load(map("Harbour", harbour, &harbourLight) + map("Castle", castle) + map("Absent", castle) +
       "<package><alias>p</alias><package_single>http://cdn/p/p.zip</package_single>"
       "<package_single_checksum_android>" + md5Of(castle) + "</package_single_checksum_android></package>");
  store("http://cdn/m/Harbour.zip", harbour);
  store("http://cdn/m/Harbour_l.zip", Bytes(50, 'x'));  // a changed file on disk
  store("http://cdn/m/Castle.zip", castle);
  store("http://cdn/p/p.zip", castle);

  // Slow: one entry a frame, then one more frame.
  const eng::RoutineHandle check = manager().startRoutine(manager().checkForRequiredUpdatesAndRefreshDataFromNet_coro(false));
  // The limit of 20 keeps a check that never ends from hanging the test.
  int frameCount = 0;
  while (check.running() && frameCount < 20) frame(), ++frameCount;
  // Three maps and one package take four frames, and the closing frame makes five.
  EXPECT_EQ(frameCount, 4 + 1);
  const auto& maps = manager().allAvailableMaps;
  // One differing bundle is enough: Harbour's own map bundle matches, only its lighting does not.
  EXPECT_TRUE(maps[0]->bRequiresUpdate);
  EXPECT_FALSE(maps[1]->bRequiresUpdate);
  EXPECT_FALSE(maps[2]->bRequiresUpdate) << "a bundle that is not stored is missing, not outdated";
  EXPECT_FALSE(manager().allAvailablePacks[0]->bRequiresUpdate);
  EXPECT_TRUE(log.contains("(bFastMode=False) Checksums for update check done in "));
  EXPECT_TRUE(log.contains(", checks done 4, Maps requiring update: 1"));
  EXPECT_TRUE(log.contains("Has to update http://cdn/m/andr_Harbour_l.zip because local md5 is " + md5Of(Bytes(50, 'x')) +
                           " and server is " + md5Of(harbourLight)));

  // The play button asks first: the outdated map is downloaded again, the match waits.
  EXPECT_TRUE(manager().startMapUpdateIfRequired("Harbour"));
  EXPECT_TRUE(UICanvasAssetDownload::isBusy());
  // Both bundles of the map are listed, the lighting one first, although only that one differs.
  EXPECT_EQ(UICanvasAssetDownload::Singleton->targets,
            (std::vector<std::string>{"http://cdn/m/andr_Harbour_l.zip", "http://cdn/m/andr_Harbour.zip"}));
  // False lets the match go ahead: Castle is up to date, and Absent has no stored file that could
  // be outdated.
  EXPECT_FALSE(manager().startMapUpdateIfRequired("Castle"));
  EXPECT_FALSE(manager().startMapUpdateIfRequired("Absent"));

  // Fast: within one frame of work (and the closing frame).
  store("http://cdn/m/Harbour_l.zip", harbourLight);
  // The file was replaced without the digest memory knowing. Unless it is forgotten, the check
  // could go on comparing the digest of the old bytes.
  bundle_digests::forget(storedFile("http://cdn/m/Harbour_l.zip"));
  const eng::RoutineHandle fast = manager().startRoutine(manager().checkForRequiredUpdatesAndRefreshDataFromNet_coro(true));
  // A single frame has to do for all four entries, where the slow check needed five.
  frame();
  EXPECT_FALSE(fast.running());
  // The check also takes the mark back once the file matches.
  EXPECT_FALSE(maps[0]->bRequiresUpdate);
  EXPECT_TRUE(log.contains("(bFastMode=True) Checksums for update check done in "));
}

TEST_F(MapPrecache, APrecachedMapsSceneLoadsByName) {
  const Bytes harbour = servedAssetBundle(mapSceneFiles("Harbour"), "Harbour");
  const Bytes light = servedAssetBundle(
      {{"templates/lighting.xml", "<assets><template name=\"HarbourProbe\"/></assets>"}, {"text/start.txt", "x"}},
      "Harbour_l");
  const Bytes solo = servedAssetBundle(mapSceneFiles("Solo"), "Solo");
  load(map("Harbour", harbour, &light) + map("Solo", solo) + map("Refused", solo));
  store("http://cdn/m/Harbour.zip", harbour);
  store("http://cdn/m/Harbour_l.zip", light);
  store("http://cdn/m/Solo.zip", solo);
  store("http://cdn/m/Refused.zip", harbour);  // not the bytes the catalogue lists

  const std::shared_ptr<MapWrapper> m = manager().precacheMap("Harbour");
  ASSERT_TRUE(m);
  // The entry returned carries the name to load the scene by, which is the catalogue's name with
  // "Additive_" in front.
  EXPECT_EQ(m->realSceneNameForZenta, "Additive_Harbour");
  EXPECT_TRUE(templateMade("HarbourProbe")) << "the lighting bundle's assets are loaded at once";
  EXPECT_TRUE(log.contains("BundlesManager::precacheMap: called for Harbour!"));
  EXPECT_TRUE(log.contains("BundlesManager::precacheMap: loaded Harbour from bundle, scene name: Additive_Harbour!"));
  engine.loadScene("Additive_Harbour", eng::LoadMode::Additive);
  // The frame lets the load finish before its objects are looked for.
  frame();
  EXPECT_NE(engine.find("HarbourGround"), nullptr);

  // A map without a lighting bundle comes from its map bundle alone.
  ASSERT_TRUE(manager().precacheMap("Additive_Solo"));
  // The map was asked for by its prefixed name although the catalogue lists it as "Solo"; both
  // forms find the entry.
  EXPECT_TRUE(engine.hasScene("Additive_Solo"));

  // A bundle that is refused stops precaching without a message of its own.
  const std::shared_ptr<MapWrapper> refused = manager().precacheMap("Refused");
  ASSERT_TRUE(refused);
  // A returned entry does not mean that the map is loaded: for a refused bundle the scene name
  // stays empty. Only a map not found in the catalogue gives null.
  EXPECT_EQ(refused->realSceneNameForZenta, "");

  EXPECT_EQ(manager().precacheMap("Nowhere"), nullptr);
  EXPECT_TRUE(log.contains("BundlesManager::precacheMap: didn't find Nowhere!"));
}

TEST_F(MapPrecache, MapsOfTheGameItselfAreNeverPrecachedFromBundles) {
  const Bytes island = servedAssetBundle(mapSceneFiles("RandomIsland-5"), "RandomIsland-5");
  // The entry is listed and its stored bytes match, so nothing but the rule for built-in maps can
  // keep the bundle out.
  load(map("RandomIsland-5", island));
  store("http://cdn/m/RandomIsland-5.zip", island);
  ASSERT_TRUE(manager().precacheMap("RandomIsland-5"));
  EXPECT_TRUE(log.contains("BundlesManager::precacheMap: determined that this map is already in build settings!"));
  // The bundle was not even opened.
  EXPECT_TRUE(manager().loaded.empty());

  // Three ways for a scene to belong to the build: under "Additive_" plus the map's name, under
  // "Map_" plus the name, or under the bare name.
  engine.registerScene("Additive_Castle", [](eng::Engine&, eng::Scene&) {});
  engine.registerScene("Map_Fort", [](eng::Engine&, eng::Scene&) {});
  engine.registerScene("Tower", [](eng::Engine&, eng::Scene&) {});
  const Bytes harbour = servedAssetBundle(mapSceneFiles("Harbour"), "Harbour");
  load(map("Harbour", harbour));
  store("http://cdn/m/Harbour.zip", harbour);
  ASSERT_TRUE(manager().precacheMap("Harbour"));
  // The two island names count as built in by how they begin, even with no number after the dash
  // and no scene registered here. Harbour has just been precached and still counts as not built
  // in, since its scene comes from a bundle.
  struct Case {
    const char* name;
    bool builtIn;
  } cases[] = {{"DoubleIsland-1", true}, {"RandomIsland-", true}, {"Castle", true}, {"Fort", true},
               {"Tower", true},          {"Harbour", false},     {"Nowhere", false}};
  for (const Case& c : cases) EXPECT_EQ(BundlesManager::isMapSceneBuiltInIntoZenta_IgnoreBundles(c.name), c.builtIn) << c.name;
}

TEST_F(MapPrecache, ADownloadedMapTakesThePlaceOfTheBuiltInStandInOfItsName) {
  engine.registerStandInScene("Additive_Harbour", [](eng::Engine& e, eng::Scene&) { e.createObject("StandInGround"); });
  EXPECT_FALSE(BundlesManager::isMapSceneBuiltInIntoZenta_IgnoreBundles("Harbour")) << "a stand-in is no map of the build";
  const Bytes harbour = servedAssetBundle(mapSceneFiles("Harbour"), "Harbour");
  load(map("Harbour", harbour));
  store("http://cdn/m/Harbour.zip", harbour);
  const std::shared_ptr<MapWrapper> m = manager().precacheMap("Harbour");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->realSceneNameForZenta, "Additive_Harbour");
  EXPECT_FALSE(engine.isStandInScene("Additive_Harbour"));
  engine.loadScene("Additive_Harbour", eng::LoadMode::Additive);
  frame();
  EXPECT_NE(engine.find("HarbourGround"), nullptr);
  EXPECT_EQ(engine.find("StandInGround"), nullptr);

  // Once the bundle goes, the stand-in serves again.
  engine.unloadScene("Additive_Harbour");
  // The scene is unloaded before the bundle that supplies it. A record may hold no bundle, hence
  // the check.
  for (const auto& record : manager().loaded)
    if (record->bundle) record->bundle->unload();
  EXPECT_TRUE(engine.isStandInScene("Additive_Harbour"));
  engine.loadScene("Additive_Harbour", eng::LoadMode::Additive);
  frame();
  EXPECT_NE(engine.find("StandInGround"), nullptr);
}

TEST_F(MapPrecache, TerrainTexturesComeFromThePrecachedMapsBundles) {
  Files files = mapSceneFiles("Dunes");
  // Four pixels wide, so the width tells this texture from the empty one of width 0 that is given
  // when no bundle has the name.
  files.push_back({"templates/terrain.xml", "<assets><texture name=\"DunesSand\" width=\"4\" height=\"2\" fill=\"1 1 0 1\"/></assets>"});
  const Bytes dunes = servedAssetBundle(files, "Dunes");
  load(map("Dunes", dunes));
  store("http://cdn/m/Dunes.zip", dunes);
  // Set up before the layers are resolved; the tear-down of ContentTest calls uninstallContent to
  // undo it.
  installContent(engine);
  const GroundLayers layers = {GroundLayer{"DunesSand", 8}, GroundLayer{"Unknown", 8}, GroundLayer{}, GroundLayer{}};
  EXPECT_EQ(terrainLayersOf(layers)[0].diffuse->width(), 0) << "before precaching: a named, empty texture";
  ASSERT_TRUE(manager().precacheMap("Dunes"));
  // The layers are resolved anew after precaching; the empty texture from the first call does not
  // stick to the name.
  const auto withBundle = terrainLayersOf(layers);
  ASSERT_TRUE(withBundle[0].diffuse);
  EXPECT_EQ(withBundle[0].diffuse->width(), 4);
  // A name that no bundle knows still gives an empty texture and not a failure.
  EXPECT_EQ(withBundle[1].diffuse->width(), 0);
}

}  // namespace
}  // namespace content_test
