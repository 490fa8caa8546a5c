#pragma once
// Game log: three levels, a list of handlers (tests and the on-screen console
// read it), standard error by default.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

// A handler receives every line: level, message and a stack text (empty when
// the platform has none to give).
using LogHandler = std::function<void(LogLevel, std::string_view message, std::string_view stack)>;

void logMessage(LogLevel level, std::string_view message);

template <class... Args>
void logInfo(fmt::format_string<Args...> format, Args&&... args) {
  logMessage(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void logWarning(fmt::format_string<Args...> format, Args&&... args) {
  logMessage(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void logError(fmt::format_string<Args...> format, Args&&... args) {
  logMessage(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Returns an id for removeLogHandler. Handlers run in the order they were added.
int addLogHandler(LogHandler handler);
void removeLogHandler(int id);

// Standard error is the default sink; tests and the headless runner may mute it.
void setLogToStderr(bool enabled);
bool logToStderr();

// Records every line while alive (tests use it to check "logs X").
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };

  explicit LogCapture(bool muteStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  // True when some line of the level (any level when omitted) contains the text.
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  int count(LogLevel level) const;
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
  int handlerId_ = 0;
  bool previousStderr_ = true;
};

}  // namespace eng
