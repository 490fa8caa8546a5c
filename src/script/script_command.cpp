/*
 * Registers a script file, starts a thread for the chosen function and steps the engine until no
 * thread is live, a quit is asked for or the frame limit is hit. The status begins as 1 and turns
 * 0 in just two outcomes, so an early failure needs no code of its own to report it. The log
 * handler and the stderr setting are put in place first and undone before the single return.
 */
#include "script/script_command.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/quit_signals.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_source.h"

#include <cstdio>
#include <filesystem>

namespace SVM {

int runScriptCommand(eng::Engine& engine, const ScriptCommand& command) {
  const int handler = eng::addLogHandler([](eng::LogLevel level, std::string_view message, std::string_view) {
    // The message is a string_view, which need not end in a zero byte, so its length is passed
    // along for %.*s.
    std::fprintf(stdout, "%s: %.*s\n", eng::logLevelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(stdout);
  });
  const bool previousStderr = eng::logToStderr();
  eng::setLogToStderr(false);

  int status = 1;
  const std::filesystem::path path(command.file);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    eng::logError("--script: there is no file {}", command.file);
  } else if (ScriptManager* manager = ScriptManager::Singleton()) {
    // The file's own folder is the content folder: script files it starts by
    // name sit beside it. Includes name scripts inside downloaded bundles,
    // which this build cannot read yet (see docs/seams.md).
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    scriptTextSource().setContentRoots({folder});
    const std::string name = path.filename().string();
    const std::shared_ptr<ScriptFile> file = manager->registerFile(name);
    if (!file) {
      eng::logError("--script: {} did not parse", command.file);
    } else if (manager->runScriptFileOn(ObjectId{}, file, command.function)) {
      // A limit of 0 is kept and steps no frame; the default of 3600 frames at 1/60 s covers 60
      // seconds of script time.
      const long limit = command.maxFrames >= 0 ? command.maxFrames : kDefaultMaxFrames;
      long frames = 0;
      while (frames < limit && !manager->liveThreads().empty() && !engine.quitRequested() &&
             !eng::quitSignals::requested()) {
        engine.step(1.0f / 60.0f);
        ++frames;
        // A step can destroy the manager, so the pointer is fetched again before the loop
        // condition uses it. A manager that is gone has stopped its threads, and the run then
        // counts as ended.
        manager = ScriptManager::existing();
        if (!manager) break;
      }
      // Tested first, so a quit signal gives status 1 even when the engine was asked to quit as
      // well.
      if (eng::quitSignals::requested()) {
        eng::logError("--script: stopped by a quit signal after {} frames", frames);
      } else if (engine.quitRequested()) {
        // The script itself asked the application to quit: that is its end.
        eng::logInfo("--script: {} asked the application to quit after {} frames", command.file, frames);
        status = 0;
      } else if (manager && !manager->liveThreads().empty()) {
        eng::logError("--script: {} thread(s) still running after {} frames", manager->liveThreads().size(), frames);
      } else {
        eng::logInfo("--script: {} ran to its end in {} frames", command.file, frames);
        status = 0;
      }
    }
  }
  eng::setLogToStderr(previousStderr);
  eng::removeLogHandler(handler);
  return status;
}

}  // namespace SVM
