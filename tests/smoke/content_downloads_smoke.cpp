// The game's start-up downloads, seen from the command line: a loopback
// content server publishes a catalogue marking a map bundle, a package's
// script bundle and a third file whose bytes miss their checksum; the game
// runs headless against it and must store the first two, never the third,
// run the package's script and end its start-up.
//
//   content_downloads_smoke GAME WORK_DIR      exit 0 when everything holds
#include "content/script_bundle_packer.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/files.h"
#include "engine/io/fake_http_server.h"
#include "engine/io/md5.h"
#include "smoke/game_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Returns 1 so that main can report and leave in one statement; the log stays empty for failures
// before the game has written one.
int fail(const std::string& why, const std::string& log = {}) {
  std::fprintf(stderr, "content downloads smoke: %s\n%s\n", why.c_str(), log.c_str());
  return 1;
}

std::string md5Of(const Bytes& b) { return eng::md5Hex(b.data(), b.size()); }
// Built from the byte range, not from a C string, so zero bytes inside a zip survive into the
// response body.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: content_downloads_smoke GAME WORK_DIR");
  const std::string game = argv[1];
  const fs::path work = argv[2];
  std::error_code ec;
  // Files left by an earlier run would satisfy the storage checks below, so the folder is emptied
  // first; the error code overload keeps a failed removal from throwing.
  fs::remove_all(work, ec);
  eng::files::writeText(work / "map/scenes/Additive_Harbour.xml", "<scene><object name=\"HarbourGround\"/></scene>");
  eng::files::writeText(work / "tools/main.txt", "void Main() { printf(\"tools package started\"); }");
  const auto inner = eng::bundle::packFolder(work / "map");
  // The map bundle has two layers: the packed folder becomes the single entry "harbour" of an
  // outer zip. A failed inner pack passes on as nullopt, so one test below covers both steps.
  const auto map = inner ? eng::bundle::writeZip({{"harbour", *inner}}) : std::nullopt;
  const auto script = packScriptBundle(work / "tools");
  if (!map || !script) return fail("the bundles could not be packed");
  // The catalogue gives the MD5 of 300 'o' bytes for this file, so its length agrees and only the
  // checksum can expose it.
  const Bytes broken(300, 'b');

  testing_support::FakeHttpServer server;
  const std::string catalogue =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>"
      "<map><sceneName>Harbour</sceneName><bAutoDownloadOnStart>1</bAutoDownloadOnStart><package_map>" +
      server.url("/maps/harbour.zip") + "</package_map><package_map_checksum_android>" + md5Of(*map) +
      "</package_map_checksum_android></map>"
      "<package><alias>tools</alias><bAutoDownloadOnStart>1</bAutoDownloadOnStart><bAutoRunOnStart>1</bAutoRunOnStart>"
      "<scriptPath>main.txt::Main</scriptPath><class>" +
      server.url("/scripts/tools.class") + "</class><class_checksum>" + md5Of(*script) + "</class_checksum></package>"
      "<package><alias>broken</alias><bAutoDownloadOnStart>1</bAutoDownloadOnStart><package_single>" +
      server.url("/p/broken.zip") + "</package_single><package_single_checksum_android>" + md5Of(Bytes(300, 'o')) +
      "</package_single_checksum_android></package></catalogue>\n";
  server.route("/mesq4_maps.xml", {.body = catalogue});
  // The catalogue lists /maps/harbour.zip, but the route has the "andr_" prefix: the game has to
  // add it to the file name itself. The same holds for broken.zip, while the script bundle is
  // requested under its listed name.
  server.route("/maps/andr_harbour.zip", {.body = text(*map)});
  server.route("/scripts/tools.class", {.body = text(*script)});
  server.route("/p/andr_broken.zip", {.body = text(broken)});

  const fs::path data = work / "D";
  const fs::path log = work / "game.log";
  const pid_t pid = smoke::startGameProcess(game, {"--headless", "--frames", "2400", "--data-dir", data.string()},
                                            {"GAME_CONTENT_SERVER=127.0.0.1:" + std::to_string(server.port())}, log);
  if (pid < 0) return fail("the game could not be started");
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string out = eng::files::readText(log).value_or("");
  // WEXITSTATUS means something only after a normal exit, so a death by signal is ruled out first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the game did not exit 0", out);

  // A missing file reads as an empty optional, which equals no bundle, so absent and altered files
  // both fail here.
  if (eng::files::readAll(data / "Bundles/maps/andr_harbour.zip") != *map) return fail("the map bundle is not stored", out);
  if (eng::files::readAll(data / "Bundles/scripts/tools.class") != *script) return fail("the script bundle is not stored", out);
  if (eng::files::exists(data / "Bundles/p/andr_broken.zip")) return fail("the file that misses its checksum was stored", out);
  // Absence on disk alone would also fit a file never requested; the exact count shows that it was
  // fetched, refused and retried, and that the retries ended.
  if (server.hits("/p/andr_broken.zip") != 11) return fail("the third file was not tried 11 times", out);
  // The 3 targets are the map, the script bundle and the broken file, which counts although it
  // fails. The second line is printed by the script's own Main, so it proves that the bundle was
  // run, not just stored.
  for (const char* line : {"UICanvasAssetDownload: entering coroutine with 3 targets.", "[SVM]: tools package started",
                           "BundlesManager::startAutoRunPackages_internal: Packages have been started."})
    if (out.find(line) == std::string::npos) return fail(std::string("no line \"") + line + "\"", out);
  return 0;
}
