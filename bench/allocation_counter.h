#pragma once
// Counts heap allocations for the benchmarks that promise none: include it in
// exactly one file of a benchmark program; it replaces the global operator
// new and delete of that program, every plain, array and nothrow form, so
// that no allocation made by one allocator is released by another.

#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace allocation_counter_detail {
inline void* counted(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace allocation_counter_detail

void* operator new(std::size_t size) {
  if (void* p = allocation_counter_detail::counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocation_counter_detail::counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter_detail::counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocation_counter_detail::counted(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
