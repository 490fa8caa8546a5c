// The start-up of the game's menu scene against the loopback test server:
// the catalogue marks a map bundle and a package with a script bundle for
// download; the download window stores both, the package's script runs and
// then the catalogue's handler of "onPostStartAutoRunPackages". A file whose
// bytes miss their checksum is tried 11 times, never stored, and the
// start-up still ends with the failure on screen.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/asset_download.h"
#include "content/bundle_digests.h"
#include "content/startup_screen.h"
#include "script/builtins.h"
#include "script/generic_events.h"
#include "script/script_value.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;
using Names = std::vector<std::string>;

class StartupDownloads : public MenuSceneTest {
 protected:
  StartupDownloads() {
    bundle_digests::clear();
    SVM::GenericEvents::resetEventHandlers();
    SVM::FunctionAccessors::api().registerFunction("printf", [this](SVM::ScriptThread*, std::span<const SVM::ValueRef> a) {
      printed.push_back(!a.empty() && a[0] ? a[0]->getStringValue() : std::string());
      eng::logInfo("printf: {}", printed.back());
      return SVM::ValueRef();
    });
  }
  ~StartupDownloads() override { SVM::FunctionAccessors::api().unregisterFunction("printf"); }
  void serve(const std::string& path, const Bytes& bytes) {
    server.route(path, FakeRoute{.body = std::string(bytes.begin(), bytes.end())});
  }
  // The catalogue: the map, the package with its script and the handler, and optionally the broken package.
  void publish(bool withBrokenFile) {
    const Bytes map = servedAssetBundle(mapSceneFiles("Harbour"), "harbour");
    const Bytes script = servedScriptBundle({{"main.txt", "void Main() { printf(\"tools main\"); }"}});
    serve("/maps/andr_harbour.zip", map);
    serve("/scripts/tools.class", script);
    serve("/p/andr_broken.zip", Bytes(300, 'b'));
    std::string entries =
        "<map><sceneName>Harbour</sceneName><bAutoDownloadOnStart>1</bAutoDownloadOnStart><package_map>" +
        server.url("/maps/harbour.zip") + "</package_map><package_map_checksum_android>" + md5Of(map) +
        "</package_map_checksum_android></map>"
        "<package><alias>tools</alias><bAutoDownloadOnStart>1</bAutoDownloadOnStart><bAutoRunOnStart>1</bAutoRunOnStart>"
        "<scriptPath>main.txt::Main</scriptPath><class>" +
        server.url("/scripts/tools.class") + "</class><class_checksum>" + md5Of(script) + "</class_checksum></package>"
        "<eventHandler><handlerBody/><eventName>onPostStartAutoRunPackages</eventName>"
        "<script>void H() { printf(\"handler ran\"); }</script></eventHandler>";
    if (withBrokenFile)
      entries += "<package><alias>broken</alias><bAutoDownloadOnStart>1</bAutoDownloadOnStart><package_single>" +
                 server.url("/p/broken.zip") + "</package_single><package_single_checksum_android>" +
                 md5Of(Bytes(300, 'o')) + "</package_single_checksum_android></package>";
    server.route("/mesq4_maps.xml", FakeRoute{.body = catalogue(entries)});
    mapBytes = map;
    scriptBytes = script;
  }
  bool started(int maxFrames) {
    return runUntil([&] { return log.contains("BundlesManager::startAutoRunPackages_internal: Packages have been started."); },
                    maxFrames);
  }

  Names printed;
  Bytes mapBytes, scriptBytes;
};

TEST_F(StartupDownloads, TheMenuStoresTheMarkedBundlesAndRunsThePackageThenTheHandler) {
  publish(false);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(started(1200));
  frames(40);
  EXPECT_EQ(eng::files::readAll(dataDir.path() / "Bundles/maps/andr_harbour.zip"), mapBytes);
  EXPECT_EQ(eng::files::readAll(dataDir.path() / "Bundles/scripts/tools.class"), scriptBytes);
  EXPECT_TRUE(log.contains("[BundlesManager] There are 2 downloads."));
  EXPECT_TRUE(log.contains("UICanvasAssetDownload: entering coroutine with 2 targets."));
  EXPECT_EQ(printed, (Names{"handler ran", "tools main"}));
  EXPECT_TRUE(log.contains("BundlesManager::startAutoRunPackages_internal: need to start tools"));
  // The start-up screen finished and closed the download window.
  ASSERT_TRUE(UIInitializingGame::Singleton);
  EXPECT_EQ(UIInitializingGame::Singleton->textState->text(), "Finalizing...");
  EXPECT_FALSE(UICanvasAssetDownload::isBusy());
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);

  // The next visit of the menu finds everything current: nothing to download, the package runs again.
  log.clear();
  printed.clear();
  gameHooks.resetBundlesManagerAndGoToMainMenu();
  ASSERT_TRUE(started(600));
  frames(2);
  EXPECT_TRUE(log.contains("[BundlesManager] There are 0 downloads."));
  EXPECT_TRUE(log.contains(", checks done 2, Maps requiring update: 0"));
  EXPECT_EQ(printed, (Names{"handler ran", "tools main"}));
  EXPECT_EQ(server.hits("/scripts/tools.class"), 1);
}

TEST_F(StartupDownloads, AFileThatMissesItsChecksumIsNeverStoredAndTheStartUpStillEnds) {
  publish(true);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(started(3000));
  frames(40);
  EXPECT_EQ(server.hits("/p/andr_broken.zip"), 11);
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Bundles/p/andr_broken.zip"));
  EXPECT_TRUE(eng::files::isFile(dataDir.path() / "Bundles/maps/andr_harbour.zip"));
  EXPECT_TRUE(eng::files::isFile(dataDir.path() / "Bundles/scripts/tools.class"));
  EXPECT_TRUE(log.contains("UICanvasAssetDownload: entering coroutine with 3 targets."));
  EXPECT_EQ(printed, (Names{"handler ran", "tools main"})) << "the packages on disk are started";
  // The status screen is done; the window stays open on its failure.
  EXPECT_EQ(UIInitializingGame::Singleton->textState->text(), "Finalizing...");
  EXPECT_FALSE(UIInitializingGame::Singleton->object()->activeSelf());
  EXPECT_TRUE(UICanvasAssetDownload::isBusy());
  EXPECT_EQ(UICanvasAssetDownload::Singleton->txtPac->text(), "Failed.");
  EXPECT_TRUE(UICanvasAssetDownload::Singleton->close->activeSelf());
}

}  // namespace
}  // namespace content_test
