/*
 * Keeps one float per sample plus a running double total, so the mean needs no pass over the
 * samples while p99 and worst scan them; these queries give 0 with no samples.
 */
#include "engine/frame_times.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace eng {

void FrameTimes::add(double seconds) {
  samples_.push_back(static_cast<float>(seconds));
  total_ += seconds;
}

double FrameTimes::meanMs() const { return samples_.empty() ? 0.0 : total_ * 1e3 / static_cast<double>(samples_.size()); }

double FrameTimes::p99Ms() const {
  if (samples_.empty()) return 0.0;
  std::vector<float> sorted(samples_);
  // With 150 samples the rank is ceil(148.5) = 149, so index 148 is read.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  const size_t at = rank == 0 ? 0 : rank - 1;
  // Reorders the copy, since lastMs needs samples_ in frame order.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
  return sorted[at] * 1e3;
}

double FrameTimes::worstMs() const {
  return samples_.empty() ? 0.0 : *std::max_element(samples_.begin(), samples_.end()) * 1e3;
}

std::string FrameTimes::summary() const {
  return fmt::format("Frame time: mean {:.3f} ms, p99 {:.3f} ms, worst {:.3f} ms over {} frames (CPU of the game loop)",
                     meanMs(), p99Ms(), worstMs(), count());
}

}  // namespace eng
