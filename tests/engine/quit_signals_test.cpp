// Quit signals: the first asks the loop to quit and the process goes on; a
// second one, or a frame that does not end within the grace time, ends the
// process with 128 + the signal's number. Each case runs in a child process
// that does only what a signal handler may do.
#include "engine/quit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using eng::quitSignals::install;
using eng::quitSignals::requested;

// The exit status of a child that runs the body, or -1 when it did not exit.
int exitStatusOf(void (*body)()) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(QuitSignals, AFirstSignalAsksToQuitAndASecondEndsAtOnce) {
  EXPECT_EQ(exitStatusOf([] {
              install(30);
              std::raise(SIGTERM);
              if (!requested()) ::_exit(1);
              std::raise(SIGTERM);
            }),
            128 + SIGTERM);
}

TEST(QuitSignals, AFrameThatDoesNotEndWithinTheGraceTimeEndsTheProcess) {
  EXPECT_EQ(exitStatusOf([] {
              install(1);
              std::raise(SIGINT);
              for (;;) ::pause();  // a frame that never comes back
            }),
            128 + SIGINT);
}

}  // namespace
