#pragma once
// Counts heap allocations for the benchmarks that promise none: include it in
// exactly one file of a benchmark program; it replaces the global operator
// new and delete of that program.

#include "allocation_count.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
