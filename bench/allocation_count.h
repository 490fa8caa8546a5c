#pragma once
// The heap allocation count of a benchmark program. The counting operator new
// and delete are in allocation_counter.h, which exactly one file of the
// program includes; the program's other files read the count from here.

#include <atomic>

inline std::atomic<long> g_allocations{0};
