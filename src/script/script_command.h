#pragma once
// Runs one script file from the command line, for map and package authors:
// the file is loaded through the script manager in the current (empty)
// scene, a function is started as a thread, and frames of 1/60 s are stepped
// until every thread has ended or the frame limit is reached. The log goes
// to standard output.

#include <string>

namespace eng {
class Engine;
}

namespace SVM {

struct ScriptCommand {
  std::string file;
  std::string function;  // empty: the file's first function
  long maxFrames = -1;   // below 0: kDefaultMaxFrames
};

inline constexpr long kDefaultMaxFrames = 3600;

// 0 when the script ran to its end or asked the application to quit; 1 when
// it did not parse, could not start, or was still running after the last frame.
int runScriptCommand(eng::Engine& engine, const ScriptCommand& command);

}  // namespace SVM
