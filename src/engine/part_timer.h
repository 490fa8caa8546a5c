#pragma once
// A process-wide timer of the parts of a frame, for the benchmarks: while one
// is set, the engine tells it the time of each component call (under the
// component's class name), of the subsystem hooks of each phase and of the
// named calls and routines. Off (null) it costs one test per call.

#include <string_view>

namespace eng {

class PartTimer {
 public:
  virtual ~PartTimer() = default;
  virtual void add(std::string_view part, double seconds) = 0;
};

// Null switches timing off.
void setPartTimer(PartTimer* timer);
PartTimer* partTimer();

}  // namespace eng
