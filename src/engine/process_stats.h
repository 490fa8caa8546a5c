#pragma once
// What the process costs while it runs: its resident memory and the CPU time
// of the calling thread (the frame loop's own, so a loaded machine or other
// threads do not count). Read from the kernel on Linux; 0 where unknown.

#include <cstdint>

namespace eng {

// Resident set size in bytes.
std::uint64_t residentBytes();
// CPU seconds the calling thread has used.
double threadCpuSeconds();

}  // namespace eng
