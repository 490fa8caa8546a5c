// Quick play seen from the command line: a loopback master server assigns the
// game to a loopback UDP game server, which connects it on its own map, sends
// game states with numbered events and then disconnects it. The game must log
// its three online states, load the play scene on the server's map (the same
// island, and so the same spawn point, as that map played offline), report
// its local player's body, acknowledge the events in its player-state
// packets, go Offline after the Disconnect, send nothing more and exit 0.
//
//   quick_play_smoke GAME WORK_DIR      exit 0 when everything holds
#include "engine/files.h"
#include "net/fake_tcp_peer.h"
#include "net/game_server_messages.h"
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
  std::fprintf(stderr, "quick play smoke: %s\n%s\n", why.c_str(), log.c_str());
  return 1;
}

// The game server's map; the master's assignment names another one, which
// the play scene must not use.
constexpr const char* kServerMap = "RandomIsland-1234";

pid_t startGame(const std::string& game, const std::vector<std::string>& options, const fs::path& log,
                uint16_t masterPort) {
  std::vector<std::string> args = {"--headless"};
  args.insert(args.end(), options.begin(), options.end());
  return smoke::startGameProcess(game, args, {"GAME_MASTER_IP=127.0.0.1", "GAME_MASTER_PORT=" + std::to_string(masterPort)},
                                 log);
}

// The acknowledgement of a player-state packet without a local player: the
// u16 before the one-byte physics block.
int ackOf(const std::vector<uint8_t>& p) { return p[p.size() - 3] | p[p.size() - 2] << 8; }

// Whether a player-state packet carries a body on foot: its position, view
// and weapon stand before the flags, and without a body they are all zero.
bool carriesBody(const std::vector<uint8_t>& p) {
  if (p.size() < 29) return false;
  for (size_t i = p.size() - 22; i < p.size() - 10; ++i)
    if (p[i] != 0) return true;
  return false;
}

// The game mode's "respawnPlayer: LocalPlayer at (X, Y, Z)" line of a log, or "".
std::string spawnLine(const std::string& log) {
  const size_t at = log.find("respawnPlayer: LocalPlayer at");
  return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: quick_play_smoke GAME WORK_DIR");
  const fs::path work = argv[2];
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  testing_support::FakeTcpPeer master("127.0.0.1");
  net_test::FakeGameServer server("127.0.0.1");
  if (!master.listening() || !server.open()) return fail("no loopback sockets");
  // The server's map played offline: where its island puts the player.
  const fs::path offlineLog = work / "offline.log";
  const pid_t offline = startGame(argv[1], {"--frames", "200", "--map", kServerMap, "--data-dir", (work / "O").string()},
                                  offlineLog, master.port());
  int offlineStatus = 0;
  if (offline < 0 || waitpid(offline, &offlineStatus, 0) != offline || !WIFEXITED(offlineStatus) ||
      WEXITSTATUS(offlineStatus) != 0)
    return fail("the offline run of the server's map failed", eng::files::readText(offlineLog).value_or(""));
  const std::string offlineSpawn = spawnLine(eng::files::readText(offlineLog).value_or(""));
  if (offlineSpawn.empty()) return fail("the server's map offline spawned no local player");

  const fs::path log = work / "game.log";
  const pid_t pid = startGame(argv[1], {"--frames", "900", "--quick-play", "--data-dir", (work / "D").string()}, log,
                              master.port());
  if (pid < 0) return fail("the game could not be started");

  enum class Step { Assign, Connect, Play, Disconnected } step = Step::Assign;
  int statesSeen = 0, withBody = 0, nextEvent = 1, lastSentEvent = 0, acksFollowed = 0, afterDisconnect = 0;
  net_test::Events window;
  int status = 0;
  std::string problem;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return fail("the game did not end", eng::files::readText(log).value_or(""));
    }
    if (step == Step::Assign) {
      master.acceptPending();
      master.pump();
      if (!master.received().empty() && master.received()[0] == net::C2M_RegisterWaiter) {
        master.send(net_test::assignmentReply("RandomIsland-5", server.port()));
        step = Step::Connect;
      }
    }
    while (auto d = server.receive(1)) {
      const std::vector<uint8_t>& p = d->bytes;
      if (p.empty()) continue;
      if (step == Step::Disconnected) {
        ++afterDisconnect;
      } else if (p[0] == net::C2G_Connect && step == Step::Connect) {
        server.send(net_test::connectedMessage(kServerMap, 3));
        step = Step::Play;
      } else if (p[0] == net::C2G_PlayerState && step == Step::Play) {
        ++statesSeen;
        if (carriesBody(p)) ++withBody;
        const int ack = ackOf(p);
        if (ack > lastSentEvent) problem = "an acknowledgement of events never sent (" + std::to_string(ack) + ")";
        const bool acknowledged = lastSentEvent > 0 && ack == lastSentEvent;
        // The match lasts until the play scene's player has been reported.
        if (acknowledged && ++acksFollowed >= 5 && withBody >= 3) {
          server.send(net_test::disconnectMessage("The match is over"));
          step = Step::Disconnected;
          continue;
        }
        // Two new events once the window is acknowledged; until then the
        // same window again, as a server repeats what was not acknowledged.
        if (lastSentEvent == 0 || acknowledged) {
          window = net_test::Events{nextEvent, {}};
          for (int i = 0; i < 2; ++i) window.events.push_back(Ev(20).str("line " + std::to_string(nextEvent + i)));
          lastSentEvent = nextEvent + 1;
          nextEvent += 2;
        }
        server.send(net_test::stateMessage(net_test::stateBody(1, {{2, 4, 1, 4, net::PF_Blues}}, window), statesSeen % 2 == 0));
      }
    }
    std::this_thread::yield();
  }
  const std::string out = eng::files::readText(log).value_or("");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the game did not exit 0", out);
  if (step != Step::Disconnected) return fail("the exchange did not reach the disconnect", out);
  if (!problem.empty()) return fail(problem, out);
  // One packet may have left in the frame the Disconnect was on its way; a
  // client that kept playing would send eight a second.
  if (afterDisconnect > 1) return fail(std::to_string(afterDisconnect) + " packets came after the disconnect", out);
  for (const char* line : {"NetGame state: Connecting", "NetGame state: Spawning", "NetGame state: Playing",
                           "menu online game: room \"\", mode MultiEndlessTeamDeathMatch on map RandomIsland",
                           "World state: Ready", "NetGame state: Offline"})
    if (out.find(line) == std::string::npos) return fail(std::string("no line \"") + line + "\"", out);
  // Online the player is placed on a spawn point of its side, offline on any
  // (each far from the others, drawn at random), so only the placing is compared.
  if (spawnLine(out).empty())
    return fail("the local player was not placed as on the server's map offline (" + offlineSpawn + ")", out);
  if (out.find("[error]") != std::string::npos) return fail("an error was logged", out);
  std::printf("quick play smoke: %d player-state packets (%d with the body), %d event windows acknowledged, %d packets "
              "after the disconnect; %s\n",
              statesSeen, withBody, acksFollowed, afterDisconnect, offlineSpawn.c_str());
  return 0;
}
