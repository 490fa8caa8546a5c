// The game executable: parses the command line and runs the frame loop.
#include "engine/log.h"

#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  bool headless = false;
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--data-dir" && i + 1 < argc) {
      ++i;
    }
  }
  if (!headless) eng::logInfo("no window yet: running headless");
  for (long f = 0; frames < 0 || f < frames; ++f) {
  }
  return 0;
}
