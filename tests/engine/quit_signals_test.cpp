// Quit signals: the first asks the loop to quit and the process goes on; a
// second one, or a frame that does not end within the grace time, ends the
// process with 128 + the signal's number. Each case runs in a child process.
#include "engine/quit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using eng::quitSignals::install;
using eng::quitSignals::requested;

TEST(QuitSignalsDeathTest, AFirstSignalAsksToQuitAndASecondEndsAtOnce) {
  EXPECT_EXIT(
      {
        install(30);
        std::raise(SIGTERM);
        if (!requested()) ::_exit(1);
        std::raise(SIGTERM);
        ::_exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM), "second quit signal");
}

TEST(QuitSignalsDeathTest, AFrameThatDoesNotEndWithinTheGraceTimeEndsTheProcess) {
  EXPECT_EXIT(
      {
        install(1);
        std::raise(SIGINT);
        for (;;) ::pause();  // a frame that never comes back
      },
      testing::ExitedWithCode(128 + SIGINT), "did not end within the grace time");
}

}  // namespace
