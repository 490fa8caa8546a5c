/*
 * Asks the kernel for the process's resident memory and the calling thread's CPU time, returning 0
 * when the file or clock cannot be read.
 */
#include "engine/process_stats.h"

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace eng {

std::uint64_t residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  // The kernel counts pages: 2000 pages of 4096 bytes give 8192000.
  return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

double threadCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace eng
