/*
 * A message goes to standard error, if that is enabled, and then to the registered handlers; the
 * switch and the handler list live in one process-wide state. LogCapture is a handler tied to an
 * object's lifetime: its constructor saves the switch and registers, and its destructor undoes
 * both.
 */
#include "engine/log.h"

#include <cstdio>

namespace eng {
namespace {

struct HandlerEntry {
  int id;
  LogHandler handler;
};

struct LogState {
  std::vector<HandlerEntry> handlers;
  int nextId = 1;
  bool toStderr = true;
  int depth = 0;  // a handler that logs must not recurse forever
};

// A local static is built on first use, so logging already works while other static objects are
// being constructed.
LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void logMessage(LogLevel level, std::string_view message) {
  LogState& s = state();
  if (s.toStderr) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(message.size()), message.data());
  }
  // Handlers run at depths 0, 1 and 2. A message logged from inside the third level still reaches
  // standard error but no handler.
  if (s.depth > 2) return;
  ++s.depth;
  // Copy: a handler may add or remove handlers while it runs.
  const std::vector<HandlerEntry> handlers = s.handlers;
  for (const HandlerEntry& h : handlers) h.handler(level, message, {});
  --s.depth;
}

int addLogHandler(LogHandler handler) {
  LogState& s = state();
  // Ids count upwards and are not handed out again after a removal, so a stale id cannot remove
  // someone else's handler.
  const int id = s.nextId++;
  s.handlers.push_back({id, std::move(handler)});
  return id;
}

void removeLogHandler(int id) {
  auto& hs = state().handlers;
  std::erase_if(hs, [id](const HandlerEntry& h) { return h.id == id; });
}

void setLogToStderr(bool enabled) { state().toStderr = enabled; }
bool logToStderr() { return state().toStderr; }

LogCapture::LogCapture(bool muteStderr) : previousStderr_(logToStderr()) {
  if (muteStderr) setLogToStderr(false);
  // The handler holds this object's address, which is why the class cannot be copied and why the
  // destructor must unregister it.
  handlerId_ = addLogHandler([this](LogLevel level, std::string_view message, std::string_view) {
    entries_.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() {
  removeLogHandler(handlerId_);
  // This restores the saved setting, not simply "on", so nested captures work when they end in
  // reverse order.
  setLogToStderr(previousStderr_);
}

bool LogCapture::contains(std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (const Entry& e : entries_)
    if (e.level == level) ++n;
  return n;
}

}  // namespace eng
