#pragma once
// Runs work(i) for i in [0, count) on up to `threads` workers (0: one per
// core, at most 16), the calling thread included; returns when all are done.
// Each worker makes its own state with makeState() and passes it to work.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace eng::nav {

// The workers a setting of `threads` stands for (0: one per core, at most 16).
inline int workerCount(int threads) {
  return threads > 0 ? threads : static_cast<int>(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
}

template <class MakeState, class Work>
void parallelFor(size_t count, int threads, MakeState makeState, Work work) {
  threads = workerCount(threads);
  threads = std::max(1, std::min<int>(threads, static_cast<int>(count / 2)));
  std::atomic<size_t> next{0};
  auto run = [&] {
    auto state = makeState();
    for (size_t i; (i = next.fetch_add(1)) < count;) work(i, state);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (auto& t : pool) t.join();
}

}  // namespace eng::nav
