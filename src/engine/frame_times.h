#pragma once
// The CPU time of each frame of the game loop, for the run's closing line
// "Frame time: mean X ms, p99 Y ms, worst Z ms over N frames (CPU of the game
// loop)" and the frame rate shown in the window. The clock is the loop
// thread's own CPU time, so waits (the display's pacing, the network) do not count.

#include "engine/process_stats.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class FrameTimes {
 public:
  // Around one frame's work: end keeps the CPU time since begin.
  void begin() { started_ = threadCpuSeconds(); }
  void end() { add(threadCpuSeconds() - started_); }
  void add(double seconds);

  size_t count() const { return samples_.size(); }
  double lastMs() const { return samples_.empty() ? 0.0 : samples_.back() * 1e3; }
  double meanMs() const;
  // The nearest-rank 99th percentile.
  double p99Ms() const;
  double worstMs() const;
  std::string summary() const;

 private:
  std::vector<float> samples_;  // seconds
  double started_ = 0;
  double total_ = 0;
};

}  // namespace eng
