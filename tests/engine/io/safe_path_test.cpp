/*
 * Checks which relative names are accepted under a folder and that joining a refused name gives no
 * path and a logged warning.
 */
#include "engine/io/safe_path.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafePath, RelativeNamesStayInsideAndTheRestIsRefused) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Dots count only as a whole path part: "a..b" and "..a/b" pass, while "a/../b" is refused
  // although it would end up inside. The last name needs its explicit length 3, since a plain
  // literal would stop at the zero byte and test just "a".
  const Case cases[] = {
      {"a.txt", true},        {"dir/a.txt", true},    {"a..b", true},        {"..a/b", true},
      {"./a", true},          {"a//b", true},         {"", false},           {"..", false},
      {"../a", false},        {"a/../b", false},      {"a/..", false},       {"/etc/passwd", false},
      {"C:/x", false},        {"c:x", false},         {"a\\b", false},       {"..\\a", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::unsafeRelativePathReason(c.name).empty(), c.safe) << c.name;
  }
}

TEST(SafePath, JoinLogsWhatWasRefused) {
  eng::LogCapture log;
  EXPECT_EQ(eng::joinInsideFolder("/data", "maps/m1.obj", "model")->generic_string(), "/data/maps/m1.obj");
  EXPECT_FALSE(eng::joinInsideFolder("/data", "../secret", "model").has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Refused model \"../secret\""));
}

}  // namespace
