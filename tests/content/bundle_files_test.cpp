// Stored bundles in a real data folder: script text read out of script
// bundles, bundles opened only when their file's MD5 is the catalogue's
// checksum, digests kept per file, deletion, and a record that a download
// replaces.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/bundle_digests.h"
#include "engine/engine.h"
#include "engine/text.h"

#include <filesystem>

namespace content_test {
namespace {

// The tests write bundle files into the data folder, fill the manager's lists from a small
// catalogue that names them with their MD5s, then open, read, compare or delete them by name.
// Results are read from the returned record, the engine's scenes and the log. load() goes straight
// from the parser to the manager, without a fetch. The right checksum has to be listed before a
// bundle is opened, since registerBundle() refuses a file with another digest. Two things persist
// between calls: an opened record outlives its file, and a digest stands until the file's stamp
// changes or it is forgotten.
class BundleFiles : public ContentTest {
 protected:
  // Digests are held outside the manager, so without this a test could start with some that an
  // earlier test left.
  BundleFiles() { bundle_digests::clear(); }
  BundlesManager& manager() { return *BundlesManager::Singleton(); }
  // Both lists are replaced, not added to, and allAvailablePacks[0] is the first package given
  // here. Handlers in the document are dropped.
  void load(const std::string& entries) {
    CatalogueParse p = parseCatalogue(catalogue(entries), plainRules());
    manager().allAvailableMaps = std::move(p.maps);
    manager().allAvailablePacks = std::move(p.packs);
  }
  // Name and checksum go into the XML unescaped, so callers must not pass & or <. An empty md5
  // still writes its element, which the manager treats like a checksum that is not listed.
  static std::string package(const std::string& alias, const std::string& element, const std::string& name,
                             const std::string& checksumElement, const std::string& md5) {
    return "<package><alias>" + alias + "</alias><" + element + ">" + name + "</" + element + "><" + checksumElement +
           ">" + md5 + "</" + checksumElement + "></package>";
  }
  static std::string scriptPackage(const std::string& alias, const std::string& name, const std::string& md5) {
    return package(alias, "class", name, "class_checksum", md5);
  }
  static std::string assetPackage(const std::string& alias, const std::string& name, const std::string& md5) {
    return package(alias, "package_single", name, "package_single_checksum_android", md5);
  }
};

TEST_F(BundleFiles, ScriptTextComesOutOfTheNamedEntryOfAScriptBundle) {
  // The accented letter is two UTF-8 bytes, C3 and A9, so it reads back as two question marks. By
  // name the entries run 0.meta, lib/x.txt, main.txt; asking for the bundle alone skips the first
  // and gives X().
  const Bytes pack = servedScriptBundle({{"main.txt", "void Main() { printf(\"caf\xC3\xA9\"); }"},
                                         {"0.meta", "meta data"},
                                         {"lib/x.txt", "void X() { }"}});
  // Has the same file name as the first bundle, so the folder in front must decide which of the
  // two is read.
  const Bytes edition = servedScriptBundle({{"e.txt", "edition"}});
  load(scriptPackage("pack", "http://cdn/s/pack.class", md5Of(pack)) +
       scriptPackage("edition", "Bopbop/pack.class", md5Of(edition)));
  store("http://cdn/s/pack.class", pack);
  store("Bopbop/pack.class", edition);

  struct Case {
    const char* name;
    std::string text;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"s/pack.class/main.txt", "void Main() { printf(\"caf??\"); }", nullptr},  // bytes above 127 read as "?"
      {"s/pack.classmain.txt", "void Main() { printf(\"caf??\"); }", nullptr},   // the same entry without the "/"
      {"s/pack.class\\main.txt", "void Main() { printf(\"caf??\"); }", nullptr},
      {"s/pack.class", "void X() { }", nullptr},  // the first entry in name order that is no ".meta"
      {"$XMLNAME$/pack.class/e.txt", "edition", nullptr},
      {"nothing.txt", "", nullptr},
      {"s/pack.class/missing.txt", "", "BundlesManager::readAllText: failed to open s/pack.class/missing.txt from bundle s/pack.class"},
      {"s/other.class/main.txt", "",
       "BundlesManager::readAllText: failed to open s/other.class/main.txt because there is no bundle s/other.class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // true asks for warnings; nothing.txt still logs none, as it names no script bundle.
    EXPECT_EQ(manager().readAllText(c.name, true), c.text);
    if (c.warning) EXPECT_TRUE(log.contains(eng::LogLevel::Warning, c.warning));
    else EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
    EXPECT_FALSE(log.contains("Fixme"));
  }
  log.clear();
  EXPECT_EQ(manager().readAllText("s/other.class/main.txt", false), "");
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
  // The five reads from s/pack.class share one record, and the two tries for s/other.class add
  // none.
  EXPECT_EQ(manager().loaded.size(), 2u);  // each bundle opened once
}

// registerBundle() works in stages: find the file, compare its MD5, open the outer archive, find
// the entry named after the bundle, hand that entry to the engine. Each bad bundle below fails at
// one stage and passes those before it.
TEST_F(BundleFiles, ABundleOpensOnlyWhenItsFileHasTheCataloguesChecksum) {
  const Bytes good = servedAssetBundle(mapSceneFiles("Good"), "good");
  const Bytes other = servedAssetBundle(mapSceneFiles("Other"), "other");
  const Bytes notAnArchive = {'n', 'o', 't', ' ', 'z', 'i', 'p'};
  // The entry would have to be called wrong, after wrong.zip, so the archive opens but the lookup
  // in it fails.
  const Bytes wrongEntry = servedAssetBundle(mapSceneFiles("Wrong"), "something_else");
  // Outer archive and entry name are right here but the bytes inside are no bundle, so it is the
  // engine that refuses them.
  const Bytes refusedInside = *eng::bundle::writeZip({{"refused", notAnArchive}});
  // damaged, wrong and refused list the true MD5 of their bad bytes; with another they would stop
  // at the checksum and not reach the later stages.
  load(assetPackage("good", "http://cdn/p/good.zip", eng::toUpper(md5Of(good))) +  // compared ignoring case
       assetPackage("changed", "http://cdn/p/changed.zip", md5Of(good)) +
       assetPackage("none", "http://cdn/p/none.zip", "") + assetPackage("damaged", "http://cdn/p/damaged.zip", md5Of(notAnArchive)) +
       assetPackage("wrong", "http://cdn/p/wrong.zip", md5Of(wrongEntry)) +
       assetPackage("refused", "http://cdn/p/refused.zip", md5Of(refusedInside)));
  store("http://cdn/p/good.zip", good);
  store("http://cdn/p/changed.zip", other);
  store("http://cdn/p/none.zip", good);
  store("http://cdn/p/unlisted.zip", good);
  store("http://cdn/p/damaged.zip", notAnArchive);
  store("http://cdn/p/wrong.zip", wrongEntry);
  store("http://cdn/p/refused.zip", refusedInside);

  BundleWrapper* record = manager().registerBundle("http://cdn/p/good.zip");
  ASSERT_TRUE(record && record->bundle);
  EXPECT_EQ(record->path, "/p/andr_good");
  EXPECT_TRUE(engine.hasScene("Additive_Good"));
  EXPECT_EQ(manager().registerBundle("http://cdn/p/andr_good.zip"), record) << "one record per sanitised name";
  EXPECT_EQ(manager().findLoadedBundle("http://cdn/p/good.zip"), record->bundle);

  struct Case {
    const char* name;
    const char* logged;
  } refused[] = {
      {"http://cdn/p/changed.zip", "is not the catalogue's checksum"},
      {"http://cdn/p/none.zip", "(none listed)"},
      {"http://cdn/p/unlisted.zip", "(none listed)"},
      {"http://cdn/p/damaged.zip", "is no readable archive"},
      {"http://cdn/p/wrong.zip", "has no readable entry wrong"},
      {"http://cdn/p/missing.zip", nullptr},  // not stored: none, quietly
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(manager().registerBundle(c.name), nullptr);
    if (c.logged) EXPECT_TRUE(log.contains(c.logged));
    else EXPECT_EQ(log.count(eng::LogLevel::Warning) + log.count(eng::LogLevel::Error), 0);
  }
  // Bytes the engine refuses still give a record, without an asset bundle.
  BundleWrapper* withoutBundle = manager().registerBundle("http://cdn/p/refused.zip");
  // Callers must test bundle apart from the record, since a record alone does not mean that scenes
  // or assets were loaded.
  ASSERT_TRUE(withoutBundle);
  EXPECT_EQ(withoutBundle->bundle, nullptr);
  EXPECT_EQ(manager().loaded.size(), 2u);
}

// An update is due when the file is stored and its MD5 differs from the listed one, so a missing
// file answers false whatever the checksum says.
TEST_F(BundleFiles, UpdateQuestionsCompareTheStoredFileWithTheCatalogue) {
  const Bytes bytes = servedAssetBundle(mapSceneFiles("Harbour"), "harbour");
  const std::string md5 = md5Of(bytes);
  store("http://cdn/m/harbour.zip", bytes);
  struct Case {
    std::optional<std::string> pack, md5;
    bool update;
  } cases[] = {
      {"http://cdn/m/harbour.zip", md5, false},
      {"http://cdn/m/harbour.zip", eng::toUpper(md5), false},
      {"http://cdn/m/harbour.zip", std::string(32, '0'), true},
      {"http://cdn/m/harbour.zip", std::nullopt, true},  // no checksum: always outdated
      {"http://cdn/m/missing.zip", std::string(32, '0'), false},  // not stored: missing, not outdated
      {std::nullopt, md5, false},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(manager().packageExistsAndRequiresUpdate(c.pack, c.md5), c.update) << c.pack.value_or("-") << " " << c.md5.value_or("-");
    EXPECT_EQ(log.contains("Has to update "), c.update);
  }
  EXPECT_TRUE(log.count(eng::LogLevel::Error) == 0);
  EXPECT_EQ(manager().calcMD5ForPresentBundle(std::string("http://cdn/m/harbour.zip")), md5);
  EXPECT_EQ(manager().calcMD5ForPresentBundle(std::string("http://cdn/m/missing.zip")), "");
  EXPECT_EQ(BundlesManager::CalculateMD5(dataDir.path() / "no such file"), "");
}

// CalculateMD5() keeps a digest with the file's size and write time and hashes again when either
// differs. The test fakes an unchanged stamp to see which digest is given.
TEST_F(BundleFiles, AFileIsHashedOnceUntilItChanges) {
  const std::filesystem::path file = storedFile("http://cdn/m/a.zip");
  store("http://cdn/m/a.zip", Bytes(1000, 'a'));
  const auto when = std::filesystem::last_write_time(file);
  const std::string first = BundlesManager::CalculateMD5(file);
  EXPECT_EQ(first, md5Of(Bytes(1000, 'a')));

  // Same size and time: the kept digest stands (the file is not read again).
  store("http://cdn/m/a.zip", Bytes(1000, 'b'));
  // Must follow store(), as writing sets a new time; with that time the stamp would differ and the
  // file would be read again.
  std::filesystem::last_write_time(file, when);
  // The answer is the digest of 1000 a's although the file now holds 1000 b's, so it comes from
  // the kept digests.
  EXPECT_EQ(BundlesManager::CalculateMD5(file), first);
  // A change the stamp shows, or a forgotten digest, reads the file again.
  bundle_digests::forget(file);
  EXPECT_EQ(BundlesManager::CalculateMD5(file), md5Of(Bytes(1000, 'b')));
  // One byte shorter, so the stamp differs even where the file clock is too coarse to show a new
  // time.
  store("http://cdn/m/a.zip", Bytes(999, 'c'));
  EXPECT_EQ(BundlesManager::CalculateMD5(file), md5Of(Bytes(999, 'c')));
}

// A refusal makes no record, so a later call asks about the file again. The kept digest spares the
// hashing, and the refusal is logged just the first time.
TEST_F(BundleFiles, AFileThatFailsItsChecksumIsReadAndHashedOnceUntilItChanges) {
  const Bytes script = servedScriptBundle({{"main.txt", "x = 1;"}});
  load(scriptPackage("s", "http://cdn/s/pack.class", std::string(32, '0')));
  store("http://cdn/s/pack.class", script);
  for (int call = 0; call < 5; ++call) EXPECT_EQ(manager().readAllText("http://cdn/s/pack.class/main.txt", false), "");
  EXPECT_EQ(logCount("is refused: its MD5"), 1) << "hashed and refused once, not on every call";
  // Same size and time: the kept digest answers without the file being read.
  const std::filesystem::path file = storedFile("http://cdn/s/pack.class");
  const auto when = std::filesystem::last_write_time(file);
  Bytes same = script;
  // Flipping one bit keeps the length but changes the MD5, so reading the file again would give a
  // new digest.
  same.back() ^= 1;
  store("http://cdn/s/pack.class", same);
  std::filesystem::last_write_time(file, when);
  EXPECT_EQ(manager().registerBundle("http://cdn/s/pack.class"), nullptr);
  EXPECT_EQ(logCount("is refused: its MD5"), 1);
  // A catalogue that now lists the kept digest opens the file; so does a changed file.
  manager().allAvailablePacks[0]->single_class_md5 = md5Of(script);
  // The first bytes go back under the same stamp, so the kept digest is true of the file again
  // when it is opened.
  store("http://cdn/s/pack.class", script);
  std::filesystem::last_write_time(file, when);
  EXPECT_EQ(manager().readAllText("http://cdn/s/pack.class/main.txt", false), "x = 1;");
}

// Deleting removes the stored file and leaves the manager's record and the engine's bundle alone;
// onBundleFileStored() is the call that drops them.
TEST_F(BundleFiles, DeletingKeepsTheOpenedRecordAndADownloadReplacesIt) {
  const Bytes v1 = servedAssetBundle(mapSceneFiles("One"), "pier");
  const Bytes v2 = servedAssetBundle(mapSceneFiles("Two"), "pier");
  // pier comes first and so is allAvailablePacks[0] below. The script's checksum need not be real,
  // as that bundle is stored and removed but not opened.
  load(assetPackage("pier", "http://cdn/p/pier.zip", md5Of(v1)) + scriptPackage("s", "http://cdn/s/s.class", "x") +
       "<map><sceneName>M</sceneName><package_map>http://cdn/maps/castle.zip</package_map>"
       "<package_lighting>http://cdn/maps/castle_l.zip</package_lighting></map>");
  store("http://cdn/p/pier.zip", v1);
  BundleWrapper* record = manager().registerBundle("http://cdn/p/pier.zip");
  ASSERT_TRUE(record && record->bundle);
  const std::shared_ptr<eng::AssetBundle> loaded = record->bundle;

  manager().deleteBundle(std::string("http://cdn/p/pier.zip"));
  EXPECT_FALSE(bundle_names::hasBundle(std::string("http://cdn/p/pier.zip")));
  EXPECT_EQ(manager().findLoadedBundle("http://cdn/p/pier.zip"), loaded) << "a deleted bundle keeps serving";
  // The record answers although the file is gone, so an opened bundle no longer depends on the
  // disk.
  EXPECT_EQ(manager().registerBundle("http://cdn/p/pier.zip"), record);
  for (const OptText& empty : {OptText(), OptText("")}) {
    log.clear();
    manager().deleteBundle(empty);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "deleteBundle: empty name given"));
  }

