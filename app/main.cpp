// The game executable: parses the command line and runs the frame loop.
//
//   game [--headless] [--frames N] [--data-dir DIR] [--script FILE [--call FUNCTION]]
//
// With --script it runs that script file to its end in an empty scene (at
// most N frames) and exits 0 when it ended, 1 when it failed or still ran.
//
// Headless with --frames N it runs N frames of 1/60 s as fast as it can and
// exits 0 (the smoke test); otherwise it runs in real time until asked to quit.
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "script/script_command.h"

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
  std::string script;
  std::string call;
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
    } else if (arg == "--data-dir") {
      if (const char* v = value("a folder")) o.dataDir = v;
    } else if (arg == "--script") {
      if (const char* v = value("a script file")) o.script = v;
    } else if (arg == "--call") {
      if (const char* v = value("a function name")) o.call = v;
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
    eng::logError("usage: game [--headless] [--frames N] [--data-dir DIR] [--script FILE [--call FUNCTION]]");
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
  if (!opt.script.empty()) return SVM::runScriptCommand(engine, {opt.script, opt.call, opt.frames});
  constexpr float kStep = 1.0f / 60.0f;
  const bool fixedRun = opt.frames >= 0;
  auto last = std::chrono::steady_clock::now();
  for (long f = 0; !fixedRun || f < opt.frames; ++f) {
    if (engine.quitRequested() || g_interrupted) break;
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
