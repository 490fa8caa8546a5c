// The game executable: parses the command line and runs the frame loop.
//
//   game [--headless] [--frames N] [--data-dir DIR] [--random-offline]
//
// The game starts in the main menu. Headless with --frames N it runs N frames
// of 1/60 s as fast as it can and exits 0 (the smoke test); otherwise it runs
// in real time until asked to quit. --random-offline starts a random offline
// game, as the menu's random-game action does, once the menu is ready.
#include "core/core.h"
#include "core/game_scenes.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

std::atomic<bool> g_interrupted{false};

struct Options {
  bool headless = false;
  long frames = -1;
  std::string dataDir;
  bool randomOffline = false;
  bool ok = true;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        eng::logError("option {} needs {}", arg, what);
        o.ok = false;
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--frames") {
      if (const char* v = value("a number of frames")) {
        char* end = nullptr;
        o.frames = std::strtol(v, &end, 10);
        if (!end || *end != '\0' || o.frames < 0) {
          eng::logError("--frames wants a whole number >= 0, not '{}'", v);
          o.ok = false;
        }
      }
    } else if (arg == "--random-offline") {
      o.randomOffline = true;
    } else if (arg == "--data-dir") {
      if (const char* v = value("a folder")) o.dataDir = v;
    } else {
      eng::logError("unknown option '{}'", arg);
      o.ok = false;
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = parse(argc, argv);
  if (!opt.ok) {
    eng::logError("usage: game [--headless] [--frames N] [--data-dir DIR] [--random-offline]");
    return 2;
  }
  if (!opt.headless) eng::logInfo("no window yet: running headless");
  std::signal(SIGINT, [](int) { g_interrupted = true; });
  std::signal(SIGTERM, [](int) { g_interrupted = true; });

  if (!opt.dataDir.empty()) eng::files::setDataFolder(opt.dataDir);
  const auto dataFolder = eng::files::dataFolder();
  if (!eng::files::createDirectories(dataFolder) || !eng::openPrefs(dataFolder))
    eng::logError("cannot use the data folder {}; settings will not be kept", dataFolder.string());

  eng::Engine engine;
  registerGameScenes(engine);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  bool randomGamePending = opt.randomOffline;

  constexpr float kStep = 1.0f / 60.0f;
  const bool fixedRun = opt.frames >= 0;
  auto last = std::chrono::steady_clock::now();
  for (long f = 0; !fixedRun || f < opt.frames; ++f) {
    if (engine.quitRequested() || g_interrupted) break;
    if (randomGamePending && isMainSceneReady("MainMenu")) {
      randomGamePending = false;
      startRandomOfflineGame();
    }
    if (fixedRun) {
      engine.step(kStep);
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (dt > engine.time().maximumDeltaTime) dt = engine.time().maximumDeltaTime;
    engine.step(dt);
    std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
  engine.notifyQuit();
  return 0;
}
