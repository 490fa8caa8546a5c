/*
 * Keeps one process-wide flag, read from the environment on first use, which setEnabled can
 * overwrite in builds that have it.
 */
#include "core/dev_tools.h"

#include <cstdlib>
#include <cstring>

namespace {

bool& switchState() {
  static bool on = [] {
    const char* env = std::getenv("ISLAND_DEV_TOOLS");
    return env && std::strcmp(env, "1") == 0;
  }();
  return on;
}

}  // namespace

bool DevTools::enabled() { return kCompiledIn && switchState(); }

void DevTools::setEnabled(bool on) {
  if constexpr (kCompiledIn) switchState() = on;
}
