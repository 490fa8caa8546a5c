#pragma once
// Small list, shuffle and weighted-choice helpers shared by the whole game.
// Script built-ins pass script values straight in, so a size or an index the
// list cannot take is logged and changes nothing.

#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <vector>

struct ListExtra {
  // Appends the item unless an equal element is already there.
  template <class T>
  static void AddUnique(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  // AddUnique of each element of other, in order.
  template <class T>
  static void AddUnique(std::vector<T>& list, const std::vector<T>& other) {
    for (const T& x : other) AddUnique(list, x);
  }

  // 0 below the list, the index inside it, the last index above it; -1 for an empty list.
  template <class T>
  static int ClampIndex(const std::vector<T>& list, int idx) {
    const int count = static_cast<int>(list.size());
    if (idx < 0) return count == 0 ? -1 : 0;
    if (idx < count) return idx;
    return count - 1;
  }
  // The last index below the list, the index inside it, 0 above it (not a
  // modulo): an empty list gives -1 for a negative index and 0 otherwise.
  template <class T>
  static int ClampIndex_Wrap(const std::vector<T>& list, int idx) {
    const int count = static_cast<int>(list.size());
    if (idx < 0) return count - 1;
    if (idx < count) return idx;
    return 0;
  }

  // The largest size Resize makes.
  static constexpr int kMaxResize = 1 << 24;

  // Cuts the list to sz, or appends copies of c up to sz. A negative size, or
  // one above kMaxResize or the memory at hand, leaves the list as it is.
  template <class T>
  static void Resize(std::vector<T>& list, int sz, const T& c) {
    if (sz < 0 || sz > kMaxResize) {
      eng::logError("ListExtra.Resize: a list cannot have {} elements (0 to {}); it keeps its {}", sz, kMaxResize,
                    list.size());
      return;
    }
    const auto size = static_cast<size_t>(sz);
    if (size < list.size()) {
      list.erase(list.begin() + sz, list.end());
    } else if (size > list.size()) {
      try {
        if (list.capacity() < size) list.reserve(size);
        list.insert(list.end(), size - list.size(), c);
      } catch (const std::bad_alloc&) {
        eng::logError("ListExtra.Resize: no memory for {} elements; the list keeps its {}", sz, list.size());
      }
    }
  }
  template <class T>
  static void Resize(std::vector<T>& list, int sz) {
    Resize(list, sz, T{});
  }

  // Exchanges two elements; an index outside the list changes nothing.
  template <class List>
  static void Swap(List& list, int indexA, int indexB) {
    const auto count = static_cast<long long>(std::size(list));
    if (indexA < 0 || indexB < 0 || indexA >= count || indexB >= count) {
      eng::logError("ListExtra.Swap: index {} or {} is outside the list of {}", indexA, indexB, count);
      return;
    }
    using std::swap;
    swap(list[static_cast<size_t>(indexA)], list[static_cast<size_t>(indexB)]);
  }
};

struct RandomExtensions {
  // In place, with the engine's shared generator: from the last position down
  // to 1, exchange with a position drawn from 0 to that one.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    ShuffleWith(eng::random(), std::span<T>(list));
  }
  // The same on an array with the given generator.
  template <class T>
  static void Shuffle(eng::Random& rng, std::span<T> array) {
    ShuffleWith(rng, array);
  }

 private:
  template <class T>
  static void ShuffleWith(eng::Random& rng, std::span<T> items) {
    int n = static_cast<int>(items.size());
    while (n > 1) {
      const int k = rng.rangeInt(0, n);
      --n;
      using std::swap;
      swap(items[static_cast<size_t>(n)], items[static_cast<size_t>(k)]);
    }
  }
};

struct IEnumerableExtensions {
  // One element, chosen with probability proportional to its weight; T's
  // default when the sequence is empty (or rounding leaves the walk short).
  template <class T, class Weight>
  static T RandomElementByWeight(const std::vector<T>& sequence, Weight&& weightSelector) {
    float total = 0;
    for (const T& e : sequence) total += static_cast<float>(weightSelector(e));
    // A draw in [0, 1): 24 random bits.
    const float unit = static_cast<float>(eng::random().nextUInt() >> 8) / 16777216.0f;
    const float target = total * unit;
    float running = 0;
    for (const T& e : sequence) {
      running += static_cast<float>(weightSelector(e));
      if (running >= target) return e;
    }
    return T{};
  }
};
