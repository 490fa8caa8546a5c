// Resource archives fetched from the loopback test server and unpacked
// below "Resources/<name>" of a real data folder: overwriting, HTTP errors,
// entries that would leave the folder, damaged archives, the cap on what an
// archive unpacks to, the sample.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/resource_manager.h"
#include "engine/io/fake_http_server.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// Each test serves an archive from the local server, lets FetchResource store it below
// "ResourcesZipTemp" and unpack it below "Resources", then compares the log and both folders with
// what the archive held.
class ResourceFetch : public ContentTest {
 protected:
  ResourceFetch() {
    eng::Object* o = engine.createObject("ResourceManager");
    o->addComponent<ResourceManager>();
  }
  // Clears the address that the sample test stores, so that it is not left behind for a later
  // test.
  ~ResourceFetch() override { GameConfig::set(ResourceManager::kSampleUrlSetting, ""); }
  // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and the
  // calling test goes on without the route.
  void serveZip(const std::string& path, const eng::bundle::ZipEntries& entries) {
    const auto bytes = eng::bundle::writeZip(entries);
    ASSERT_TRUE(bytes);
    // Built from the iterator range, so zero bytes inside the archive do not cut the body short.
    server.route(path, FakeRoute{.body = std::string(bytes->begin(), bytes->end())});
  }
  static Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
  // Fetches and waits for the fetch's last line.
  bool fetch(const std::string& path, const std::string& name) {
    // Without this, the "Error: " line of an earlier fetch would end the wait at once. It also
    // means that log checks after a fetch see that fetch alone.
    log.clear();
    ResourceManager::FetchResource(server.url(path), name);
    // The line is awaited after success too, so true means that the fetch ended, not that it
    // worked. False means it did not come within 300 frames.
    return runUntil([&] { return log.contains("Error: "); }, 300);
  }
  std::optional<std::string> resource(const std::string& name) const {
    return eng::files::readText(dataDir.path() / "Resources" / name);
  }
  // The stored archive is named after the resource, not after the URL: "/one.zip" fetched as
  // "pack" is pack.zip.
  bool tempArchive(const std::string& name) const {
    return eng::files::exists(dataDir.path() / "ResourcesZipTemp" / (name + ".zip"));
  }

  FakeHttpServer server;
};

TEST_F(ResourceFetch, AnArchiveIsUnpackedAndASecondOneOverwritesWhatItHolds) {
  serveZip("/one.zip", {{"a.txt", text("first a")}, {"sub/b.txt", text("first b")}});
  serveZip("/two.zip", {{"a.txt", text("second a")}, {"c.txt", text("second c")}});
  ASSERT_TRUE(fetch("/one.zip", "pack"));
  EXPECT_TRUE(log.contains("Start fetching resource: pack from URL: " + server.url("/one.zip")));
  EXPECT_TRUE(log.contains("ZIP saved to: " + (dataDir.path() / "ResourcesZipTemp/pack.zip").string()));
  EXPECT_TRUE(log.contains("Unpacked to: " + (dataDir.path() / "Resources/pack").string()));
  EXPECT_EQ(resource("pack/sub/b.txt"), "first b");
  EXPECT_FALSE(tempArchive("pack"));

  ASSERT_TRUE(fetch("/two.zip", "pack"));
  EXPECT_EQ(resource("pack/a.txt"), "second a");
  // Only the first archive held this file. Unpacking lays the new entries over the folder and does
  // not empty it first.
  EXPECT_EQ(resource("pack/sub/b.txt"), "first b");
  EXPECT_EQ(resource("pack/c.txt"), "second c");
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST_F(ResourceFetch, NothingIsWrittenForAnErrorOrOutsideTheResourceFolder) {
  server.route("/missing.zip", FakeRoute{.status = 404});
  ASSERT_TRUE(fetch("/missing.zip", "gone"));
  // Has to be checked before the other fetches of this test, since those create both folders.
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Resources"));
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "ResourcesZipTemp"));

  // Seen from Resources/slip, "../../escaped.txt" lands in the data folder; seen from Resources it
  // would land one level higher, so both places are checked below. The backslash entry would reach
  // Resources/back.txt if '\' were taken as a separator.
  serveZip("/slip.zip", {{"../../escaped.txt", text("out")},
                         {"/abs.txt", text("abs")},
                         {"..\\back.txt", text("back")},
                         {"ok.txt", text("in")}});
  ASSERT_TRUE(fetch("/slip.zip", "slip"));
  EXPECT_EQ(resource("slip/ok.txt"), "in");
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "escaped.txt"));
  EXPECT_FALSE(eng::files::exists(dataDir.path().parent_path() / "escaped.txt"));
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Resources/back.txt"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "1 of 4 entries of"));
  EXPECT_TRUE(tempArchive("slip")) << "kept when not every entry could be unpacked";

  // The download itself succeeds here, so the file is already stored when it proves unreadable.
  server.route("/damaged.zip", FakeRoute{.body = "not an archive"});
  ASSERT_TRUE(fetch("/damaged.zip", "damaged"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "is no readable archive; it is kept"));
  EXPECT_TRUE(tempArchive("damaged"));

  // The archive is a good one, so that the resource name is the only ground for refusal.
  serveZip("/fine.zip", {{"a.txt", text("a")}});
  ASSERT_TRUE(fetch("/fine.zip", "../outside"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "the resource name '../outside' is refused"));
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "outside"));
}

TEST_F(ResourceFetch, AnArchiveThatUnpacksToMoreThanTheCapWritesNothing) {
  // The cap is a static shared by all tests, so its value is saved here and put back at the end.
  const uint64_t cap = ResourceManager::maxUnpackedBytes;
  ResourceManager::maxUnpackedBytes = 64 * 1024;
  // Two entries, each below the cap, together above it; zeros pack small.
  serveZip("/bomb.zip", {{"a.bin", Bytes(40 * 1024, 0)}, {"b.bin", Bytes(40 * 1024, 0)}});
  // Each entry has 40960 bytes and fits under 65536, but the two make 81920. That a.bin is missing
  // too shows that the sum counts, not the single entry.
  ASSERT_TRUE(fetch("/bomb.zip", "bomb"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "would unpack to more than 65536 bytes; nothing is unpacked"));
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Resources/bomb/a.bin"));
  EXPECT_TRUE(tempArchive("bomb"));
  serveZip("/fits.zip", {{"a.bin", Bytes(40 * 1024, 0)}});
  ASSERT_TRUE(fetch("/fits.zip", "fits"));
  EXPECT_TRUE(eng::files::exists(dataDir.path() / "Resources/fits/a.bin"));
  ResourceManager::maxUnpackedBytes = cap;
}

TEST_F(ResourceFetch, TheSampleFetchesOnlyWithItsSetting) {
  serveZip("/sample.zip", {{"hello.txt", text("hello")}});
  engine.createObject("Sample")->addComponent<SampleDownloadUnzip>();
  // Gives the component a few frames in which a request would show up at the server.
  frames(5);
  EXPECT_EQ(server.hits("/sample.zip"), 0);

  GameConfig::set(ResourceManager::kSampleUrlSetting, server.url("/sample.zip"));
  // A new component is added once the address is set. The name "testzip" checked below comes from
  // the component, not from this test.
  engine.createObject("Sample")->addComponent<SampleDownloadUnzip>();
  ASSERT_TRUE(runUntil([&] { return log.contains("Unpacked to: "); }, 300));
  EXPECT_EQ(resource("testzip/hello.txt"), "hello");
}

}  // namespace
}  // namespace content_test
