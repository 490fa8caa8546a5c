// The run's closing frame-time line: the mean, the nearest-rank 99th
// percentile and the worst of the frames' CPU times, in the line's own words.
#include "engine/frame_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FrameTimes, SummaryGivesMeanP99AndWorst) {
  struct Case {
    std::vector<double> ms;
    std::string line;
  };
  std::vector<double> hundred(100, 1.0);
  hundred[42] = 9.0;  // two slow frames in a hundred: the lesser is the 99th percentile
  hundred[7] = 7.0;
  std::vector<double> twoHundred(200, 2.0);
  twoHundred[7] = 30.0;  // one in two hundred lies above it
  const Case cases[] = {
      {{}, "Frame time: mean 0.000 ms, p99 0.000 ms, worst 0.000 ms over 0 frames (CPU of the game loop)"},
      {{4.0}, "Frame time: mean 4.000 ms, p99 4.000 ms, worst 4.000 ms over 1 frames (CPU of the game loop)"},
      {hundred, "Frame time: mean 1.140 ms, p99 7.000 ms, worst 9.000 ms over 100 frames (CPU of the game loop)"},
      {twoHundred, "Frame time: mean 2.140 ms, p99 2.000 ms, worst 30.000 ms over 200 frames (CPU of the game loop)"},
  };
  for (const Case& c : cases) {
    eng::FrameTimes times;
    for (double ms : c.ms) times.add(ms / 1000.0);
    EXPECT_EQ(times.summary(), c.line);
  }
}

}  // namespace
