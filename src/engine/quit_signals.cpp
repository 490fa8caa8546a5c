/*
 * Turns SIGINT and SIGTERM into a flag that requested() reports, and arms an alarm. Unless
 * acknowledge() comes in time, the alarm ends the process. install() sets the grace length before
 * installing the handlers that use it.
 */
#include "engine/quit_signals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace eng::quitSignals {

namespace {

volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_acknowledged = 0;
unsigned g_graceSeconds = kDefaultGraceSeconds;

// Only async-signal-safe calls from here on.
void say(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

void onQuitSignal(int signal) {
  if (g_signal != 0) {
    say("game: second quit signal; ending now\n");
    ::_exit(128 + signal);
  }
  g_signal = signal;
  ::alarm(g_graceSeconds);
}

void onGraceOver(int) {
  if (g_acknowledged) return;
  say("game: the frame did not end within the grace time after the quit signal; ending now\n");
  ::_exit(128 + g_signal);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void install(unsigned graceSeconds) {
  // alarm(0) would cancel instead of arm, so 0 becomes 1.
  g_graceSeconds = graceSeconds > 0 ? graceSeconds : 1;
  handle(SIGINT, onQuitSignal);
  handle(SIGTERM, onQuitSignal);
  handle(SIGALRM, onGraceOver);
}

bool requested() { return g_signal != 0; }

void acknowledge() {
  // Set before the alarm is cancelled, so one firing in between returns without ending the
  // process.
  g_acknowledged = 1;
  ::alarm(0);
}

}  // namespace eng::quitSignals
