// The built-in maps from the command line. For one map, every mode the menus
// can start on it, one game after another: `--headless --map MAP --mode MODE
// --bots 4 --frames 600` must log its "match start:" line and no error, end
// with the local player on the ground (not falling, not under the water; in
// the drop-out game, whose tiles fall, put on the board) and,
// where the set-up sends bots, at least one bot on the navigation mesh. A map
// with parachute zones gets 1500 frames: its bots glide down from 320 m.
// With a mode, that mode on the first map of its list until the match ends:
// "Match finished:" within the frames given (the game is stopped once it is seen).
//
//   map_modes_smoke GAME WORK_DIR MAP          the menus' modes on MAP
//   map_modes_smoke GAME WORK_DIR --end MODE N MODE to its end within N frames
#include "smoke/menu_pairs.h"

#include "engine/files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  std::vector<std::string> lines;
  int status = -1;
  bool stoppedAt = false;  // the awaited line came and the game was stopped
};

// Runs the game with its output read line by line from a pipe (and kept in a
// log file); with `until`, the game is stopped at the first line holding it.
Run runGame(const std::string& game, const std::vector<std::string>& args, const fs::path& log,
            const std::string& until = {}) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argv = {game};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  std::ofstream file(log);
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      run.lines.push_back(pending.substr(0, end));
      file << run.lines.back() << '\n';
      if (!until.empty() && !run.stoppedAt && run.lines.back().find(until) != std::string::npos) {
        run.stoppedAt = true;
        kill(pid, SIGTERM);
      }
    }
  }
  close(out[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

const std::string* lineWith(const Run& run, const std::string& text) {
  for (const std::string& l : run.lines)
    if (l.find(text) != std::string::npos) return &l;
  return nullptr;
}

const std::string* lastLineWith(const Run& run, const std::string& text) {
  for (auto it = run.lines.rbegin(); it != run.lines.rend(); ++it)
    if (it->find(text) != std::string::npos) return &*it;
  return nullptr;
}

// The faults every run is held to: an error line or a sanitizer's report.
std::vector<std::string> faultLines(const Run& run) {
  std::vector<std::string> out;
  for (const std::string& l : run.lines)
    if (l.find("[error]") != std::string::npos || l.find("AddressSanitizer") != std::string::npos ||
        l.find("runtime error") != std::string::npos)
      out.push_back(l);
  return out;
}

// N of the "bots: ..., N on the navigation mesh" line; -1 without one.
int botsOnMesh(const std::string* line) {
  const std::string tail = " on the navigation mesh";
  const size_t end = line ? line->find(tail) : std::string::npos;
  if (end == std::string::npos) return -1;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>((*line)[begin - 1]))) --begin;
  return begin < end ? std::atoi(line->substr(begin, end - begin).c_str()) : -1;
}

bool hasParachuteZones(const std::string& map) {
  const char* assets = std::getenv("GAME_ASSETS");
  const auto text = eng::files::readText(fs::path(assets ? assets : "assets") / "maps" / ("Additive_" + map + ".xml"));
  return text && text->find("<ParachutingSpawnZone") != std::string::npos;
}

