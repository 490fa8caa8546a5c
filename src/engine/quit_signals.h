#pragma once
// Ending a run from outside. SIGINT and SIGTERM ask the game to quit; the
// frame loop sees the request between frames and shuts down in order. A
// frame that does not come back within the grace time (a runaway script, a
// blocking fetch) does not keep the process alive: it then ends at once with
// status 128 + the signal's number, and so does a second signal.

namespace eng::quitSignals {

inline constexpr unsigned kDefaultGraceSeconds = 3;

// Installs the handlers; call once at start.
void install(unsigned graceSeconds = kDefaultGraceSeconds);
// Whether a quit signal has arrived.
bool requested();
// The loop has seen the request and shuts down in order: the grace timer
// stops (a further signal still ends the process at once).
void acknowledge();

}  // namespace eng::quitSignals
