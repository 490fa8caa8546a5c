/*
 * Captures what the engine's log functions emit and checks levels, formatted text and a handler
 * that itself logs.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, CaptureSeesLevelsAndText) {
  eng::LogCapture capture;
  eng::logInfo("loaded {}", 3);
  eng::logWarning("odd value {}", "x");
  eng::logError("failed: {}", "disk");
  ASSERT_EQ(capture.entries().size(), 3u);
  EXPECT_TRUE(capture.contains(eng::LogLevel::Error, "failed: disk"));
  EXPECT_FALSE(capture.contains(eng::LogLevel::Info, "failed"));
  EXPECT_EQ(capture.count(eng::LogLevel::Warning), 1);
}

TEST(Log, HandlerThatLogsDoesNotRecurseForever) {
  eng::LogCapture capture;
  int calls = 0;
  const int id = eng::addLogHandler([&](eng::LogLevel, std::string_view, std::string_view) {
    ++calls;
    // Logs from inside the handler, the re-entrant case; the test bounds the nested calls at below
    // 10 without fixing their exact number.
    eng::logInfo("again");
  });
  eng::logInfo("first");
  eng::removeLogHandler(id);
  EXPECT_LT(calls, 10);
  EXPECT_TRUE(capture.contains("first"));
}

}  // namespace
