// Server models seen from the command line: quick play against a loopback
// master and game server whose events register a model (a ZIP with an OBJ on
// a loopback HTTP server, with its MD5), dress element 5 with it, place the
// element and spawn a physics object. The game must store the archive and
// its OBJ below "Maps" in its data folder, log the archive's entries and the
// physics spawn, and exit 0; a second run on the same folder must take the
// model from its cache without a request.
//
//   server_models_smoke GAME WORK_DIR      exit 0 when everything holds
#include "engine/files.h"
#include "engine/io/fake_http_server.h"
#include "net/fake_tcp_peer.h"
#include "net/game_server_messages.h"
#include "net/model_archives.h"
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
using net_test::Ev;

int fail(const std::string& why, const std::string& log = {}) {
  std::fprintf(stderr, "server models smoke: %s\n%s\n", why.c_str(), log.c_str());
  return 1;
}

// One quick-play run: the master assigns the game server, which connects the
// game and, once the play scene reports its body, sends the four events
// until they are acknowledged. Returns the game's log, or "" with `problem` set.
std::string runOnce(const std::string& game, const fs::path& data, const fs::path& log, const net_test::Events& events,
                    std::string& problem) {
  testing_support::FakeTcpPeer master("127.0.0.1");
  net_test::FakeGameServer server("127.0.0.1");
  if (!master.listening() || !server.open()) {
    problem = "no loopback sockets";
    return {};
  }
  const pid_t pid = smoke::startGameProcess(
      game, {"--headless", "--frames", "900", "--quick-play", "--data-dir", data.string()},
      {"GAME_MASTER_IP=127.0.0.1", "GAME_MASTER_PORT=" + std::to_string(master.port())}, log);
  if (pid < 0) {
    problem = "the game could not be started";
    return {};
  }
  bool assigned = false, connected = false, acknowledged = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      problem = "the game did not end";
      return eng::files::readText(log).value_or("");
    }
    if (!assigned) {
      master.acceptPending();
      master.pump();
      if (!master.received().empty() && master.received()[0] == net::C2M_RegisterWaiter) {
        master.send(net_test::assignmentReply("RandomIsland-5", server.port()));
        assigned = true;
      }
    }
    while (auto d = server.receive(1)) {
      const std::vector<uint8_t>& p = d->bytes;
      if (p.empty()) continue;
      if (p[0] == net::C2G_Connect && !connected) {
        server.send(net_test::connectedMessage("RandomIsland-1234", 3));
        connected = true;
      } else if (p[0] == net::C2G_PlayerState && connected) {
        if (net_test::playerStateAck(p) >= static_cast<int>(events.events.size())) acknowledged = true;
        // The events wait until the play scene is up (its body is in the packet).
        net_test::Events window = acknowledged || !net_test::playerStateCarriesBody(p) ? net_test::Events{} : events;
        server.send(net_test::stateMessage(net_test::stateBody(0, {}, window)));
      }
    }
    std::this_thread::yield();
  }
  const std::string out = eng::files::readText(log).value_or("");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problem = "the game did not exit 0";
  if (!acknowledged && problem.empty()) problem = "the events were never acknowledged";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: server_models_smoke GAME WORK_DIR");
  const fs::path work = argv[2];
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  const fs::path data = work / "D";

  testing_support::FakeHttpServer http;
  if (!http.running()) return fail("no loopback HTTP server");
  const std::vector<uint8_t> zip = net_test::zipOf(net_test::boxEntries());
  http.route("/models/crate5.zip", testing_support::FakeRoute{.body = std::string(zip.begin(), zip.end())});
  Ev registration(67);
  registration.u16(3).str(http.url("/models/crate5.zip"));
  for (uint8_t b : net_test::digestOf(zip)) registration.u8(b);
  const net_test::Events events{1, {registration, Ev(69).u16(5).u16(3), Ev(68).u16(5).vec(2, 30, 2),
                                    Ev(48).u16(11).u8(0).half(3).half(40).half(3)}};

  for (int run = 1; run <= 2; ++run) {
    std::string problem;
    const fs::path log = work / ("game" + std::to_string(run) + ".log");
    const std::string out = runOnce(argv[1], data, log, events, problem);
    if (!problem.empty()) return fail("run " + std::to_string(run) + ": " + problem, out);
    for (const char* line : {"Zip file 0 is box.mtl", "Zip file 1 is box.obj", "PHYS SPAWN RECEIVED",
                             "NetModel 3: crate5 is ready", "Element5 shows model 3"})
      if (out.find(line) == std::string::npos) return fail("run " + std::to_string(run) + ": no line \"" + line + "\"", out);
    if (out.find("[error]") != std::string::npos) return fail("run " + std::to_string(run) + ": an error was logged", out);
    for (const char* file : {"Maps/crate5.zip", "Maps/crate5/box.obj", "Maps/crate5/box.mtl"})
      if (!fs::is_regular_file(data / file)) return fail("run " + std::to_string(run) + ": no file D/" + file, out);
    if (run == 2 && out.find("crate5.zip is cached with the same MD5") == std::string::npos)
      return fail("the second run did not take the cached archive", out);
  }
  if (http.hits("/models/crate5.zip") != 1)
    return fail("the archive was requested " + std::to_string(http.hits("/models/crate5.zip")) + " times, not once");
  std::printf("server models smoke: the model was downloaded once, unpacked below Maps and shown on element 5\n");
  return 0;
}
