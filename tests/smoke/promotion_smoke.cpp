// Cross-promotion seen from the command line: a loopback promotion host
// answers the menu's "MainMenuLoaded" request with a banner whose picture a
// loopback HTTP server serves. The first run must fetch the picture and
// write it as "BannerImg_<hash of its address>.png" into the data folder
// ("Pobrane do:"); a second run on the same folder shows it from there
// ("Zaladowane z:") and fetches nothing.
//
//   promotion_smoke GAME WORK_DIR      exit 0 when everything holds
#include "content/text_hash.h"
#include "engine/files.h"
#include "engine/io/fake_http_server.h"
#include "engine/scene_data/texture.h"
#include "net/fake_udp_peer.h"
#include "net/master_replies.h"
#include "smoke/game_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

int fail(const std::string& why, const std::string& log = {}) {
  std::fprintf(stderr, "promotion smoke: %s\n%s\n", why.c_str(), log.c_str());
  return 1;
}

// One run: answers every promotion request with the banner; the game's log, or "" when it did not end well.
std::string run(const std::string& game, const fs::path& data, const fs::path& log, const std::vector<uint8_t>& reply,
                int& requests) {
  testing_support::FakeUdpPeer host("127.0.0.1");
  if (!host.open()) return "";
  const pid_t pid = smoke::startGameProcess(
      game, {"--headless", "--frames", "600", "--data-dir", data.string()},
      {"GAME_PROMO_HOST=127.0.0.1", "GAME_PROMO_PORT=" + std::to_string(host.port())}, log);
  if (pid < 0) return "";
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "";
    }
    if (auto d = host.receive(1)) {
      ++requests;
      host.sendTo(reply, d->from);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return eng::files::readText(log).value_or("");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: promotion_smoke GAME WORK_DIR");
  const fs::path work = argv[2];
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);

  testing_support::FakeHttpServer pictures;
  eng::Texture2D picture(16, 8);
  picture.fill({0.9f, 0.4f, 0.1f, 1});
  const std::vector<uint8_t> png = picture.encodeToPng();
  pictures.route("/banners/new-game.png", {.body = std::string(png.begin(), png.end())});
  const std::string url = pictures.url("/banners/new-game.png");
  const std::vector<uint8_t> reply =
      net_test::promoReply(1, {"https://example.com/new-game", url, "NEW GAME", "From the makers of this one", "SEE IT"});
  const fs::path data = work / "D";
  const fs::path cached = data / ("BannerImg_" + pictureTextHashName(url) + ".png");

  int requests = 0;
  const std::string first = run(argv[1], data, work / "first.log", reply, requests);
  if (first.empty()) return fail("the first run did not exit 0", eng::files::readText(work / "first.log").value_or(""));
  if (requests == 0) return fail("no promotion request came", first);
  if (first.find("Pobrane do:") == std::string::npos) return fail("no \"Pobrane do:\" line", first);
  const auto bytes = eng::files::readAll(cached);
  eng::Texture2D back(1, 1);
  if (!bytes || !back.loadImage(*bytes) || back.width() != 16) return fail("no PNG at " + cached.string(), first);
  if (pictures.hits("/banners/new-game.png") != 1) return fail("the picture was not fetched exactly once", first);

  const std::string second = run(argv[1], data, work / "second.log", reply, requests);
  if (second.empty()) return fail("the second run did not exit 0", eng::files::readText(work / "second.log").value_or(""));
  if (second.find("Zaladowane z:" + cached.string()) == std::string::npos) return fail("no \"Zaladowane z:\" line", second);
  if (pictures.hits("/banners/new-game.png") != 1) return fail("the second run fetched the picture again", second);
  for (const std::string* out : {&first, &second})
    if (out->find("[error]") != std::string::npos) return fail("an error was logged", *out);
  std::printf("promotion smoke: %d requests answered, the banner picture cached as %s\n", requests,
              cached.filename().string().c_str());
  return 0;
}