// One (mode, map) pair; the reasons it fails, none when it holds.
std::vector<std::string> checkPair(const std::string& game, const fs::path& work, AIGameMode mode, const std::string& map) {
  const std::string name = gameModeName(mode);
  const int frames = hasParachuteZones(map) ? 1500 : 600;
  const Run run = runGame(game,
                          {"--headless", "--map", map, "--mode", name, "--bots", "4", "--frames", std::to_string(frames),
                           "--data-dir", (work / name).string()},
                          work / (name + ".log"));
  std::vector<std::string> why;
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) why.push_back("the game did not exit 0");
  if (!lineWith(run, "match start: mode " + name + " ")) why.push_back("no \"match start: mode " + name + "\" line");
  for (const std::string& l : faultLines(run)) why.push_back("fault: " + l);
  const std::string* footing = lineWith(run, "Local player footing: ");
  if (mode == AIGameMode::DropOutGame) {
    // The board's tiles fall from 4 s on, the player's among them: what counts is
    // that everybody's respawn put the player on the board (its tiles stand at 0).
    const std::string* placed = lastLineWith(run, "respawnPlayer: LocalPlayer at (");
    float x = 0, y = -1000, z = 0;
    if (!placed || std::sscanf(placed->c_str() + placed->find(" at (") + 4, "(%f, %f, %f)", &x, &y, &z) != 3 || y < 0)
      why.push_back("the local player was not put on the board: " + (placed ? *placed : std::string("no respawn line")));
  } else if (!footing || footing->find("footing: on '") == std::string::npos ||
             footing->find("under the water") != std::string::npos) {
    why.push_back("the local player is not on the ground: " + (footing ? *footing : std::string("no footing line")));
  }
  // The drop-out game and Sky Road get no set-up bots by the rules.
  if (mode != AIGameMode::DropOutGame && map != "TankLand2") {
    const std::string* bots = lineWith(run, "bots: ");
    if (botsOnMesh(bots) < 1)
      why.push_back("no bot on the navigation mesh: " + (bots ? *bots : std::string("no bots line")));
  }
  std::printf("%s %s (%d frames): %s\n", map.c_str(), name.c_str(), frames,
              why.empty() ? (footing ? footing->c_str() : "") : "FAILED");
  return why;
}

void freshFolder(const fs::path& work) {
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
}

int playMap(const std::string& game, const fs::path& work, const std::string& map) {
  freshFolder(work);
  int failures = 0;
  for (AIGameMode mode : menu_pairs::modesOn(map))
    for (const std::string& why : checkPair(game, work, mode, map)) {
      std::fprintf(stderr, "  %s %s: %s\n", map.c_str(), gameModeName(mode).c_str(), why.c_str());
      ++failures;
    }
  return failures == 0 ? 0 : 1;
}

int playToTheEnd(const std::string& game, const fs::path& work, const std::string& modeName, const std::string& cap) {
  const std::optional<AIGameMode> mode = parseGameMode(modeName);
  if (!mode || maps_queries::builtInMaps(*mode).empty()) {
    std::fprintf(stderr, "no mode '%s' with maps\n", modeName.c_str());
    return 2;
  }
  const std::string map = maps_queries::builtInMaps(*mode).front();
  freshFolder(work);
  // The player stands idle, so a mode that ends by the player's death waits
  // for bots to come to him; on a loaded machine they rarely fail to within
  // the cap. A second run (said on the output) separates that from a mode
  // that never ends.
  int failures = 0;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::string name = modeName + (attempt == 1 ? "" : "-again");
    const Run run = runGame(game,
                            {"--headless", "--map", map, "--mode", modeName, "--bots", "4", "--frames", cap,
                             "--data-dir", (work / name).string()},
                            work / (name + "-end.log"), "Match finished: ");
    for (const std::string& l : faultLines(run)) {
      std::fprintf(stderr, "  fault: %s\n", l.c_str());
      ++failures;
    }
    if (run.stoppedAt) {
      std::printf("%s on %s: %s\n", modeName.c_str(), map.c_str(), lineWith(run, "Match finished: ")->c_str());
      break;
    }
    std::fprintf(stderr, "  %s on %s: no \"Match finished:\" within %s frames%s\n", modeName.c_str(), map.c_str(),
                 cap.c_str(), attempt == 1 && failures == 0 ? "; one more run" : "");
    if (attempt == 2 || failures > 0) {
      ++failures;
      break;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) return playMap(argv[1], argv[2], argv[3]);
  if (argc == 6 && std::string(argv[3]) == "--end") return playToTheEnd(argv[1], argv[2], argv[4], argv[5]);
  std::fprintf(stderr, "usage: map_modes_smoke GAME WORK_DIR MAP | map_modes_smoke GAME WORK_DIR --end MODE FRAMES\n");
  return 2;
}
