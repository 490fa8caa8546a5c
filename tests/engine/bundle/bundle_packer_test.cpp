// The packer: the manifest a folder's layout gives, stable bytes, and folders it refuses to pack.
#include "engine/bundle/bundle_contents.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"
#include "engine/bundle/bundle_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace bundle = eng::bundle;

// Turns each entry into one "kind name file" line, so that whole manifests compare as lists and a
// mismatch prints readably.
std::vector<std::string> describe(const bundle::Manifest& m) {
  std::vector<std::string> out;
  for (const auto& e : m.entries) out.push_back(std::string(bundle::kindElement(e.kind)) + " " + e.name + " " + e.file);
  return out;
}

// With no bundle.xml in the folder, the kind comes from the top folder and the name from the
// file's stem.
TEST(BundlePacker, TheFolderLayoutGivesTheManifest) {
  testing_support::TempDir dir;
  bundle_test::writeHarbour(dir.path());
  bundle_test::write(dir.path() / "scenes/Additive_abbey.xml", "<scene/>");
  bundle_test::write(dir.path() / "text/.hidden/skip.txt", "x");
  bundle_test::write(dir.path() / "text/deep/b.lua.txt", "b");
  // Only the last extension is dropped, so b.lua.txt is named b.lua, and the subfolder "deep"
  // stays in the path but not in the name. Kinds come in a fixed order: scenes, templates, text,
  // binary.
  EXPECT_EQ(describe(bundle::manifestForFolder(dir.path())), (std::vector<std::string>{
                                                                 "scene Additive_abbey scenes/Additive_abbey.xml",
                                                                 "scene Additive_harbour scenes/Additive_harbour.xml",
                                                                 "templates props templates/props.xml",
                                                                 "text b.lua text/deep/b.lua.txt",
                                                                 "text start text/start.txt",
                                                                 "binary heights binary/heights.raw",
                                                             }))
      << "scenes' texture folders are no scenes, hidden files are left out, each kind in name order";

  auto packed = bundle::packFolder(dir.path());
  ASSERT_TRUE(packed.has_value());
  auto zip = eng::ZipArchive::openMemory(*packed);
  ASSERT_TRUE(zip.has_value());
  // In name order binary/heights.raw would come before bundle.xml, so the manifest is put first on
  // purpose.
  EXPECT_EQ(zip->entryNames().front(), "bundle.xml");
  // No manifest entry names the texture, but the scene reads it, so it has to be packed all the
  // same.
  EXPECT_TRUE(zip->contains("scenes/textures/planks.png"));
  EXPECT_FALSE(zip->contains(".notes"));
  // The written manifest reads back as the one the layout gives.
  auto text = zip->read("bundle.xml").value();
  auto back = bundle::Manifest::parse(std::string(text.begin(), text.end()), "harbour");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(describe(*back), describe(bundle::manifestForFolder(dir.path())));
  // Two optionals are compared; the first is known to hold bytes, so a failed second packing would
  // count as a difference.
  EXPECT_EQ(bundle::packFolder(dir.path()), packed) << "the same folder packs to the same bytes (and MD5)";
}

// A bundle.xml in the folder replaces the manifest that the layout would give, so the harbour
// scene is not listed although its file is there.
TEST(BundlePacker, AFolderManifestIsUsedAsWritten) {
  testing_support::TempDir dir;
  bundle_test::writeHarbour(dir.path());
  // heights.raw lies under binary/ but is listed as text: the element decides the kind, not the
  // folder. The second entry has no name and takes its stem, start.
  bundle_test::write(dir.path() / "bundle.xml", R"(<bundle version="1">
  <text name="second" file="binary/heights.raw"/>
  <text file="text/start.txt"/>
</bundle>)");
  auto packed = bundle::packFolder(dir.path());
  ASSERT_TRUE(packed.has_value());
  auto contents = bundle::BundleContents::read(*packed, "custom");
  ASSERT_NE(contents, nullptr);
  EXPECT_TRUE(contents->scenes().empty()) << "only what the manifest names is a scene";
  ASSERT_EQ(contents->texts().size(), 2u);
  EXPECT_EQ(contents->texts()[0]->name, "second");
  EXPECT_EQ(contents->texts()[1]->name, "start");
}

// Each case adds one bad file to a folder that otherwise packs, so that file alone causes the
// refusal.
TEST(BundlePacker, FoldersThatWouldGiveARefusedBundleAreNotPacked) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"a scene that does not parse", "scenes/Broken.xml", "<scene><object></scene>", "not a well-formed scene file"},
      {"a manifest naming a missing file", "bundle.xml", "<bundle><scene file=\"scenes/None.xml\"/></bundle>",
       "which the archive lacks"},
      {"a manifest climbing out", "bundle.xml", "<bundle><text file=\"../outside.txt\"/></bundle>", "unsafe entry"},
  };
  // A new folder for each case keeps Broken.xml from spoiling the cases after it.
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    bundle_test::writeHarbour(dir.path());
    bundle_test::write(dir.path() / c.file, c.text);
    eng::LogCapture log;
    EXPECT_FALSE(bundle::packFolder(dir.path()).has_value()) << c.what;
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.logged)) << c.what;
    // Two errors are expected: the cause, and the packer's own line that the bundle would be
    // refused.
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "would be refused")) << c.what;
  }
  eng::LogCapture log;
  EXPECT_FALSE(bundle::packFolder("/nonexistent/content").has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "is not a folder"));
}

}  // namespace