  // A download stores the new file: the old record goes, the next use opens the new one.
  manager().allAvailablePacks[0]->package_md5 = md5Of(v2);
  // v2's checksum is already listed here; with v1's the new file would be refused when it is
  // opened.
  store("http://cdn/p/pier.zip", v2);
  manager().onBundleFileStored(storedFile("http://cdn/p/pier.zip"));
  EXPECT_EQ(manager().findLoadedBundle("http://cdn/p/pier.zip"), nullptr);
  // The test still holds loaded, so the scene goes by an explicit unload and not with the last
  // reference.
  EXPECT_FALSE(engine.hasScene("Additive_One")) << "the old bundle is unloaded";
  ASSERT_TRUE(manager().registerBundle("http://cdn/p/pier.zip"));
  EXPECT_TRUE(engine.hasScene("Additive_Two"));

  // Removing all: every file of every catalogue entry, each when named.
  for (const char* name : {"http://cdn/s/s.class", "http://cdn/maps/castle.zip", "http://cdn/maps/castle_l.zip"}) store(name, {1, 2});
  // Packages and maps are removed apart: this takes pier.zip and s.class and leaves both castle
  // files to removeAllMaps().
  manager().removeAllPackages();
  EXPECT_FALSE(bundle_names::hasBundle(std::string("http://cdn/p/pier.zip")));
  EXPECT_FALSE(bundle_names::hasBundle(std::string("http://cdn/s/s.class")));
  EXPECT_TRUE(bundle_names::hasBundle(std::string("http://cdn/maps/castle.zip")));
  manager().removeAllMaps();
  EXPECT_FALSE(bundle_names::hasBundle(std::string("http://cdn/maps/castle.zip")));
  EXPECT_FALSE(bundle_names::hasBundle(std::string("http://cdn/maps/castle_l.zip")));
}

TEST_F(BundleFiles, AResetUnloadsEveryOpenedBundle) {
  const Bytes bytes = servedAssetBundle(mapSceneFiles("Reset"), "reset");
  load(assetPackage("reset", "http://cdn/p/reset.zip", md5Of(bytes)));
  store("http://cdn/p/reset.zip", bytes);
  ASSERT_TRUE(manager().registerBundle("http://cdn/p/reset.zip"));
  EXPECT_TRUE(engine.hasScene("Additive_Reset"));
  BundlesManager::resetBundlesManagerInternal();
  // One frame runs before the checks, so the unload need not be done when the reset returns.
  frame();
  EXPECT_FALSE(engine.hasScene("Additive_Reset"));
  // Singleton() makes a new manager here, which starts without records.
  EXPECT_TRUE(BundlesManager::Singleton()->loaded.empty());
}

}  // namespace
}  // namespace content_test
